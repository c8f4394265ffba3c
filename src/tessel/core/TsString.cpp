/*
 * String helpers that count positions from 1 and return 0 for "not found", so a result can be
 * tested as a truth value. Position 0 given as a start is read as 1, and positions past the end
 * give an empty result or 0 rather than failing. Word functions share findWord, which treats runs
 * of isSpace characters as separators.
 */
#include "TsString.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ostream>

TsString& TsString::setCharAt(std::size_t pos, char c) {
    // Example: on "abc", setCharAt(1, 'x') gives "xbc"; positions 0 and 4 change nothing.
    if (pos >= 1 && pos <= s_.size())
        s_[pos - 1] = c;
    return *this;
}

// Example: "hello".subString(2, 3) gives "ell"; a length past the end is clipped.
TsString TsString::subString(std::size_t start, std::size_t len) const {
    if (start == 0)
        start = 1;
    if (start > s_.size())
        return TsString();
    return TsString(s_.substr(start - 1, len));
}

std::size_t TsString::indexOf(std::string_view what, std::size_t start) const {
    if (start == 0)
        start = 1;
    // Unlike the char search, start may be size + 1, so an empty string is found at the end:
    // "abc".indexOf("", 4) gives 4.
    if (start > s_.size() + 1)
        return 0;
    auto p = s_.find(what, start - 1);
    return p == std::string::npos ? 0 : p + 1;
}

std::size_t TsString::indexOf(char c, std::size_t start) const {
    if (start == 0)
        start = 1;
    if (start > s_.size())
        return 0;
    auto p = s_.find(c, start - 1);
    return p == std::string::npos ? 0 : p + 1;
}

std::size_t TsString::lastIndexOf(std::string_view what, std::size_t start) const {
    // start is the last 1-based position a match may begin at; 0 or npos searches the whole
    // string. "abcabc".lastIndexOf("bc") gives 5.
    auto p = s_.rfind(what, start == npos || start == 0 ? std::string::npos : start - 1);
    return p == std::string::npos ? 0 : p + 1;
}

bool TsString::startsWith(std::string_view prefix) const {
    return s_.size() >= prefix.size() && s_.compare(0, prefix.size(), prefix) == 0;
}

