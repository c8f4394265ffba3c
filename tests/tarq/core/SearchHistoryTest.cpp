// The histories of the search windows: the list a window shows and when a text enters.
#include "tarq/core/QKSearchHistory.h"

#include <gtest/gtest.h>

namespace {

// Empty strings are gaps that the list skips, and the rest keep their order with index 0 first; an
// array with only empty strings gives an empty list.
TEST(SearchHistory, ListSkipsEmptyEntriesNewestFirst) {
    TsString h[5] = {"new", "", "mid", "", "old"};
    EXPECT_EQ(historyListEntries(h, 5), (std::vector<TsString>{"new", "mid", "old"}));
    TsString none[3];
    EXPECT_TRUE(historyListEntries(none, 3).empty());
}

TEST(SearchHistory, RecordsOnlyWhatDiffersFromTheNewest) {
    struct Step {
        const char* text;
        bool recorded;
    };
    TsString h[3];
    // A text goes in only when it differs from h[0], and an older copy stays: after a, b, a the
    // slots hold a, b, a. Each new text shifts the others down one slot and drops the third.
    const Step steps[] = {{"a", true}, {"a", false}, {"b", true}, {"a", true},
                          {"c", true}, {"A", true},  {"A", false}};
    for (const Step& s : steps)
        EXPECT_EQ(recordIfNew(h, 3, s.text), s.recorded) << s.text;
    EXPECT_EQ(h[0], "A") << "the comparison heeds case";
    EXPECT_EQ(h[1], "c");
    EXPECT_EQ(h[2], "a") << "the third entry is the last kept";
}

} // namespace
