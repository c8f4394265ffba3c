/*
 * Tests `parseStatementText`, which reads statement text into a list of statements, each holding a
 * linked list of key/value operands. `read` and `readWithLines` copy that list into plain vectors
 * for comparison. A case table covers key aliasing and upper-casing, quote and parenthesis forms,
 * continuation by a trailing comma, the concatenation marker, comments, line-end styles and
 * another separator. Further tests check the alias map, appending to an existing list, freeing
 * very long lists, and that where the bytes fall does not change what is read.
 */
#include "model/core/QKSourceReader.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Operands = std::vector<std::pair<std::string, std::string>>;
using Statements = std::vector<Operands>;

// Each case's text must parse with a return of 0; statements are appended through `list.head()`.
Statements read(std::string_view text, std::string_view separator = "|") {
    QKStatementList list;
    EXPECT_EQ(parseStatementText(text, list.head(), separator), 0);
    Statements out;
    for (sStatement* s = list.first(); s; s = s->next) {
        Operands ops;
        for (sKeyValue* kv = s->first; kv; kv = kv->next)
            ops.emplace_back(kv->key, kv->value);
        out.push_back(std::move(ops));
    }
    return out;
}

struct ReadCase {
    const char* name;
    std::string text;
    Statements expected;
    // The separator doubled marks concatenation. With `"#"`, `"AB##,"` joins the next line `"C"`
    // into `"ABC"`, while `"||"` is plain text and its trailing comma only continues the
    // statement.
    const char* separator = "|";
};

class SourceReaderCases : public ::testing::TestWithParam<ReadCase> {};

TEST_P(SourceReaderCases, ReadsStatements) {
    const ReadCase& c = GetParam();
    EXPECT_EQ(read(c.text, c.separator), c.expected) << c.name;
}

