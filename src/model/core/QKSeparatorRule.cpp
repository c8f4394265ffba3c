#include "model/core/QKSeparatorRule.h"

bool separatorBreaksRoundTrip(std::string_view separator) {
    if (separator.empty())
        return false;
    if (separator.size() != 1)
        return true;
    const unsigned char c = static_cast<unsigned char>(separator[0]);
    // Blanks and control characters vanish in stripping; bytes above ASCII are parts of
    // characters whose other bytes the reader would not see as one.
    if (c <= 0x20 || c >= 0x7f)
        return true;
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
        return true;
    constexpr std::string_view readerMeaning = ",='\"\\/()*";
    return readerMeaning.find(static_cast<char>(c)) != std::string_view::npos;
}
