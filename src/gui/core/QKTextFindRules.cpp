#include "gui/core/QKTextFindRules.h"

#include "gui/core/QKSettingsGlobals.h"

std::size_t textFindSearch(const TsString& text, const TsString& what, std::size_t selectionEnd,
                           std::size_t selectionLength, bool reverse, bool caseSensitive) {
    const TsString t = caseSensitive ? text : text.upper();
    const TsString s = caseSensitive ? what : what.upper();
    if (!reverse)
        return t.indexOf(s, selectionEnd + 1);
    // The previous occurrence must start before the current selection, far enough back
    // that a hit just found is not found again.
    if (selectionEnd + 1 <= 2 * selectionLength)
        return 0;
    const std::size_t last = selectionEnd + 1 - 2 * selectionLength;
    return t.lastIndexOf(s, last);
}

bool rememberSearchText(TsString* history, std::size_t size, const TsString& text) {
    if (text.isEmpty() || (size > 0 && text == history[0]))
        return false;
    pushHistory(history, size, text);
    return true;
}
