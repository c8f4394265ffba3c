# The id names code uses (commands, texts, help panels, frame, window, menu and picture ids) are made from res/ when
# the build is configured, so they exist before anything compiles; editing a file they
# come from configures again. A number or name given twice stops the build there.
function(koralt_generate_ids out_dir res_dir)
  # The pictures count too, as a named one must be there, and the menus and keys, whose
  # commands must be named ones.
  file(GLOB_RECURSE inputs CONFIGURE_DEPENDS "${res_dir}/ids/*.txt" "${res_dir}/strings/*.txt"
       "${res_dir}/help/*.HLP" "${res_dir}/bitmaps/*" "${res_dir}/icons/*"
       "${res_dir}/menus/*.txt" "${res_dir}/accel/*.txt")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${inputs} ${CMAKE_SOURCE_DIR}/cmake/IdsGen.cmake)
  file(MAKE_DIRECTORY "${out_dir}/res")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -DRES_DIR=${res_dir} -DOUT=${out_dir}/res/QKResIds.h -P ${CMAKE_SOURCE_DIR}/cmake/IdsGen.cmake
    RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${err}")
  endif()
endfunction()
