#include "hostd/HostdTarq.h"

#include <gtest/gtest.h>

#include <cctype>
#include <random>

namespace {

// The plain recursive reading of a wildcard pattern, slow but plainly right: the matcher
// of the server must agree with it everywhere.
bool reference(std::string_view p, std::string_view t) {
    if (p.empty())
        return t.empty();
    if (p[0] == '*')
        return reference(p.substr(1), t) || (!t.empty() && reference(p, t.substr(1)));
    return !t.empty() &&
           std::toupper(static_cast<unsigned char>(p[0])) ==
               std::toupper(static_cast<unsigned char>(t[0])) &&
           reference(p.substr(1), t.substr(1));
}

TEST(WildcardTest, AgreesWithThePlainReadingOnEveryShortCase) {
    std::mt19937 random(11);
    const std::string letters = "abAB*";
    for (int i = 0; i < 20000; ++i) {
        std::string p, t;
        for (int n = random() % 7; n > 0; --n)
            p += letters[random() % letters.size()];
        for (int n = random() % 9; n > 0; --n)
            t += letters[random() % 4];
        ASSERT_EQ(hostd::wildcardMatch(p, t), reference(p, t)) << p << " / " << t;
    }
}

TEST(WildcardTest, ChosenCases) {
    struct {
        const char* pattern;
        const char* text;
        bool match;
    } cases[] = {
        {"*", "", true},
        {"", "", true},
        {"", "a", false},
        {"a*", "a", true},
        {"*a", "ba", true},
        {"a*a", "a", false},
        {"ab*ab", "abab", true},
        {"ab*ab", "aba", false},
        {"*aab*", "xaaab", true},
        {"rtr-*9", "RTR-1999", true},
        {"*abcabd*", "abcabcabd", true},
        {"a**b", "ab", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hostd::wildcardMatch(c.pattern, c.text), c.match) << c.pattern << " " << c.text;
    EXPECT_TRUE(hostd::wildcardMatch("%X%", "aXb", '%'));
}

TEST(WildcardTest, AHostilePatternAgainstALargeValueIsAnsweredInOnePass) {
    // Many wildcards against a long value that almost matches: a matcher that goes back
    // and tries again would take billions of steps here.
    std::string pattern;
    for (int i = 0; i < 500; ++i)
        pattern += "*a";
    pattern += "*b";
    std::string text(1 << 20, 'a');
    EXPECT_FALSE(hostd::wildcardMatch(pattern, text));
    text.back() = 'b';
    EXPECT_TRUE(hostd::wildcardMatch(pattern, text));
}

} // namespace
