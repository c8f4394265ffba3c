/*
 * Storage for the program-wide histories and fonts, plus their defaults and the push that keeps
 * each history newest first.
 */
#include "gui/core/QKSettingsGlobals.h"

TsString findHistory[kHistorySize];
TsString outputFindHistory[kHistorySize];
TsString fieldFindHistory[kHistorySize];
TsString locateHistory[kHistorySize];
TsString queryHistory[kQueryCriteria][kQueryHistorySize];
TsString queryConjHistory[kQueryConjunctions];

// The default functions below are defined in this same file, so these fonts start from them before
// any profile is read.
TsFont mainFont = defaultMainFont();
TsFont containerFont = defaultContainerFont();
TsFont outputFont = defaultOutputFont();

TsFont defaultMainFont() {
    return TsFont{"System", 10};
}
TsFont defaultContainerFont() {
    return TsFont{"Helv", 8};
}
TsFont defaultOutputFont() {
    return TsFont{"Courier", 10};
}

void pushHistory(TsString* history, std::size_t size, const TsString& text) {
    if (size == 0)
        return;
    // Copying from the back moves each entry before it is overwritten; with a size of 1 only entry
    // 0 is replaced.
    for (std::size_t i = size - 1; i > 0; --i)
        history[i] = history[i - 1];
    history[0] = text;
}