// Worked examples: `"ABC||,"` followed by `"  DEF"` becomes `"ABC  DEF"`, keeping the next line's
// leading blanks. `TYPE` values are upper-cased except when `TYPE` is the first operand. A star
// opens a comment only in the first column, and an operand without `=` gets an empty value.
const ReadCase kReadCases[] = {
    {"aliasAndTypeUpperCased", "AGG=MYAGG,TYPE=abc", {{{"AGGREGATE", "MYAGG"}, {"TYPE", "ABC"}}}},
    {"typeOfFirstOperandKeepsCase", "type=abc,TYPE=def", {{{"TYPE", "abc"}, {"TYPE", "DEF"}}}},
    {"continuedWithQuotes",
     "VIEW=V1,\n    DESC='My view'\n",
     {{{"VIEW", "V1"}, {"DESC", "'My view'"}}}},
    {"allQuoteFormsHideCommas",
     "AGG='a,1',A=\"b,2\",B=/c,3/,C=\\d,4\\,D=5",
     {{{"AGGREGATE", "'a,1'"}, {"A", "\"b,2\""}, {"B", "/c,3/"}, {"C", "\\d,4\\"}, {"D", "5"}}}},
    {"concatenationKeepsLeadingBlanks",
     "ANNOTATION=ABC||,\n  DEF\n",
     {{{"ANNOTATION", "ABC  DEF"}}}},
    {"concatenationThenMoreOperands",
     "R=1,\n  NOTE=AB||,\n  CD,\n  X=2",
     {{{"R", "1"}, {"NOTE", "AB  CD"}, {"X", "2"}}}},
    {"commentInsideContinuedStatement",
     "VIEW=V1,\n* a comment\n  DESC=D\n",
     {{{"VIEW", "V1"}, {"DESC", "D"}}}},
    {"blankBeforeStarIsNoComment", "  *X=1\n", {{{"*X", "1"}}}},
    {"concatenatedPieceStartingWithStar", "DESC=ABC||,\n*DEF\n", {{{"DESC", "ABC*DEF"}}}},
    {"parentheses", "OPTIONS=(A,B),NEXT=1", {{{"OPTIONS", "(A,B)"}, {"NEXT", "1"}}}},
    {"keysNormalisedInEveryOperand",
     "WC=*,  wc  = * ,lan_sp=x",
     {{{"WILDCARD", "*"}, {"WILDCARD", "*"}, {"LANSPNAME", "x"}}}},
    {"openStatementAtEndDropped", "A=1\nX=1,", {{{"A", "1"}}}},
    {"lfOnly", "A=1\nB=2\n", {{{"A", "1"}}, {{"B", "2"}}}},
    {"crOnly", "A=1\rB=2,\r  C=3\r", {{{"A", "1"}}, {{"B", "2"}, {"C", "3"}}}},
    {"crLfAndBlankLines", "A=1\r\n\r\n   \r\nB=2\r\n", {{{"A", "1"}}, {{"B", "2"}}}},
    {"bareKeywordIsOperand",
     "VIEW=V1,\n  DISPLAY,\n  DESC=D",
     {{{"VIEW", "V1"}, {"DISPLAY", ""}, {"DESC", "D"}}}},
    {"bareKeywordLast", "VIEW=V1,\n  display", {{{"VIEW", "V1"}, {"DISPLAY", ""}}}},
    // A value that opens with a delimiter and never closes it ends at the next comma,
    // so that a written /TMP or (draft reads back whole and the next operand survives.
    {"unterminatedQuoteEndsAtComma",
     "A=1,D=/TMP,E=2,F=(draft",
     {{{"A", "1"}, {"D", "/TMP"}, {"E", "2"}, {"F", "(draft"}}}},
    // Text behind a closing delimiter stays in the value: paths read back whole.
    {"textAfterClosingDelimiterKept",
     "A=1,D=/CAMPUS/B7/F3,E='x' y,G=\\\\srv\\share,H=2",
     {{{"A", "1"}, {"D", "/CAMPUS/B7/F3"}, {"E", "'x' y"}, {"G", "\\\\srv\\share"}, {"H", "2"}}}},
    {"blanksAfterClosingQuoteStripped", "A='x'  ,B=1", {{{"A", "'x'"}, {"B", "1"}}}},
    {"valueStrippedInsideKept", "A= x y ,B=2", {{{"A", "x y"}, {"B", "2"}}}},
    {"otherSeparator", "D=AB##,\nC\nE=X||,\nF", {{{"D", "ABC"}}, {{"E", "X||"}, {"F", ""}}}, "#"},
    // A quoted or parenthesised value may hold the comma that continues a statement: its
    // lines are one value, and whatever follows the closing character is read on.
    {"quoteRunsOverLines", "A=1,D='x,\n  y',E=2\n", {{{"A", "1"}, {"D", "'x,y'"}, {"E", "2"}}}},
    {"parenthesesRunOverLines",
     "A=1,O=(P,\r\n  Q),\r\n  N=1\r\n",
     {{{"A", "1"}, {"O", "(P,Q)"}, {"N", "1"}}}},
    {"quoteNeverClosedOverLines", "A='x,\n  B=1\n", {{{"A", "'x"}, {"B", "1"}}}},
    {"markerAfterCrLf", "N=AB||,\r\n  CD\r\nM=1", {{{"N", "AB  CD"}}, {{"M", "1"}}}},
    {"markerAlone", "||,\n  X=1\n", {{{"X", "1"}}}},
    {"lastLineWithoutLineEnd", "A=1\nB=2", {{{"A", "1"}}, {{"B", "2"}}}},
    {"emptyText", "", {}},
    {"onlyComments", "* one\n*two\n", {}},
};

// Each case's `name` field becomes its test name.
INSTANTIATE_TEST_SUITE_P(Reader, SourceReaderCases, ::testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SourceReader, Aliases) {
    const std::pair<const char*, const char*> cases[] = {
        {"LANSP", "LANSPNAME"},
        {"lan_spname", "LANSPNAME"},
        {"NW_SP", "NWSPNAME"},
        {"IP_SPNAME", "IPSPNAME"},
        {"WZMSP", "WZMSPNAME"},
        {"IPSUBNET", "IP_SUBNET"},
        {"WZMKDV", "WZM_KDV"},
        {"HXMAPPLICATION", "HXM_APPLICATION"},
        {"HXMAPPL", "HXM_APPLICATION"},
        {"HXM_APPL", "HXM_APPLICATION"},
        {"IPADAPTER", "INTERFACE"},
        {"IP_ADAPTER", "INTERFACE"},
        {"ADP", "ADAPTER"},
        {"ADAP", "ADAPTER"},
        {"PORT", "QLX_PORT"},
        {"AGGC", "AGGCHILD"},
        {"agg", "AGGREGATE"},
        {"ATMCLUSTERAGG", "ATM_CLUSTERAGG"},
        {"JQEOS", "JQE_OS"},
        {"CIRC", "CIRCUIT"},
        {"NWS", "NWSERVER"},
        // Not aliases: canonical keywords, near misses and words of no family.
        {"QLXPORT", "QLXPORT"},
        {"IP_SUBNET", "IP_SUBNET"},
        {"IPSPNAMEX", "IPSPNAMEX"},
        {"WILDCARD", "WILDCARD"},
        {"IPSPNAME", "IPSPNAME"},
        {"VIEW", "VIEW"},
    };
    // Each input is read as the key of `"<in>=1"` and the first key is compared; `"lan_spname"`
    // and `"agg"` show that lower-case spellings also map. The last cases must come back
    // unchanged.
    for (const auto& [in, out] : cases) {
        QKStatementList list;
        parseStatementText(std::string(in) + "=1", list.head());
        ASSERT_NE(list.first(), nullptr) << in;
        EXPECT_EQ(list.first()->first->key, out) << in;
    }
}

