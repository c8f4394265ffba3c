// Which values and concatenation characters KORALT source carries, and the writer's and
// reader's side of carrying them: the name that leads a statement, breaks at character
// boundaries, line numbers of statements.
#include "model/core/QKSourceReader.h"
#include "model/core/QKSourceRules.h"
#include "model/core/QKSourceText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(SourceRules, ValuesCarried) {
    const std::pair<const char*, bool> cases[] = {
        {"", true},           {"R1", true},         {"'a, b'", true},  {"(A,B)", true},
        {"/CAMPUS/B7", true}, {"ab|", true},        {"a=b", true},     {"*x", true},
        {"core,", false},     {"x,MONITOR", false}, {"ab||", false},   {"'a',b", false},
        {"'open", false},     {"(a", false},        {" a", false},     {"a\t", false},
        {"a\nb", false},      {"\"\"", false},      {"''open'", true}, {"\"it's,here\"", true},
    };
    for (auto [value, carried] : cases)
        EXPECT_EQ(operandValueCarried(value, "|"), carried) << value;
    EXPECT_FALSE(operandValueCarried("uplink--", "-"));
    EXPECT_TRUE(operandValueCarried("uplink--", "|"));
    EXPECT_TRUE(operandValueCarried("ab||", "-"));
}

// The writer looks at each value once, sixteen bytes at a time: what it finds must not
// depend on where a byte falls, in a block, in the last block that overlaps the one
// before, or in a value shorter than a block.
TEST(SourceRules, ValueTraitsWhereverTheBytesFall) {
    const std::string a15(15, 'a'), a16(16, 'a');
    const struct {
        std::string value;
        bool carried;
        bool ascii;
    } cases[] = {
        {a16 + ",", false, true},                         // comma in the overlapping block
        {"'" + std::string(14, 'a') + "',", false, true}, // closes at 15, comma at 16
        {"'" + a16 + ",'", true, true},                   // comma before a close in the last block
        {"'" + a15 + "'", true, true},                    // closes on the first byte of block two
        {"'" + a16 + "'" + std::string(20, 'b') + ",", false, true},
        {std::string(31, 'a') + "\r", false, true}, // line end as the very last byte
        {a15 + "\xC3\xA9", true, false},            // past ASCII only in the last block
        {"\xC3\xA9" + std::string(20, 'a'), true, false},
        {std::string(32, 'a'), true, true},
        {"''" + std::string(",x"), false, true},   // the opening quote does not close itself
        {"'" + std::string(20, 'a'), false, true}, // never closed
        {std::string("a\0b", 3), true, true},
        {"(" + std::string(20, 'a') + std::string("\0", 1) + ")", true, true},
    };
    for (const auto& c : cases) {
        const QKValueTraits traits = operandValueTraits(c.value, "|");
        EXPECT_EQ(traits.carried, c.carried) << c.value;
        EXPECT_EQ(traits.ascii, c.ascii) << c.value;
        EXPECT_EQ(operandValueCarried(c.value, "|"), c.carried) << c.value;
    }
    // A value shorter than a block is gathered from words that overlap: every byte of
    // every length counts wherever it falls, and no byte behind the value does.
    const std::string behind = "abcdefghijklmno,";
    for (std::size_t n = 1; n < 16; ++n) {
        EXPECT_TRUE(operandValueTraits(std::string_view(behind.data(), n), "|").carried) << n;
        for (std::size_t at = 0; at < n; ++at) {
            std::string value(n, 'a');
            value[at] = ',';
            EXPECT_FALSE(operandValueTraits(value, "|").carried) << n << " at " << at;
            value[at] = '\n';
            EXPECT_FALSE(operandValueTraits(value, "|").carried) << n << " at " << at;
            value[at] = '\xE9';
            const QKValueTraits traits = operandValueTraits(value, "|");
            EXPECT_TRUE(traits.carried && !traits.ascii) << n << " at " << at;
        }
    }
}

TEST(SourceRules, QuotedFormThatCarries) {
    EXPECT_EQ(carriedOperandValue("R1", "|"), "R1");
    EXPECT_EQ(carriedOperandValue("x,MONITOR", "|"), "'x,MONITOR'");
    EXPECT_EQ(carriedOperandValue("it's,here", "|"), "\"it's,here\"");
    EXPECT_EQ(carriedOperandValue("ab||", "|"), "'ab||'");
    EXPECT_EQ(carriedOperandValue("\"\"", "|"), "");
    EXPECT_EQ(carriedOperandValue("a\nb", "|"), "") << "no quoting carries a line break";
    EXPECT_EQ(carriedOperandValue("'x\",y", "|"), "");
}

