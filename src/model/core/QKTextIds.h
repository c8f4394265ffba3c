// The texts of the string table (res/strings) that code asks for, each named once. The
// table holds the words; the name beside a text's number there ("300 textHelpUnavailable")
// is what code calls it, and the build makes the enum from those names.
//
//   site.setStatusText(TsStringTable::format(textOpenFileFinished, fileName));
#pragma once

#include "res/QKResIds.h" // enum QKTextId
