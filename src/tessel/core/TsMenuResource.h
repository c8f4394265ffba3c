// Menu and accelerator resources: the text formats of res/menus/<id>.txt and
// res/accel/<id>.txt, parsed into plain records that the frame window turns into menus.
//
// A menu file holds one entry per line; two blanks of indentation per level put an entry
// inside the submenu above it. '#' starts a comment line; blank lines are skipped.
//
//   submenu 4101 &File            a submenu with its id and text
//     item 4112 &New              a command item
//     item 4104 &Open\tCtrl+O     "\t" separates the accelerator hint
//     check 4201 &remind...       an item that carries a check mark
//     separator                   a line; "separator 4023" gives it an id
//
// An accelerator file holds "KEY<TAB>COMMAND" per line, the key as modifiers and a key
// name joined by '+': "Ctrl+O", "F3", "Alt+Backspace", "Shift+Insert", "Delete".
//
// Both parsers throw TsResourceError with the line number on a malformed line.
#pragma once

#include "TsString.h"

#include <string_view>
#include <vector>

struct TsMenuItemDef {
    enum Kind { Item, Check, Separator, Submenu };
    Kind kind = Item;
    unsigned long id = 0;
    TsString text;
    std::vector<TsMenuItemDef> children;
};

struct TsAccelDef {
    TsString key;
    unsigned long command = 0;
};

namespace TsMenuResource {
std::vector<TsMenuItemDef> parseMenu(std::string_view text);
std::vector<TsAccelDef> parseAccelerators(std::string_view text);
// The embedded resource res/menus/<id>.txt or res/accel/<id>.txt; throws TsResourceError
// when the build has no such file.
std::vector<TsMenuItemDef> loadMenu(unsigned long id);
std::vector<TsAccelDef> loadAccelerators(unsigned long id);
bool hasMenu(unsigned long id);
bool hasAccelerators(unsigned long id);
// Depth-first search by command or submenu id; null when absent.
const TsMenuItemDef* findItem(const std::vector<TsMenuItemDef>& menu, unsigned long id);
} // namespace TsMenuResource
