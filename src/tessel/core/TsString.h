// TsString: the text type that every window, card, request and reply uses.
//
// A value type over std::string bytes. Character positions count from 1, and a search
// that finds nothing answers 0, so code written against the positions of a line of
// KORALT source or of a host reply reads the same as the texts it describes. Words are
// runs of characters separated by white space (blank, tab, CR, LF, FF, VT).
//
//   TsString reply("0 Save finished");
//   int rc = reply.word(1).asInt();            // 0
//   TsString rest = reply.afterWord(1);       // "Save finished"
//   reply.indexOf("Save");                    // 3
//
// Mutating operations change the string in place and return it, so they chain.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

class TsString {
public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    TsString() = default;
    TsString(const char* text) : s_(text ? text : "") {}
    TsString(const char* text, std::size_t len)
        : s_(text ? std::string(text, len) : std::string()) {}
    TsString(std::string text) : s_(std::move(text)) {}
    TsString(std::string_view text) : s_(text) {}
    explicit TsString(char c) : s_(1, c) {}
    // Decimal text of a number.
    explicit TsString(int value) : s_(std::to_string(value)) {}
    explicit TsString(long value) : s_(std::to_string(value)) {}
    explicit TsString(long long value) : s_(std::to_string(value)) {}
    explicit TsString(unsigned long value) : s_(std::to_string(value)) {}
    explicit TsString(unsigned long long value) : s_(std::to_string(value)) {}

    std::size_t length() const { return s_.size(); }
    std::size_t size() const { return s_.size(); }
    bool isEmpty() const { return s_.empty(); }
    const char* c_str() const { return s_.c_str(); }
    const char* data() const { return s_.data(); }
    const std::string& str() const { return s_; }
    std::string& str() { return s_; }
    std::string_view view() const { return s_; }
    operator std::string_view() const { return s_; }

    // Character at 1-based position; '\0' outside the text.
    char charAt(std::size_t pos) const { return pos >= 1 && pos <= s_.size() ? s_[pos - 1] : '\0'; }
    TsString& setCharAt(std::size_t pos, char c);

    // Part of the text from 1-based start; len npos = to the end. A start past the end
    // gives an empty text.
    TsString subString(std::size_t start, std::size_t len = npos) const;
    TsString left(std::size_t n) const { return TsString(s_.substr(0, n)); }

    // 1-based position of the first occurrence at or after start, 0 when absent.
    std::size_t indexOf(std::string_view what, std::size_t start = 1) const;
    std::size_t indexOf(char c, std::size_t start = 1) const;
    // 1-based position of the last occurrence that starts at or before start.
    std::size_t lastIndexOf(std::string_view what, std::size_t start = npos) const;
    bool includes(std::string_view what) const { return indexOf(what) != 0; }
    bool startsWith(std::string_view prefix) const;
    bool endsWith(std::string_view suffix) const;
    std::size_t occurrencesOf(std::string_view what) const;

    // Words: runs of non-white-space characters, numbered from 1.
    TsString word(std::size_t n) const;
    // 1-based position where word n starts, 0 when there is no such word.
    std::size_t indexOfWord(std::size_t n) const;
    // The text after word n and the white space behind it (the "rest" of a reply).
    TsString afterWord(std::size_t n) const;

    TsString& strip();
    TsString& stripTrailing(char c);
    TsString& strip(char c);
    TsString stripped() const { return TsString(*this).strip(); }

    TsString& upperCase();
    TsString upper() const { return TsString(*this).upperCase(); }
    TsString lower() const;

    // Replace every occurrence of from by to; returns the number of replacements.
    std::size_t change(std::string_view from, std::string_view to);
    TsString& remove(std::size_t start, std::size_t count = npos);

    bool isDigits() const;
    bool isWhiteSpace() const;
    // Leading optional sign and decimal digits, like atol: "12ab" is 12, "x" is 0.
    long asInt() const;
    unsigned long asUnsigned() const;
    // Strict decimal integer: the whole text (after stripping) is a number in range.
    std::optional<long> toInt() const;

    static bool isSpace(char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    }

    TsString& operator+=(const TsString& o) {
        s_ += o.s_;
        return *this;
    }
    TsString& operator+=(const char* o) {
        s_ += (o ? o : "");
        return *this;
    }
    TsString& operator+=(char c) {
        s_ += c;
        return *this;
    }
    TsString& operator+=(std::string_view o) {
        s_ += o;
        return *this;
    }
    friend TsString operator+(TsString a, const TsString& b) {
        a += b;
        return a;
    }
    friend TsString operator+(TsString a, const char* b) {
        a += b;
        return a;
    }
    friend TsString operator+(const char* a, const TsString& b) { return TsString(a) += b; }
    friend bool operator==(const TsString& a, const TsString& b) { return a.s_ == b.s_; }
    friend bool operator==(const TsString& a, const char* b) { return a.s_ == (b ? b : ""); }
    friend bool operator!=(const TsString& a, const TsString& b) { return a.s_ != b.s_; }
    friend bool operator!=(const TsString& a, const char* b) { return !(a == b); }
    friend bool operator<(const TsString& a, const TsString& b) { return a.s_ < b.s_; }

private:
    TsString& stripLeading();
    TsString& stripTrailing();
    TsString& stripLeading(char c);

    std::string s_;
};

std::ostream& operator<<(std::ostream& os, const TsString& s);

template <> struct std::hash<TsString> {
    std::size_t operator()(const TsString& s) const noexcept {
        return std::hash<std::string>()(s.str());
    }
};
