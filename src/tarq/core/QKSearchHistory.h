// The rules that the search windows (tree Find, Locate, Query) follow for their histories
// of searched texts: which entries fill a window's list, and when a new text is recorded.
//
// A history is a plain array of texts, entry 0 the newest; an entry without a value is
// the empty text. The settings profile loads and saves the arrays; the windows only read
// them when they are built and record a text when a search starts.
//
//   for (const TsString& t : historyListEntries(locateHistory, 15)) combo.addAsLast(t);
//   if (recordIfNew(locateHistory, 15, name)) combo.insertItem(0, name);
#pragma once

#include "tessel/core/TsString.h"

#include <cstddef>
#include <vector>

// The entries that a window lists, newest first: every entry that is not empty.
std::vector<TsString> historyListEntries(const TsString* history, std::size_t size);

// Records text as the newest entry when it differs from entry 0 (an exact comparison; an
// older equal entry does not count): entries move one place down and the last one drops
// out. Answers whether it recorded the text.
bool recordIfNew(TsString* history, std::size_t size, const TsString& text);
