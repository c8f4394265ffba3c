# Turns the files of res/ into one generated C++ source with a name -> bytes table, so
# the program carries its string table, menus, help panels and pictures inside it.
function(koralt_embed_resources out_var res_dir)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS RELATIVE "${res_dir}" "${res_dir}/*")
  list(SORT files)
  set(out "${CMAKE_CURRENT_BINARY_DIR}/koralt_resources.cpp")
  set(abs_files "")
  foreach(f IN LISTS files)
    list(APPEND abs_files "${res_dir}/${f}")
  endforeach()
  add_custom_command(
    OUTPUT "${out}"
    COMMAND ${CMAKE_COMMAND} -DRES_DIR=${res_dir} -DOUT=${out} -P ${CMAKE_SOURCE_DIR}/cmake/EmbedGen.cmake
    DEPENDS ${abs_files} ${CMAKE_SOURCE_DIR}/cmake/EmbedGen.cmake
    COMMENT "Embedding res/")
  set(${out_var} "${out}" PARENT_SCOPE)
endfunction()
