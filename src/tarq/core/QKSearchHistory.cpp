/*
 * Lists the non-empty entries of a search history and records a new text as entry 0 when it
 * differs from the current one.
 */
#include "tarq/core/QKSearchHistory.h"

std::vector<TsString> historyListEntries(const TsString* history, std::size_t size) {
    std::vector<TsString> out;
    for (std::size_t i = 0; i < size; ++i)
        if (!history[i].isEmpty())
            out.push_back(history[i]);
    return out;
}

bool recordIfNew(TsString* history, std::size_t size, const TsString& text) {
    if (size == 0 || history[0] == text)
        return false;
    // Shifting from the end copies each entry before it is overwritten: [a,b,c] recording d
    // becomes [d,a,b].
    for (std::size_t i = size - 1; i > 0; --i)
        history[i] = history[i - 1];
    history[0] = text;
    return true;
}
