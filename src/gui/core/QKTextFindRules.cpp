#include "gui/core/QKTextFindRules.h"

#include "gui/core/QKSettingsProfile.h"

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

namespace {
// Bytes of the UTF-8 sequence that starts with lead, and its UTF-16 units.
std::size_t sequenceBytes(unsigned char lead) {
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}
} // namespace

std::size_t utf8ToUtf16Offset(const TsString& text, std::size_t byteOffset) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < byteOffset && i < text.length();) {
        std::size_t n = sequenceBytes(static_cast<unsigned char>(text.data()[i]));
        units += n == 4 ? 2 : 1;
        i += n;
    }
    return units;
}

std::size_t utf16ToUtf8Offset(const TsString& text, std::size_t unitOffset) {
    std::size_t i = 0, units = 0;
    while (units < unitOffset && i < text.length()) {
        std::size_t n = sequenceBytes(static_cast<unsigned char>(text.data()[i]));
        units += n == 4 ? 2 : 1;
        i += n;
    }
    return i < text.length() ? i : text.length();
}
