// The program-wide settings that live outside the main window: the three fonts and the
// search histories of the Find, Locate and Query windows.
//
// They are plain globals on purpose: each window reads its history when it is built and
// pushes a new text to the front when a search starts, and the settings profile loads
// them at start-up and writes them back at exit. Entry 0 is the newest; an unused entry
// is the empty text. The fonts are what new windows take when they are built; the
// defaults are the ones `applyDefaultFonts` restores.
//
//   pushHistory(findHistory, text);           // newest first, the oldest falls out
//   frame->setFont(mainFont);
#pragma once

#include "tessel/core/TsFont.h"
#include "tessel/core/TsString.h"

#include <cstddef>

constexpr int kHistorySize = 15;
constexpr int kQueryCriteria = 9;
constexpr int kQueryHistorySize = 5;
constexpr int kQueryConjunctions = 2;

extern TsString findHistory[kHistorySize];
extern TsString outputFindHistory[kHistorySize];
extern TsString fieldFindHistory[kHistorySize];
extern TsString locateHistory[kHistorySize];
// queryHistory[k - 1][i]: entry i of query criterion k (1 to 9).
extern TsString queryHistory[kQueryCriteria][kQueryHistorySize];
extern TsString queryConjHistory[kQueryConjunctions];

extern TsFont mainFont;
extern TsFont containerFont;
extern TsFont outputFont;

// The fonts a fresh installation starts with and "reset fonts" goes back to.
TsFont defaultMainFont();
TsFont defaultContainerFont();
TsFont defaultOutputFont();

// Puts text in front of a history of size entries: entries 0 to size-2 move one place
// down and the last one is dropped. No check for duplicates: callers decide when a text
// counts as new (most compare it with entry 0 only).
void pushHistory(TsString* history, std::size_t size, const TsString& text);
template <std::size_t N> void pushHistory(TsString (&history)[N], const TsString& text) {
    pushHistory(history, N, text);
}
