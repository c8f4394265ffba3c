# Makes the header of id names from res/: each kind of id has one enum, and each name
# stands beside its number in res/ (texts in res/strings, the others in res/ids). Stops
# with a message naming both places when a number or a name is given twice in one kind,
# or one name is used in two kinds, since code would then mean two things by one name.
#   cmake -DRES_DIR=res -DOUT=QKResIds.h -P IdsGen.cmake
# Lines are "NUMBER NAME", optionally followed by a tab and the rest of the entry (a text,
# or "# comment" in res/ids); lines starting with '#' are comments.

cmake_minimum_required(VERSION 3.25)
get_filename_component(RES_DIR "${RES_DIR}" ABSOLUTE)
set(problems "")

# kind: what the messages call it; file: where the line stands; comment: carried into the header.
function(ids_define kind enum number name comment where)
  set(prev_name "${ids_${kind}_num_${number}}")
  if(NOT prev_name STREQUAL "")
    set(problems "${problems}${kind} ${number} is given twice: ${prev_name} (${ids_where_${kind}_${number}}) and ${name} (${where})\n" PARENT_SCOPE)
    return()
  endif()
  if(NOT name STREQUAL "")
    set(prev_kind "${ids_kind_of_${name}}")
    if(NOT prev_kind STREQUAL "")
      set(problems "${problems}name ${name} is given twice: ${prev_kind} ${ids_num_of_${name}} (${ids_where_of_${name}}) and ${kind} ${number} (${where})\n" PARENT_SCOPE)
      return()
    endif()
    set(ids_kind_of_${name} "${kind}" PARENT_SCOPE)
    set(ids_num_of_${name} "${number}" PARENT_SCOPE)
    set(ids_where_of_${name} "${where}" PARENT_SCOPE)
    set(line "    ${name} = ${number},")
    if(NOT comment STREQUAL "")
      string(APPEND line " // ${comment}")
    endif()
    set(ids_body_${enum} "${ids_body_${enum}}${line}\n" PARENT_SCOPE)
  else()
    set(name "(no name)")
  endif()
  set(ids_${kind}_num_${number} "${name}" PARENT_SCOPE)
  set(ids_where_${kind}_${number} "${where}" PARENT_SCOPE)
endfunction()

# Reads one file of "NUMBER NAME" lines into the enum; with names_optional, a line may carry
# a number alone (texts that code does not name).
macro(ids_read_file kind enum file names_optional)
  if(NOT EXISTS "${RES_DIR}/${file}")
    string(APPEND problems "${file} is missing\n")
    set(content "")
  else()
    file(READ "${RES_DIR}/${file}" content)
  endif()
  # Only the head of a line matters here; characters that CMake lists treat specially
  # (; [ ]) are blanked so that every line stays one list element.
  set(names_optional_ ${names_optional})
  string(REGEX REPLACE "[][;\\]" "_" content "${content}")
  string(REPLACE "\r" "" content "${content}")
  string(REPLACE "\n" ";" lines "${content}")
  set(lineno 0)
  foreach(line IN LISTS lines)
    math(EXPR lineno "${lineno} + 1")
    if(line STREQUAL "" OR line MATCHES "^#")
      continue()
    endif()
    if(line MATCHES "^([0-9]+)( ([A-Za-z_][A-Za-z0-9_]*))?(\t(.*))?$")
      set(number "${CMAKE_MATCH_1}")
      set(name "${CMAKE_MATCH_3}")
      set(rest "${CMAKE_MATCH_5}")
      set(comment "")
      if(NOT names_optional_ AND rest MATCHES "^# *(.*)$")
        set(comment "${CMAKE_MATCH_1}")
      endif()
      if(name STREQUAL "" AND NOT names_optional_)
        string(APPEND problems "${file}:${lineno}: ${kind} ${number} has no name\n")
      else()
        # A number written with leading zeros is the same number to the loaders.
        math(EXPR number "${number}")
        ids_define(${kind} ${enum} "${number}" "${name}" "${comment}" "${file}:${lineno}")
      endif()
    elseif(NOT names_optional_)
      string(APPEND problems "${file}:${lineno}: expected NUMBER NAME\n")
    endif()
  endforeach()
endmacro()

# The kinds, each with its enum and where its names stand.
set(enums QKWindowId QKCommandId QKMenuId QKTextId)
ids_read_file(window QKWindowId ids/windows.txt FALSE)
ids_read_file(command QKCommandId ids/commands.txt FALSE)
ids_read_file(menu QKMenuId ids/menus.txt FALSE)
file(GLOB text_files RELATIVE "${RES_DIR}" "${RES_DIR}/strings/*.txt")
list(SORT text_files)
foreach(f IN LISTS text_files)
  ids_read_file(text QKTextId ${f} TRUE)
endforeach()

if(NOT problems STREQUAL "")
  # Printed as written (a fatal message would wrap the lines), then the stop.
  message(NOTICE "Ids in ${RES_DIR}:\n${problems}")
  message(FATAL_ERROR "Each number and each name stands once in its kind; see above.")
endif()

set(out "// Generated from res/ (texts in res/strings, the other ids in res/ids); do not edit.\n#pragma once\n")
foreach(enum IN LISTS enums)
  string(APPEND out "\nenum ${enum} : unsigned long {\n${ids_body_${enum}}};\n")
endforeach()
file(WRITE "${OUT}.tmp" "${out}")
execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different "${OUT}.tmp" "${OUT}")
file(REMOVE "${OUT}.tmp")
