// Reading a request's operands: words joined by single blanks, the last operand taking the
// rest of the text (a file's source, a field's value), and "N-U-L-L" standing for an empty
// user or password.
#pragma once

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

} // namespace hostd