TEST(SourceRules, ConcatenationCharacters) {
    for (const char* usable : {"|", "-", "#", "+", "~", "§", "A"})
        EXPECT_TRUE(concatenationCharacterUsable(usable)) << usable;
    for (const char* refused :
         {"", ",", "=", "'", "\"", "(", ")", "/", "\\", "*", " ", "\t", "||", "ab", "\xC2", "\x80"})
        EXPECT_FALSE(concatenationCharacterUsable(refused)) << refused;
    // The operator chooses among fewer: the default (empty), or printable ASCII that no
    // ordinary value ends with.
    for (const char* chosen : {"", "|", "-", "#", "+", "~"})
        EXPECT_FALSE(separatorBreaksRoundTrip(chosen)) << chosen;
    for (const char* refused : {"A", "z", "7", "§", "\x7f", ",", "||", "\xC2"})
        EXPECT_TRUE(separatorBreaksRoundTrip(refused)) << refused;
    EXPECT_TRUE(sourceSpecialCharacter(','));
    EXPECT_FALSE(sourceSpecialCharacter('|'));
    EXPECT_TRUE(sourceUpperCasesValue("MAIN_ZYP_TYPE"));
    EXPECT_TRUE(sourceUpperCasesValue("type"));
    EXPECT_FALSE(sourceUpperCasesValue("DESC"));
}

std::string written(std::vector<std::pair<const char*, std::string>> ops,
                    const char* separator = "|") {
    std::string out;
    QKStatementTextBuilder b(out, "IP_ROUTER", "\n", separator);
    for (auto& [k, v] : ops)
        b.add(k, v, false);
    return out;
}

TEST(SourceRules, EmptyNameStillLeadsTheStatement) {
    EXPECT_EQ(written({{"MAIN_ZYP_CARD", ""}, {"MAIN_ZYP_TYPE", "CORE"}}),
              "IP_ROUTER=,\n  TYPE=CORE");
    EXPECT_EQ(written({{"MAIN_ZYP_CARD", "\"\""}}), "IP_ROUTER=");
    EXPECT_TRUE(operandLeftOut("DESC", "", false));
    EXPECT_FALSE(operandLeftOut("MAIN_ZYP_CARD", "", true));
}

TEST(SourceRules, WriterQuotesWhatWouldNotReadBack) {
    EXPECT_EQ(written({{"MAIN_ZYP_CARD", "R1"}, {"DESC", "core,"}}),
              "IP_ROUTER=R1,\n  DESC='core,'");
    EXPECT_EQ(written({{"MAIN_ZYP_CARD", "R1"}, {"DESC", "x--"}, {"NOTE", "n"}}, "-"),
              "IP_ROUTER=R1,\n  DESC='x--',\n  NOTE=n");
}

// Pieces of 67 characters, not bytes: a character of several bytes is never cut, and the
// pieces join again to the value.
TEST(SourceRules, BreaksAtCharacterBoundaries) {
    std::string value;
    for (int i = 0; i < 100; ++i)
        value += "é";
    const std::string text = written({{"MAIN_ZYP_CARD", "R1"}, {"DESC", value}}) + "\n";
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t nl = text.find('\n', at);
        lines.push_back(text.substr(at, nl - at));
        at = nl + 1;
    }
    ASSERT_EQ(lines.size(), 3u) << text;
    // "  " + 67 characters (5 of "DESC=" and 62 of é) + the marker.
    EXPECT_EQ(lines[1], "  DESC=" + value.substr(0, 62 * 2) + "||,");
    EXPECT_EQ(lines[2], value.substr(62 * 2));
    QKStatementList list;
    parseStatementText(text, list.head());
    ASSERT_NE(list.first(), nullptr);
    EXPECT_EQ(list.first()->first->next->value, value);
    EXPECT_EQ(sourcePieceEnd("aé", 0), 3u);
}

TEST(SourceRules, StatementsKnowTheirLine) {
    QKStatementList list;
    parseStatementText("* c\r\nA=1\r\n\r\nB=2,\n  C=3\rD=4||,\n  x\n", list.head());
    std::vector<long> lines;
    for (sStatement* s = list.first(); s; s = s->next)
        lines.push_back(s->line);
    EXPECT_EQ(lines, (std::vector<long>{2, 4, 6}));
}

} // namespace
