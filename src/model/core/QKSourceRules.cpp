#include "model/core/QKSourceRules.h"

#include "model/core/QKSourceReader.h"

#include <cstring>

namespace {

bool endsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

char closingDelimiter(char open) {
    switch (open) {
    case '\'':
    case '"':
    case '\\':
    case '/':
        return open;
    case '(':
        return ')';
    default:
        return 0;
    }
}

// Bytes that a UTF-8 character of this lead byte takes; 0 for a byte that cannot lead.
std::size_t utf8Length(unsigned char lead) {
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0)
        return 4;
    return 0;
}

} // namespace

bool sourceSpecialCharacter(char c) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F || TsString::isSpace(c))
        return true;
    return std::string_view(",='\"\\/()*").find(c) != std::string_view::npos;
}

bool concatenationCharacterUsable(std::string_view separator) {
    if (separator.empty())
        return false;
    const std::size_t n = utf8Length(static_cast<unsigned char>(separator[0]));
    if (n != separator.size())
        return false;
    if (n == 1)
        return !sourceSpecialCharacter(separator[0]);
    for (std::size_t i = 1; i < n; ++i)
        if ((static_cast<unsigned char>(separator[i]) & 0xC0) != 0x80)
            return false;
    return true;
}

bool separatorBreaksRoundTrip(std::string_view separator) {
    if (separator.empty())
        return false;
    if (!concatenationCharacterUsable(separator))
        return true;
    const auto c = static_cast<unsigned char>(separator[0]);
    return c >= 0x7f || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool operandValueCarried(std::string_view value, std::string_view separator) {
    if (value.empty())
        return true;
    // The writer leaves this one out, as it does an empty value.
    if (value == "\"\"")
        return false;
    if (TsString::isSpace(value.front()) || TsString::isSpace(value.back()))
        return false;
    // Followed by the comma that joins the next operand, the value would end in the
    // concatenation marker and swallow what follows.
    if (separator.empty())
        separator = kDefaultSeparator;
    if (endsWith(value, separator) &&
        endsWith(value.substr(0, value.size() - separator.size()), separator))
        return false;
    // No line end anywhere; past its closing delimiter (or anywhere, without one) a comma
    // ends the value. Every value of a source being written comes through here: the
    // searches are memchr's.
    auto has = [&](char c, std::size_t from) {
        return from < value.size() && std::memchr(value.data() + from, c, value.size() - from);
    };
    if (has('\n', 0) || has('\r', 0))
        return false;
    std::size_t from = 0;
    if (const char close = closingDelimiter(value.front())) {
        const void* end = std::memchr(value.data() + 1, close, value.size() - 1);
        if (!end)
            return false; // would close on a later operand's delimiter
        from = std::size_t(static_cast<const char*>(end) - value.data()) + 1;
    }
    return !has(',', from);
}

std::string carriedOperandValue(std::string_view value, std::string_view separator) {
    if (operandValueCarried(value, separator))
        return std::string(value);
    if (value == "\"\"")
        return {};
    for (const char quote : {'\'', '"'}) {
        std::string quoted;
        quoted.reserve(value.size() + 2);
        quoted.append(1, quote).append(value).append(1, quote);
        if (operandValueCarried(quoted, separator))
            return quoted;
    }
    return {};
}

bool sourceUpperCasesValue(std::string_view operandKeyword) {
    const TsString key = TsString(operandKeyword).stripped().upper();
    return key == "TYPE" || key == "MAIN_ZYP_TYPE";
}
