// The Text Find search and its history.
#include "gui/core/QKSettingsProfile.h"
#include "gui/core/QKTextFindRules.h"

#include <gtest/gtest.h>

namespace {

// end is the 0-based offset where the search starts and len the length of the selection ending
// there; hit is the 1-based start of the match, with 0 for none.
struct FindCase {
    const char* what;
    const char* text;
    const char* find;
    std::size_t end, len;
    bool reverse, caseSensitive;
    std::size_t hit;
};

// Forward search starts at index end: from 6 in xx abc abc the next abc is at index 7, so hit is
// 8. In reverse the latest 1-based start allowed is end + 1 - 2 * len, so end 11 with len 3 allows
// up to 6 and finds 5, while end 3 with len 3 allows none.
const FindCase kCases[] = {
    {"hit right at the cursor", "xx abc abc", "abc", 3, 0, false, true, 4},
    {"next after a selected hit", "xx abc abc", "abc", 6, 3, false, true, 8},
    {"past the last hit", "xx abc abc", "abc", 10, 3, false, true, 0},
    {"case-insensitive", "xx ABC", "abc", 0, 0, false, false, 4},
    {"case-sensitive misses", "xx ABC", "abc", 0, 0, false, true, 0},
    {"reverse from a selected hit", "abc abc abc", "abc", 11, 3, true, true, 5},
    {"reverse from the first hit", "abc abc abc", "abc", 3, 3, true, true, 0},
    {"reverse with nothing selected takes a hit at the cursor", "abc abc", "abc", 4, 0, true, true,
     5},
    {"reverse with nothing selected", "abc abc", "abc", 3, 0, true, true, 1},
    {"reverse at E + 1 - 2L exactly", "aaaa", "a", 3, 1, true, true, 2},
    {"reverse not past the start", "ab", "a", 1, 1, true, true, 0},
    {"empty text in empty text", "", "x", 0, 0, false, true, 0},
    {"forward from past the end", "abc", "abc", 5, 0, false, true, 0},
};

TEST(TextFindSearch, Cases) {
    for (const FindCase& c : kCases)
        EXPECT_EQ(textFindSearch(c.text, c.find, c.end, c.len, c.reverse, c.caseSensitive), c.hit)
            << c.what;
}

// Selecting each hit, as the dialog does, walks every occurrence and then reports none.
TEST(TextFindSearch, RepeatedSearchesWalkAllHits) {
    const TsString text = "one two one two one";
    for (bool reverse : {false, true}) {
        std::vector<std::size_t> hits;
        std::size_t end = reverse ? text.length() : 0, len = 0;
        for (int i = 0; i < 10; ++i) {
            std::size_t p = textFindSearch(text, "one", end, len, reverse, true);
            if (!p)
                break;
            hits.push_back(p);
            // Turns the 1-based hit into the 0-based end of the selected match, where the dialog
            // leaves the cursor.
            end = p - 1 + 3;
            len = 3;
        }
        const std::vector<std::size_t> want =
            reverse ? std::vector<std::size_t>{17, 9, 1} : std::vector<std::size_t>{1, 9, 17};
        EXPECT_EQ(hits, want);
    }
}

// An empty text and a repeat of the newest entry are not stored, and the return value tells
// whether anything was.
TEST(TextFindHistory, NewestFirstNoRepeatsAtMost15) {
    TsString h[kHistorySize];
    EXPECT_FALSE(rememberSearchText(h, kHistorySize, ""));
    EXPECT_TRUE(rememberSearchText(h, kHistorySize, "a"));
    EXPECT_FALSE(rememberSearchText(h, kHistorySize, "a")) << "twice in a row is stored once";
    EXPECT_EQ(h[1], "");
    for (int i = 1; i <= 15; ++i)
        rememberSearchText(h, kHistorySize, TsString("t") + TsString(i));
    EXPECT_EQ(h[0], "t15");
    EXPECT_EQ(h[14], "t1") << "the sixteenth text pushes the oldest out";
}

} // namespace

namespace {
// é and € each take one UTF-16 unit but two and three bytes, and the emoji takes two units and
// four bytes; a unit offset past the end gives the byte length.
TEST(TextFindOffsets, Utf16AndUtf8AgreeOnEveryBoundary) {
    const TsString text = "a\xC3\xA9"
                          "b\xE2\x82\xAC"
                          "c\xF0\x9F\x98\x80"
                          "d"; // a é b € c 😀 d
    const std::size_t bytes[] = {0, 1, 3, 4, 7, 8, 12, 13};
    const std::size_t units[] = {0, 1, 2, 3, 4, 5, 7, 8};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(utf8ToUtf16Offset(text, bytes[i]), units[i]) << i;
        EXPECT_EQ(utf16ToUtf8Offset(text, units[i]), bytes[i]) << i;
    }
    EXPECT_EQ(utf16ToUtf8Offset(text, 100), text.length());
}
} // namespace
