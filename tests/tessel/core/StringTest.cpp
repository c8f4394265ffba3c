/*
 * Checks TsString's text helpers and TsStringTable, the numbered message table. TsString positions
 * count from 1, with 0 meaning absent, and words are separated by runs of whitespace. toInt is
 * strict, while asInt reads a leading number. TsStringTable parses tab-separated lines of a number
 * and its text, with backslash escapes, and refuses a number defined twice across files. It also
 * substitutes %n placeholders and serves the embedded table through get, has and find.
 */
#include "res/QKResIds.h"
#include "tessel/core/TsException.h"
#include "tessel/core/TsString.h"
#include "tessel/core/TsStringTable.h"

#include <gtest/gtest.h>

TEST(TsStringTest, PositionsCountFromOneAndZeroMeansAbsent) {
    TsString s("0 Save finished");
    // "Save" starts at the third character: '0' is 1 and the space is 2.
    EXPECT_EQ(s.indexOf("Save"), 3u);
    EXPECT_EQ(s.indexOf("nope"), 0u);
    // Searching from position 4 passes the only S, which is at 3.
    EXPECT_EQ(s.indexOf('S', 4), 0u);
    EXPECT_EQ(s.subString(3, 4), "Save");
    // A start past the end gives an empty string rather than an error.
    EXPECT_EQ(s.subString(99), "");
    // In "0 Save finished" the e's are at 6 and 14, and the last one is answered.
    EXPECT_EQ(s.lastIndexOf("e"), 14u);
    EXPECT_EQ(s.charAt(1), '0');
    // Position 0 is outside the 1-based range and answers NUL.
    EXPECT_EQ(s.charAt(0), '\0');
}

TEST(TsStringTest, WordOperations) {
    struct Case {
        const char* text;
        std::size_t n;
        const char* word;
        const char* after;
    };
    // Leading spaces and tabs are skipped before counting. afterWord drops the separator after the
    // word but keeps trailing spaces, and asking past the last word gives two empty strings.
    const Case cases[] = {
        {"0 Save finished", 1, "0", "Save finished"},
        {"  -4\t\tfile exists  ", 1, "-4", "file exists  "},
        {"8", 1, "8", ""},
        {"", 1, "", ""},
        {"a b c", 3, "c", ""},
        {"a b c", 4, "", ""},
    };
    for (const auto& c : cases) {
        TsString s(c.text);
        EXPECT_EQ(s.word(c.n), c.word) << c.text;
        EXPECT_EQ(s.afterWord(c.n), c.after) << c.text;
    }
    // In " a  b" the second word starts at 5: the space is 1, a is 2, and the two spaces are 3 and
    // 4.
    EXPECT_EQ(TsString(" a  b").indexOfWord(2), 5u);
}

TEST(TsStringTest, StripCaseAndChange) {
    TsString s("  Mixed Case \r\n");
    EXPECT_EQ(s.strip(), "Mixed Case");
    // upper sees no padding, so strip has changed s in place.
    EXPECT_EQ(s.upper(), "MIXED CASE");
    TsString t("a,b,,c");
    // change rewrites in place and answers the count, which is three, including the comma before
    // the empty field.
    EXPECT_EQ(t.change(",", ";"), 3u);
    EXPECT_EQ(t, "a;b;;c");
    EXPECT_EQ(TsString(" -42 ").toInt(), -42L);
    // toInt refuses trailing junk, while asInt takes the leading digits and gives 0 when there are
    // none.
    EXPECT_FALSE(TsString("12ab").toInt().has_value());
    EXPECT_EQ(TsString("12ab").asInt(), 12);
    EXPECT_EQ(TsString("x").asInt(), 0);
}

TEST(TsStringTableTest, ParsesEscapesAndSkipsComments) {
    auto t =
        TsStringTable::parse("# comment\n301\tVisual KORALT\r\n302\ta\\nb\\tc\\\\\nbad line\n\t\n");
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[301], "Visual KORALT");
    EXPECT_EQ(t[302], "a\nb\tc\\");
}

// The name beside a number is what code calls the text, never part of it; a head that is
// not a number, or a number and one name, is no entry (the build reads names the same way).
TEST(TsStringTableTest, ANameBesideTheNumberIsNotPartOfTheText) {
    // Only 303 and 304 qualify: the name must be one identifier after a single space. A leading
    // digit, two words, two spaces or a hyphen make the line no entry.
    auto t = TsStringTable::parse("303 textExitQuestion\tExit?\n304 _x1\tY\n305 1st\tZ\n"
                                  "306 two words\tZ\n307  textA\tZ\n308 text-a\tZ\n");
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[303], "Exit?");
    EXPECT_EQ(t[304], "Y");
}

// A number defined twice, in one file or in two, is refused with the number and the files
// named: the program's own table, which loads in every test, has each number once.
TEST(TsStringTableTest, ANumberDefinedTwiceIsRefused) {
    // Answers the refusal's message, or an empty string when load accepts the files.
    auto refusal = [](const std::vector<std::pair<std::string, std::string_view>>& files) {
        try {
            TsStringTable::load(files);
        } catch (const TsResourceError& e) {
            return std::string(e.what());
        }
        return std::string();
    };
    EXPECT_EQ(refusal({{"strings/a.txt", "306\tOpen File\n"},
                       {"strings/b.txt", "# comment\n307\t&Open\n306\tOpen File\n"}}),
              "string 306 is defined twice in strings/a.txt and strings/b.txt");
    EXPECT_EQ(refusal({{"strings/a.txt", "306\tOpen\n307\tx\n306\tOpen File\n"}}),
              "string 306 is defined twice in strings/a.txt");
    // Numbers are compared by value, so 01 repeats 1.
    EXPECT_THROW(TsStringTable::parse("1\ta\n01\tb\n"), TsResourceError);
    auto t = TsStringTable::load({{"strings/a.txt", "306\tOpen File\n"},
                                  {"strings/b.txt", "307\t&Open\n"}});
    EXPECT_EQ(t.size(), 2u);
    EXPECT_EQ(t[307], "&Open");
    EXPECT_EQ(TsStringTable::get(306), "Open File");
}

TEST(TsStringTableTest, SubstitutesPlaceholdersInOrder) {
    const TsString args[2] = {TsString("x.QKS"), TsString("host")};
    // %1 and %2 take the arguments, %3 is past the count and becomes empty, and a % with no digit
    // after it stays as it is.
    EXPECT_EQ(TsStringTable::substitute("Save %1 to %2, %3 %1%", args, 2),
              "Save x.QKS to host,  x.QKS%");
}

TEST(TsStringTableTest, ProgramTitleIsInTheEmbeddedTable) {
    EXPECT_EQ(TsStringTable::get(textProgramTitle), "Visual KORALT");
    // For an absent number, has answers false and find answers an empty string.
    EXPECT_FALSE(TsStringTable::has(999999));
    EXPECT_EQ(TsStringTable::find(999999), "");
}
