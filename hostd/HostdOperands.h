// Reading a request's operands: words joined by single blanks, the last operand taking the
// rest of the text (a file's source, a field's value), and "N-U-L-L" standing for an empty
// user or password.
#pragma once

#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hostd {

inline constexpr std::string_view kNullWord = "N-U-L-L";

// Splits at single blanks into n fields; the last field is the rest, blanks and all.
// Missing fields are empty.
inline std::vector<std::string> splitFields(std::string_view text, std::size_t n) {
    std::vector<std::string> out;
    while (out.size() + 1 < n) {
        std::size_t blank = text.find(' ');
        if (blank == std::string_view::npos)
            break;
        out.emplace_back(text.substr(0, blank));
        text.remove_prefix(blank + 1);
    }
    out.emplace_back(text);
    out.resize(n);
    return out;
}

inline std::string fromNull(const std::string& s) {
    return s == kNullWord ? std::string() : s;
}

// An operand as a reply repeats it: a name or id of any sensible length whole, anything
// longer cut, so that a reply never grows with what a stranger sends.
inline std::string shown(std::string_view operand, std::size_t max = 64) {
    if (operand.size() <= max)
        return std::string(operand);
    return std::string(operand.substr(0, max)) + "...";
}

// A count from a request (maximum lines, maximum results): empty means no limit (0);
// anything but a whole number from 0 to 2147483647 is refused, never cast.
inline std::optional<long> readCount(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    if (text.empty())
        return 0L;
    if (text.front() == '+')
        text.remove_prefix(1);
    long value = -1;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < 0 ||
        value > 2147483647L)
        return std::nullopt;
    return value;
}

} // namespace hostd
