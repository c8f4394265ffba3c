# The layers include downward only: tessel < model < host < tarq < gui. A lower layer
# that needs something above it declares a small site interface that gui implements
# (gui/QKMainWindowSites.h). A core/ folder includes only core/ folders, since the no-Qt
# builds (thread sanitizer, fuzzers, hostd) have nothing else. The linker catches most of
# this too; this check also catches an include that uses only inline code. What tests
# play the operator with (tessel/testing) is for tests only: no program code includes it.
set(layers tessel model host tarq gui)
set(bad "")
file(GLOB_RECURSE files ${SRC}/src/*.h ${SRC}/src/*.cpp)
foreach(f IN LISTS files)
  file(RELATIVE_PATH rel ${SRC}/src ${f})
  string(REGEX MATCH "^[^/]+" layer "${rel}")
  list(FIND layers "${layer}" own)
  if(own EQUAL -1)
    continue()
  endif()
  file(STRINGS "${f}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](tessel|model|host|tarq|gui)/")
  foreach(line IN LISTS lines)
    string(REGEX MATCH "(tessel|model|host|tarq|gui)/[^\">]*" target "${line}")
    string(REGEX MATCH "^[^/]+" to "${target}")
    list(FIND layers "${to}" other)
    if(target MATCHES "^tessel/testing/" AND NOT rel MATCHES "^tessel/testing/")
      list(APPEND bad "src/${rel} includes ${target} (tessel/testing is for tests only)")
    elseif(other GREATER own)
      list(APPEND bad "src/${rel} includes ${target} (${layer} is below ${to})")
    elseif(rel MATCHES "^[^/]+/core/" AND NOT target MATCHES "^[^/]+/core/")
      list(APPEND bad "src/${rel} includes ${target} (core/ includes only core/)")
    endif()
  endforeach()
endforeach()
if(bad)
  list(JOIN bad "\n  " text)
  message(FATAL_ERROR "Includes against the layers:\n  ${text}")
endif()
