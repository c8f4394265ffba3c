/*
 * Checks the statement writer and the source text helpers against the exact text they produce and
 * against the reader. render builds one statement through QKStatementTextBuilder, and a
 * parameterized table pins that text for breaks, left-out operands, checkbox operands and line
 * ends. Round-trip tests render values under each separator and line end and parse them back with
 * parseStatementText. Others compare a value added as known carried with one the builder checks
 * itself, then cover line-end texts, header date layout and the generated header.
 */
#include "model/core/QKSourceReader.h"
#include "model/core/QKSourceRules.h"
#include "model/core/QKSourceText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One operand for render. A checkbox is written as its bare name, as DISPLAY with value Y shows in
// the cases.
struct Op {
    const char* keyword;
    std::string value;
    bool checkbox = false;
};

// Each add appends its operand after the ones before, so the text follows the order of ops.
std::string render(std::string_view keyword, const std::vector<Op>& ops, std::string_view lineEnd,
                   std::string_view separator = "|") {
    std::string out;
    QKStatementTextBuilder b(out, keyword, lineEnd, separator);
    for (const Op& op : ops)
        b.add(op.keyword, op.value, op.checkbox);
    return out;
}

// "DESC=" plus 145 is 150 characters: two full pieces of 67 and 16 left over, the three lines of
// the longOperand cases.
const std::string k145(145, 'x');
const std::string k62(62, 'y');   // "DESC=" + 62 = 67
const std::string k129(129, 'z'); // "DESC=" + 129 = 134 = 2 * 67
// 70 two-byte characters, 140 bytes. Under a checkbox name the statement starts "R=", so 65 of
// them fill the 67-character first piece (130 bytes).
const std::string e70 = [] {
    std::string s;
    for (int i = 0; i < 70; ++i)
        s += "\xC3\xA9";
    return s;
}();

struct WriteCase {
    const char* name;
    const char* keyword;
    std::vector<Op> ops;
    const char* lineEnd;
    std::string expected;
};

class StatementTextCases : public ::testing::TestWithParam<WriteCase> {};

TEST_P(StatementTextCases, Renders) {
    const WriteCase& c = GetParam();
    EXPECT_EQ(render(c.keyword, c.ops, c.lineEnd), c.expected) << c.name;
}

// The cases trace the 67-character pieces. 150 characters break at 67 and 134, and every piece but
// the last ends in "||," and the line end. Exactly 134 gives two pieces and no empty third, and 67
// stays on one line. "KÉY=" is 4 characters but 5 bytes, so 63 a's complete the first piece. With
// an empty line end the two-blank indent still follows the comma. A lone empty DESC writes
// nothing, not even the keyword.
const WriteCase kWriteCases[] = {
    {"emptyLeftOutCheckboxBare",
     "VIEW",
     {{"MAIN_ZYP_CARD", "V1"}, {"DESC", ""}, {"DISPLAY", "Y", true}},
     "\n",
     "VIEW=V1,\n  DISPLAY"},
    {"emptyQuotesLeftOut", "VIEW", {{"MAIN_ZYP_CARD", "V1"}, {"DESC", "\"\""}}, "\n", "VIEW=V1"},
    {"typeAndOrder",
     "AGGREGATE",
     {{"MAIN_ZYP_CARD", "A1"}, {"MAIN_ZYP_TYPE", "GROUP"}, {"DESC", "'a b'"}},
     "\r\n",
     "AGGREGATE=A1,\r\n  TYPE=GROUP,\r\n  DESC='a b'"},
    {"longOperandLf",
     "R",
     {{"DESC", k145}},
     "\n",
     ("DESC=" + k145).substr(0, 67) + "||,\n" + ("DESC=" + k145).substr(67, 67) + "||,\n" +
         ("DESC=" + k145).substr(134)},
    {"longOperandCrLf",
     "R",
     {{"DESC", k145}},
     "\r\n",
     ("DESC=" + k145).substr(0, 67) + "||,\r\n" + ("DESC=" + k145).substr(67, 67) + "||,\r\n" +
         ("DESC=" + k145).substr(134)},
    {"exactly67", "R", {{"DESC", k62}}, "\n", "DESC=" + k62},
    {"exactMultipleOf67",
     "R",
     {{"DESC", k129}},
     "\r",
     ("DESC=" + k129).substr(0, 67) + "||,\r" + ("DESC=" + k129).substr(67)},
    {"noOperands", "R", {{"DESC", ""}}, "\n", ""},
    // Pieces count characters: a keyword or a name past ASCII moves the break.
    {"keywordPastAscii",
     "R",
     {{"K\xC3\x89Y", std::string(70, 'a')}},
     "\n",
     "K\xC3\x89Y=" + std::string(63, 'a') + "||,\n" + std::string(7, 'a')},
    {"checkboxNamePastAscii",
     "R",
     {{"MAIN_ZYP_CARD", e70, true}},
     "\n",
     "R=" + e70.substr(0, 65 * 2) + "||,\n" + e70.substr(65 * 2)},
    {"noLineEnd", "R", {{"MAIN_ZYP_CARD", "R1"}, {"DESC", k62}}, "", "R=R1,  DESC=" + k62},
};

