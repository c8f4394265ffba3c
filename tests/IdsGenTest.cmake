# The id generator on small res/ folders: it makes the names from a sound folder and
# refuses every way of giving a number or a name twice, saying where.
#   cmake -DGEN=cmake/IdsGen.cmake -DWORK=<scratch dir> -P IdsGenTest.cmake
cmake_minimum_required(VERSION 3.25)

set(failures "")
set(windows "ids/windows.txt|# the parts\n2001 paneId\n")
set(menus "ids/menus.txt|4000 menuRoot\n")
set(commands "ids/commands.txt|# menu items\n4001 cmdExpand\n4002 cmdCollapse\t# folds it\n")
set(texts "strings/a.txt|# texts\n300 textHelp\tHelp<sc> [is] unavailable.\n301\tNo name needed\n")
set(others "ids/frames.txt|10 frameMain\n" "ids/bitmaps.txt|1 bitmapBusy\n" "bitmaps/1.png|"
    "ids/icons.txt|100 iconProgram\n" "icons/100.xpm|"
    "help/A.HLP|# help\n.panel 102 helpPanelUsing\tUsing it\ntext\n.panel 7 Unnamed panel\n")

# case(NAME EXPECT FILE...): each FILE is "path|content"; EXPECT is "ok" or a regular
# expression the refusal must match.
function(case name expect)
  set(dir "${WORK}/${name}")
  file(REMOVE_RECURSE "${dir}")
  foreach(entry IN LISTS ARGN)
    string(FIND "${entry}" "|" bar)
    string(SUBSTRING "${entry}" 0 ${bar} path)
    math(EXPR start "${bar} + 1")
    string(SUBSTRING "${entry}" ${start} -1 content)
    # A semicolon would split the argument list, so the fixtures spell it <sc>.
    string(REPLACE "<sc>" ";" content "${content}")
    file(WRITE "${dir}/res/${path}" "${content}")
  endforeach()
  execute_process(COMMAND ${CMAKE_COMMAND} -DRES_DIR=${dir}/res -DOUT=${dir}/QKResIds.h -P ${GEN}
    RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
  if(expect STREQUAL "ok")
    if(NOT rc EQUAL 0)
      string(APPEND failures "${name}: refused a sound folder:\n${err}\n")
    else()
      file(READ "${dir}/QKResIds.h" header)
      foreach(want "enum QKWindowId : unsigned long {\n    paneId = 2001,\n};"
                   "enum QKMenuId : unsigned long {\n    menuRoot = 4000,\n};"
                   "    cmdExpand = 4001,\n    cmdCollapse = 4002, // folds it\n"
                   "enum QKTextId : unsigned long {\n    textHelp = 300,\n};"
                   "enum QKHelpPanel : unsigned long {\n    helpPanelUsing = 102,\n};"
                   "enum QKFrameId : unsigned long {\n    frameMain = 10,\n};"
                   "enum QKBitmapId : unsigned long {\n    bitmapBusy = 1,\n};")
        string(FIND "${header}" "${want}" at)
        if(at EQUAL -1)
          string(APPEND failures "${name}: the header lacks \"${want}\":\n${header}\n")
        endif()
      endforeach()
    endif()
  elseif(rc EQUAL 0)
    string(APPEND failures "${name}: accepted what it should refuse (${expect})\n")
  elseif(NOT err MATCHES "${expect}")
    string(APPEND failures "${name}: refused, but not with \"${expect}\":\n${err}\n")
  endif()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

# A number may stand in several kinds (text 4001 beside command 4001); only its kind's
# own list must not repeat it.
case(sound ok ${others} "${windows}" "${menus}" "${commands}" "${texts}" "strings/b.txt|4001\tA text with a command's number\n")
case(two_names_for_one_command "command 4001 is given twice: cmdExpand \\(ids/commands.txt:2\\) and cmdOpen \\(ids/commands.txt:4\\)"
  ${others} "${windows}" "${menus}" "${commands}4001 cmdOpen\n" "${texts}")
case(one_command_name_twice "name cmdExpand is given twice: command 4001 \\(ids/commands.txt:2\\) and command 4003 \\(ids/commands.txt:4\\)"
  ${others} "${windows}" "${menus}" "${commands}4003 cmdExpand\n" "${texts}")
case(one_name_in_two_kinds "name cmdExpand is given twice: command 4001 .* and text 302 \\(strings/a.txt:4\\)"
  ${others} "${windows}" "${menus}" "${commands}" "${texts}302 cmdExpand\tExpand\n")
case(text_in_two_files "text 301 is given twice: \\(no name\\) \\(strings/a.txt:3\\) and textOther \\(strings/b.txt:1\\)"
  ${others} "${windows}" "${menus}" "${commands}" "${texts}" "strings/b.txt|301 textOther\tOther\n")
case(same_number_written_two_ways "text 300 is given twice"
  ${others} "${windows}" "${menus}" "${commands}" "${texts}" "strings/b.txt|0300\tHelp again\n")
case(window_id_twice "window 2001 is given twice"
  ${others} "${windows}2001 paneId\n" "${menus}" "${commands}" "${texts}")
case(menu_id_twice "menu 4000 is given twice"
  ${others} "${windows}" "${menus}4000 menuOther\n" "${commands}" "${texts}")
case(command_without_name "ids/commands.txt:4: command 4009 has no name"
  ${others} "${windows}" "${menus}" "${commands}4009\n" "${texts}")
case(list_missing "ids/menus.txt is missing"
  ${others} "${windows}" "${commands}" "${texts}")
case(help_panel_twice "help 7 is given twice: \\(no name\\) \\(help/A.HLP:4\\) and helpSeven \\(help/B.HLP:1\\)"
  ${others} "${windows}" "${menus}" "${commands}" "${texts}" "help/B.HLP|.panel 7 helpSeven\tSeven\n")
case(picture_without_file "ids/bitmaps.txt:2: bitmap bitmapGone has no file bitmaps/2.png"
  ${others} "ids/bitmaps.txt|1 bitmapBusy\n2 bitmapGone\n" "${windows}" "${menus}" "${commands}" "${texts}")

if(NOT failures STREQUAL "")
  message(FATAL_ERROR "${failures}")
endif()
