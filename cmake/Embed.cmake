# Turns the files of res/ into one generated C++ source with a name -> bytes table, so
# the program carries its string table, menus, help panels and pictures inside it.
function(koralt_embed_resources out_var res_dir)
  set(out "${CMAKE_CURRENT_BINARY_DIR}/koralt_resources.cpp")
  # Runs on every build (the generator only rewrites the file when the bytes differ), so
  # files added to or removed from res/ are always picked up.
  add_custom_target(koralt_resources_gen
    COMMAND ${CMAKE_COMMAND} -DRES_DIR=${res_dir} -DOUT=${out} -P ${CMAKE_SOURCE_DIR}/cmake/EmbedGen.cmake
    BYPRODUCTS "${out}"
    COMMENT "Embedding res/")
  set(${out_var} "${out}" PARENT_SCOPE)
endfunction()