// Each instance is named from the case's name field, so a failure reports which case broke.
INSTANTIATE_TEST_SUITE_P(Writer, StatementTextCases, ::testing::ValuesIn(kWriteCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Whatever the writer breaks, the reader joins again, in every line-end form.
TEST(SourceText, WrittenStatementsReadBack) {
    // "NOTE=" plus 400 d's is 405 characters, enough for seven pieces; the other values put
    // quotes, commas, blanks and a parenthesized list across or near a break.
    const std::string values[] = {
        "plain",
        std::string(66, 'a') + "*starts a piece with a star",
        "'quoted, with commas " + std::string(90, 'q') + "'",
        std::string(60, 'b') + "       blanks across the break " + std::string(40, 'c'),
        "(A,B,C)",
        std::string(400, 'd'),
    };
    // The empty separator is included, and the reader is given the same separator the writer used.
    for (const char* sep : {"|", "#", ""}) {
        for (QKLineEnd mode : {QKLineEnd::crLf, QKLineEnd::lf, QKLineEnd::cr}) {
            for (const std::string& v : values) {
                const std::string text = render("RES",
                                                {{"MAIN_ZYP_CARD", "R1"},
                                                 {"NOTE", v},
                                                 {"FLAG", "Y", true},
                                                 {"MAIN_ZYP_TYPE", "T"}},
                                                lineEndText(mode), sep);
                QKStatementList list;
                parseStatementText(text, list.head(), sep);
                ASSERT_NE(list.first(), nullptr) << text;
                // The leading name reads back under the statement keyword "RES", and MAIN_ZYP_TYPE
                // reads back under TYPE, the key the writer emits.
                sKeyValue* kv = list.first()->first;
                ASSERT_NE(kv, nullptr);
                EXPECT_EQ(kv->key, "RES");
                EXPECT_EQ(kv->value, "R1");
                ASSERT_NE(kv = kv->next, nullptr);
                EXPECT_EQ(kv->key, "NOTE");
                EXPECT_EQ(kv->value, v) << "separator '" << sep << "' line end " << int(mode);
                ASSERT_NE(kv = kv->next, nullptr);
                EXPECT_EQ(kv->key, "FLAG");
                ASSERT_NE(kv = kv->next, nullptr);
                EXPECT_EQ(kv->key, "TYPE");
                EXPECT_EQ(kv->next, nullptr);
                // The text must hold exactly one statement.
                EXPECT_EQ(list.first()->next, nullptr);
            }
        }
    }
}

// A value checked under one concatenation character and written under another comes out
// as it would had the writer looked at it: quoted where it ends in the new marker, broken
// by characters where it is long and past ASCII.
TEST(SourceText, AValueKnownCarriedIsWrittenAsIfLookedAt) {
    const std::string values[] = {
        "plain", "ends in bars||", "ends in hashes##", std::string(140, 'l') + "||",
        e70,     e70 + "##",       "'quoted##'",
    };
    const char* separators[] = {"|", "#", ""};
    for (const std::string& v : values)
        for (const char* checkedUnder : separators) {
            // Only values that pass the check under checkedUnder are tried. They are then written
            // under every separator, including ones other than checkedUnder.
            if (!operandValueCarried(v, checkedUnder))
                continue;
            for (const char* sep : separators)
                for (const char* keyword : {"DESC", "MAIN_ZYP_CARD", "MAIN_ZYP_TYPE"}) {
                    std::string looked, known;
                    QKStatementTextBuilder a(looked, "RES", "\n", sep);
                    QKStatementTextBuilder b(known, "RES", "\n", sep);
                    a.add("FIRST", "F", false);
                    b.add("FIRST", "F", false);
                    a.add(keyword, v, false);
                    // The fourth argument true tells b the value is already known carried, while a
                    // checks it itself. Both texts must match.
                    b.add(keyword, v, false, true);
                    EXPECT_EQ(known, looked) << v << " checked under '" << checkedUnder
                                             << "' written under '" << sep << "'";
                }
        }
}

TEST(SourceText, LineEnds) {
    EXPECT_EQ(lineEndText(QKLineEnd::crLf), "\r\n");
    EXPECT_EQ(lineEndText(QKLineEnd::lf), "\n");
    EXPECT_EQ(lineEndText(QKLineEnd::cr), "\r");
    // Values outside the three line-end modes give an empty line end.
    EXPECT_EQ(lineEndText(static_cast<QKLineEnd>(3)), "");
    EXPECT_EQ(lineEndText(static_cast<QKLineEnd>(-1)), "");
}

TEST(SourceText, HeaderDateFollowsTheLocaleFormat) {
    struct Case {
        const char* format;
        const char* expected;
    };
    const Case cases[] = {
        {"%m/%d/%y", "03/07/05"},    {"%d.%m.%Y", "07.03.05"},  {"%Y-%m-%d", "05-03-07"},
        {"%F", "05-03-07"},          {"%D", "03/07/05"},        {"%e/%m/%Y", "07/03/05"},
        {"%Od-%Om-%EY", "07-03-05"}, {"no fields", "03/07/05"}, {"%H:%M", "03/07/05"},
    };
    // Zero-initialized; only year, month (0-based, so 2 is March) and day are set.
    std::tm when{};
    when.tm_year = 2005 - 1900;
    when.tm_mon = 2;
    when.tm_mday = 7;
    // The expected texts keep two year digits even for %Y and %EY. "no fields" and "%H:%M" fall
    // back to month/day/year with "/".
    for (const Case& c : cases) {
        const QKDateLayout layout = dateOrderFromFormat(c.format);
        EXPECT_EQ(formatHeaderDate(when, layout.order, layout.separator), c.expected) << c.format;
    }
}

TEST(SourceText, Header) {
    std::string out;
    // The line end passed here follows every header line, including the last line of stars.
    appendSourceHeader(out, "12/14/26 07:00:00", "5.1.0.1", "2.3", "\n");
    const std::string stars(72, '*');
    EXPECT_EQ(out,
              stars + "\n* Visual KORALT Output - modifications to this source will be lost.\n" +
                  stars +
                  "\n* Date/Time/Version Generated:\n* 12/14/26 07:00:00 Program version 5.1.0.1, "
                  "language version 2.3\n" +
                  stars + "\n");
}

} // namespace