bool TsString::endsWith(std::string_view suffix) const {
    return s_.size() >= suffix.size() &&
           s_.compare(s_.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::size_t TsString::occurrencesOf(std::string_view what) const {
    if (what.empty())
        return 0;
    std::size_t n = 0;
    // Matches do not overlap: "aaaa" holds "aa" twice.
    for (auto p = s_.find(what); p != std::string::npos; p = s_.find(what, p + what.size()))
        ++n;
    return n;
}

namespace {
// The 0-based begin and end of a word.
struct WordSpan {
    std::size_t begin;
    std::size_t end;
};

// Finds word n (1-based); nothing when absent.
std::optional<WordSpan> findWord(const std::string& s, std::size_t n) {
    if (n == 0)
        return std::nullopt;
    std::size_t i = 0, count = 0;
    while (i < s.size()) {
        while (i < s.size() && TsString::isSpace(s[i]))
            ++i;
        if (i >= s.size())
            break;
        std::size_t start = i;
        while (i < s.size() && !TsString::isSpace(s[i]))
            ++i;
        if (++count == n)
            return WordSpan{start, i};
    }
    return std::nullopt;
}
} // namespace

TsString TsString::word(std::size_t n) const {
    std::optional<WordSpan> w = findWord(s_, n);
    if (!w)
        return TsString();
    return TsString(s_.substr(w->begin, w->end - w->begin));
}

std::size_t TsString::indexOfWord(std::size_t n) const {
    std::optional<WordSpan> w = findWord(s_, n);
    return w ? w->begin + 1 : 0;
}

TsString TsString::afterWord(std::size_t n) const {
    if (n == 0)
        return *this;
    std::optional<WordSpan> w = findWord(s_, n);
    if (!w)
        return TsString();
    // Blanks after the word are skipped: "ab  cd ef".afterWord(1) gives "cd ef".
    std::size_t e = w->end;
    while (e < s_.size() && isSpace(s_[e]))
        ++e;
    return TsString(s_.substr(e));
}

TsString& TsString::stripLeading() {
    std::size_t i = 0;
    while (i < s_.size() && isSpace(s_[i]))
        ++i;
    s_.erase(0, i);
    return *this;
}

TsString& TsString::stripTrailing() {
    std::size_t n = s_.size();
    while (n > 0 && isSpace(s_[n - 1]))
        --n;
    s_.resize(n);
    return *this;
}

TsString& TsString::strip() {
    return stripTrailing().stripLeading();
}

TsString& TsString::stripLeading(char c) {
    std::size_t i = 0;
    while (i < s_.size() && s_[i] == c)
        ++i;
    s_.erase(0, i);
    return *this;
}

TsString& TsString::stripTrailing(char c) {
    std::size_t n = s_.size();
    while (n > 0 && s_[n - 1] == c)
        --n;
    s_.resize(n);
    return *this;
}

TsString& TsString::strip(char c) {
    return stripTrailing(c).stripLeading(c);
}

TsString& TsString::upperCase() {
    // std::toupper follows the current C locale for bytes above 127.
    for (char& c : s_)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return *this;
}

TsString TsString::lower() const {
    TsString r(*this);
    for (char& c : r.s_)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return r;
}

std::size_t TsString::change(std::string_view from, std::string_view to) {
    if (from.empty())
        return 0;
    std::size_t n = 0;
    std::string out;
    out.reserve(s_.size());
    std::size_t i = 0;
    // Scanning resumes after each replacement, so inserted text is never searched again: "aaa"
    // with "aa" changed to "b" gives "ba" and returns 1.
    for (auto p = s_.find(from); p != std::string::npos; p = s_.find(from, i)) {
        out.append(s_, i, p - i);
        out.append(to);
        i = p + from.size();
        ++n;
    }
    if (n == 0)
        return 0;
    out.append(s_, i, std::string::npos);
    s_.swap(out);
    return n;
}

TsString& TsString::remove(std::size_t start, std::size_t count) {
    if (start == 0)
        start = 1;
    if (start <= s_.size())
        s_.erase(start - 1, count);
    return *this;
}

bool TsString::isDigits() const {
    if (s_.empty())
        return false;
    for (char c : s_)
        if (c < '0' || c > '9')
            return false;
    return true;
}

bool TsString::isWhiteSpace() const {
    // An empty string counts as white space.
    for (char c : s_)
        if (!isSpace(c))
            return false;
    return true;
}

long TsString::asInt() const {
    errno = 0;
    // strtol reads only the leading number: "12ab" gives 12, and "" or "ab" gives 0. An
    // out-of-range value also gives 0.
    long v = std::strtol(s_.c_str(), nullptr, 10);
    if (errno == ERANGE)
        return 0;
    return v;
}

unsigned long TsString::asUnsigned() const {
    long v = asInt();
    return v < 0 ? 0 : static_cast<unsigned long>(v);
}

std::optional<long> TsString::toInt() const {
    // Strict: after trimming, only an optional sign and digits are accepted. " -3 " gives -3, "+7"
    // gives 7, and "-" or "1.5" give nothing.
    TsString t = stripped();
    if (t.isEmpty())
        return std::nullopt;
    std::size_t i = (t.s_[0] == '-' || t.s_[0] == '+') ? 1 : 0;
    if (i == t.s_.size())
        return std::nullopt;
    for (std::size_t k = i; k < t.s_.size(); ++k)
        if (t.s_[k] < '0' || t.s_[k] > '9')
            return std::nullopt;
    errno = 0;
    long v = std::strtol(t.s_.c_str(), nullptr, 10);
    if (errno == ERANGE)
        return std::nullopt;
    return v;
}

std::ostream& operator<<(std::ostream& os, const TsString& s) {
    return os << s.str();
}