TEST(SourceReader, AppendsToAListAndFreesLongListsIteratively) {
    std::string text;
    // 200000 `"A=1,"` operands continued into `"B=2"` form one statement of 200001 operands,
    // followed by 200000 one-line statements.
    for (int i = 0; i < 200000; ++i)
        text += "A=1,";
    text += "B=2\n";
    for (int i = 0; i < 200000; ++i)
        text += "S=1\n";
    sStatement* head = nullptr;
    // The second parse appends after `FIRST`, giving 1 + 1 + 200000 = 200002 statements.
    parseStatementText("FIRST=0", head);
    parseStatementText(text, head);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->first->key, "FIRST");
    std::size_t statements = 0;
    std::size_t firstOperands = 0;
    for (sStatement* s = head; s; s = s->next)
        ++statements;
    for (sKeyValue* kv = head->next->first; kv; kv = kv->next)
        ++firstOperands;
    EXPECT_EQ(statements, 200002u);
    EXPECT_EQ(firstOperands, 200001u);
    freeStatements(head);
    // `freeStatements` takes the head by reference and sets it to null.
    EXPECT_EQ(head, nullptr);
}

// Each statement's operands, and the line it starts on.
std::vector<std::pair<long, Operands>> readWithLines(const std::string& text) {
    QKStatementList list;
    parseStatementText(text, list.head());
    std::vector<std::pair<long, Operands>> out;
    for (sStatement* s = list.first(); s; s = s->next) {
        Operands ops;
        for (sKeyValue* kv = s->first; kv; kv = kv->next)
            ops.emplace_back(kv->key, kv->value);
        // `line` is where a statement starts, counted from 1.
        out.emplace_back(s->line, std::move(ops));
    }
    return out;
}

// The reader looks at the text a block of bytes at a time: what it reads must not depend
// on where line ends, quotes, separators, blanks and odd bytes fall in those blocks.
TEST(SourceReader, ReadsTheSameWhereverTheBytesFall) {
    // The 70-byte key and the 41-character quoted value cross block boundaries as the prefix
    // shifts. `odd` holds two non-ASCII bytes, a NUL and `"x"`, which must come back byte for
    // byte.
    const std::string k(70, 'k');
    const std::string quoted = "'" + std::string(20, 'l') + "," + std::string(20, 'm') + "'";
    const std::string odd = std::string("\xC3\xA9") + '\0' + "x";
    const std::string statements = "AGG=A1,\r\n  DESC='a,b=c',\n  NOTE=xy||,\n  z \r\n"
                                   "K=" +
                                   k + ",L=" + quoted +
                                   "\n"
                                   "* note\n"
                                   "N=" +
                                   odd +
                                   ",\n\n  type=(p,q)\n"
                                   "V=last";
    const std::vector<std::pair<long, Operands>> expected = {
        {2, {{"AGGREGATE", "A1"}, {"DESC", "'a,b=c'"}, {"NOTE", "xy  z"}}},
        {6, {{"K", k}, {"L", quoted}}},
        {8, {{"N", odd}, {"TYPE", "(P,Q)"}}},
        {11, {{"V", "last"}}},
    };
    // Prefixes of 0 to 139 bytes move every later byte through different block positions. The `P`
    // statement is dropped before comparing.
    for (std::size_t shift = 0; shift < 140; ++shift) {
        const std::string text = "P=" + std::string(shift, 'p') + "\n" + statements;
        auto got = readWithLines(text);
        ASSERT_FALSE(got.empty());
        got.erase(got.begin());
        EXPECT_EQ(got, expected) << "shift " << shift;
    }
}

} // namespace
