// Hexadecimal digits: the value of one digit, and a text of digit pairs read as bytes.
// Shared by the profile's "\xHH" escapes and the emulator's stored password hashes.
//
//   int v = tsHexDigit('b');                   // 11; -1 for a character that is no digit
//   std::optional<std::vector<unsigned char>> bytes = tsFromHex("0aff"); // {0x0a, 0xff}
#pragma once

#include <optional>
#include <string_view>
#include <vector>

inline int tsHexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Nothing for an empty or odd-length text or a character that is no digit.
inline std::optional<std::vector<unsigned char>> tsFromHex(std::string_view text) {
    if (text.empty() || text.size() % 2)
        return std::nullopt;
    std::vector<unsigned char> bytes;
    bytes.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        int hi = tsHexDigit(text[i]), lo = tsHexDigit(text[i + 1]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        bytes.push_back(static_cast<unsigned char>(hi * 16 + lo));
    }
    return bytes;
}
