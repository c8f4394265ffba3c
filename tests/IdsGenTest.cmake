# The id generator on small res/ folders: it makes the names from a sound folder and
# refuses every way of giving a number or a name twice (GROUP twice), and every menu item,
# key or named menu that reaches no command or no menu (GROUP commands), saying where.
#   cmake -DGEN=cmake/IdsGen.cmake -DWORK=<scratch dir> [-DGROUP=twice|commands] -P IdsGenTest.cmake
cmake_minimum_required(VERSION 3.25)

set(failures "")
set(windows "ids/windows.txt|# the parts\n2001 paneId\n")
set(menus "ids/menus.txt|4000 menuRoot\n")
set(commands "ids/commands.txt|# menu items\n4001 cmdExpand\n4002 cmdCollapse\t# folds it\n")
set(popup "menus/4000.txt|# pop-up\nitem 4001 &Expand\n")
set(texts "strings/a.txt|# texts\n300 textHelp\tHelp<sc> [is] unavailable.\n301\tNo name needed\n")
set(others "ids/frames.txt|10 frameMain\n" "ids/bitmaps.txt|1 bitmapBusy\n" "bitmaps/1.png|"
    "ids/icons.txt|100 iconProgram\n" "icons/100.xpm|"
    "help/A.HLP|# help\n.panel 102 helpPanelUsing\tUsing it\ntext\n.panel 7 Unnamed panel\n"
    "ids/help.txt|# not in the help file yet\n900 helpPanelField\n" "ids/helptables.txt|5001 helpTableMain\n"
    "${popup}")

# case(NAME EXPECT FILE...): each FILE is "path|content"; EXPECT is "ok" (perhaps followed by a
# regular expression the header must match too) or a regular expression the refusal must match.
function(case name expect)
  if(DEFINED GROUP AND NOT GROUP STREQUAL group)
    return()
  endif()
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
  if(expect MATCHES "^ok( (.*))?$")
    set(header_too "${CMAKE_MATCH_2}")
    if(NOT rc EQUAL 0)
      string(APPEND failures "${name}: refused a sound folder:\n${err}\n")
    else()
      file(READ "${dir}/QKResIds.h" header)
      foreach(want "enum QKWindowId : unsigned long {\n    paneId = 2001,\n};"
                   "enum QKMenuId : unsigned long {\n    menuRoot = 4000,\n"
                   "    cmdExpand = 4001,\n    cmdCollapse = 4002, // folds it\n"
                   "enum QKTextId : unsigned long {\n    textHelp = 300,\n};"
                   "enum QKHelpPanel : unsigned long {\n    helpPanelField = 900,\n    helpPanelUsing = 102,\n};"
                   "enum QKHelpTableId : unsigned long {\n    helpTableMain = 5001,\n};"
                   "enum QKFrameId : unsigned long {\n    frameMain = 10,\n};"
                   "enum QKBitmapId : unsigned long {\n    bitmapBusy = 1,\n};")
        string(FIND "${header}" "${want}" at)
        if(at EQUAL -1)
          string(APPEND failures "${name}: the header lacks \"${want}\":\n${header}\n")
        endif()
      endforeach()
      if(NOT header_too STREQUAL "" AND NOT header MATCHES "${header_too}")
        string(APPEND failures "${name}: the header does not match \"${header_too}\":\n${header}\n")
      endif()
      # The class library's names are its own: defined again, code would not compile.
      if(header MATCHES "\n    ts[A-Z][A-Za-z0-9]* = ")
        string(APPEND failures "${name}: the header defines a class-library name:\n${header}\n")
      endif()
    endif()
  elseif(rc EQUAL 0)
    string(APPEND failures "${name}: accepted what it should refuse (${expect})\n")
  elseif(NOT err MATCHES "${expect}")
    string(APPEND failures "${name}: refused, but not with \"${expect}\":\n${err}\n")
  endif()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

set(group twice)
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
case(help_panel_listed_and_in_the_file "help/B.HLP:2: help panel 900 is in the help file now: name it there \\(helpPanelField\\) and take it out of ids/help.txt:2"
  ${others} "${windows}" "${menus}" "${commands}" "${texts}" "help/B.HLP|# more help\n.panel 900 Field\n")

set(group commands)
# A menu bar whose items, check items, separator and keys give commands, and whose submenu
# is a named menu; the class library's Esc command is held to the library's number.
set(bar "menus/10.txt|submenu 4100 &File\n  item 4001 &Expand\\tCtrl+E\n  separator\n  separator 4002\n  submenu 4130 &Help\n    check 4002 &Fold\n")
set(keys "accel/10.txt|# keys\nCtrl+E\t4001\nEscape\t2\n")
set(library "${commands}2 tsCancelKey\t# Esc\n")
case(menus_and_keys_reach_commands "ok #include \"tessel/core/TsIds.h\".*static_assert\\(tsCancelKey == 2,"
  ${others} "${windows}" "${menus}4130 menuHelp\n" "${library}" "${texts}" "${bar}" "${keys}")
case(item_gives_no_command "menus/10.txt:2: item 4003: ids/commands.txt has no command 4003"
  ${others} "${windows}" "${menus}" "${commands}" "${texts}" "menus/10.txt|submenu 4100 &File\n  item 4003 &Open\n")
case(check_item_gives_no_command "menus/4000.txt:3: check 4009: ids/commands.txt has no command 4009"
  ${others} "${windows}" "${menus}" "${commands}" "${texts}" "${popup}check 4009 &Fold\n")
case(separator_gives_no_command "menus/4000.txt:3: separator 4023: ids/commands.txt has no command 4023"
  ${others} "${windows}" "${menus}" "${commands}" "${texts}" "${popup}separator 4023\n")
case(key_gives_no_command "accel/10.txt:3: key Escape: ids/commands.txt has no command 2"
  ${others} "${windows}" "${menus}" "${commands}" "${texts}" "${keys}")
case(named_menu_nowhere "ids/menus.txt:2: menu menuHelp \\(4130\\) is neither menus/4130.txt nor a submenu in res/menus"
  ${others} "${windows}" "${menus}4130 menuHelp\n" "${commands}" "${texts}")

if(NOT failures STREQUAL "")
  message(FATAL_ERROR "${failures}")
endif()
