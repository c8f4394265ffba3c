/*
 * Tests the parsing of card-definition text into card records and issues. The Sections cases each
 * parse a whole text and compare a one-line-per-card summary. Other tests check that a zero byte
 * is reported with its line, and that the sample card file parses with no issues and covers each
 * object type and operand kind.
 */
#include "model/core/QKCardFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

namespace {

// One line per card: description, statements, types, object type, icon, help panel,
// then each operand as label:keyword:kind:choices=value:help; issues as !kind@line.
std::string summary(const sCardFile& f) {
    std::ostringstream out;
    for (const sCardRecord& c : f.cards) {
        out << c.description << "|" << c.statements << "|" << c.statementTypes << "|"
            << int(c.objectType) << "|" << c.iconId << "|" << c.helpPanelId;
        // Operands appear in the order the card's [CONTROL] sections were completed; dropped
        // operands leave no trace here.
        for (const sControlDef& d : c.operands)
            out << " " << d.label() << ":" << d.operand() << ":" << int(d.kind()) << ":"
                << d.choices() << "=" << d.value() << ":" << d.helpId();
        out << "\n";
    }
    for (const sCardFileIssue& i : f.issues)
        out << "!" << int(i.kind) << "@" << i.line << "\n";
    // The version line appears only when the text had a [version] section, so most cases end
    // without a "v=" line.
    if (f.hasVersion)
        out << "v=" << f.version << "\n";
    return out.str();
}

// Each expected string is the summary's output. In "default values by kind", a Spin with choices
// LOW|MEDIUM|HIGH gets LOW as its value. A Spin whose first choice is "" gets an empty value, and
// a Checkbox with choice y gets Y. A lowercase "spin" comes out as kind 0, keeping the whole
// choice string as its value.
TEST(CardFile, Sections) {
    struct Case {
        const char* name;
        const char* text;
        const char* expected;
    } cases[] = {
        {"full card, headers in any case, blank runs and CR LF",
         "[version]\r\n 3.2 \r\n\r\n\r\n  [Description]  "
         "\r\nRouter\r\n[STATEMENT]\r\nIP_ROUTER,RT\r\n"
         "[statement type]\r\nCORE,EDGE\r\n[OBJECT TYPE]\r\nresource\r\n[CONTROL]\r\n Name "
         "\r\n[TYPE]\r\nText\r\n"
         "[CARD]\r\nMAIN_ZYP_CARD\r\n[HELP]\r\n2101\r\n[CHOICE]\r\n\"\"\r\n",
         "Router|IP_ROUTER,RT|CORE,EDGE|3|142|100 Name:MAIN_ZYP_CARD:0:\"\"=:2101\nv=3.2\n"},
        {"lone CR and LF line ends", "[DESCRIPTION]\rA\n[OBJECT TYPE]\rVIEW\n", "A|||6|138|100\n"},
        {"default values by kind",
         "[DESCRIPTION]\nA\n[OBJECT TYPE]\nCONTROL\n"
         "[CONTROL]\nS\n[TYPE]\nSpin\n[CHOICE]\nLOW|MEDIUM|HIGH\n"
         "[CONTROL]\nE\n[TYPE]\nSpin\n[CHOICE]\n\"\"|A|B\n"
         "[CONTROL]\nN\n[TYPE]\nSpin\n[CHOICE]\nONLY\n"
         "[CONTROL]\nC\n[TYPE]\nCheckbox\n[CHOICE]\ny\n"
         "[CONTROL]\nR\n[TYPE]\nTextRO\n[CHOICE]\nfixed\n"
         "[CONTROL]\nL\n[TYPE]\nspin\n[CHOICE]\nLOW|HIGH\n",
         "A|||7|140|100 S::2:LOW|MEDIUM|HIGH=LOW:0 E::2:\"\"|A|B=:0 N::2:ONLY=ONLY:0 C::3:y=Y:0 "
         "R::1:fixed=fixed:0"
         " L::0:LOW|HIGH=LOW|HIGH:0\n"},
        {"operands that are not completed are dropped",
         "[DESCRIPTION]\nA\n[OBJECT TYPE]\nAGGCHILD\n"
         "[CONTROL]\nNoChoice\n[CARD]\nX\n"
         "[CONTROL]\n   \n[CHOICE]\nv\n" // empty label
         "[CONTROL]\nKept\n[CHOICE]\nv\n"
         "[CONTROL]\nCutByNextCard\n[CARD]\nY\n"
         "[DESCRIPTION]\nB\n[OBJECT TYPE]\nTARQCLASS\n[CHOICE]\nstray\n",
         "A|||5|144|100 Kept::0:v=v:0\nB|||9|146|113\n"},
        {"a header with nothing open is read as a plain line",
         "[STATEMENT]\n[DESCRIPTION]\nA\n[CHOICE]\n[OBJECT TYPE]\nVIEW\n", "A|||6|138|100\n"},
        {"a value line that looks like a header is still the value",
         "[DESCRIPTION]\n[STATEMENT]\n[OBJECT TYPE]\nRESOURCE\n", "[STATEMENT]|||3|142|100\n"},
        {"empty description skips that card only",
         "[DESCRIPTION]\nA\n[OBJECT TYPE]\nVIEW\n[DESCRIPTION]\n  \n[OBJECT TYPE]\nVIEW\n"
         "[DESCRIPTION]\nC\n[OBJECT TYPE]\nVIEW\n",
         "A|||6|138|100\nC|||6|138|100\n!0@5\n"},
        {"unknown object type drops the card",
         "[DESCRIPTION]\nA\n[OBJECT TYPE]\nWIDGET\n[DESCRIPTION]\nB\n", "!1@1\n!1@5\n"},
        {"header at the very end has an empty value",
         "[DESCRIPTION]\nA\n[OBJECT TYPE]\nVIEW\n[DESCRIPTION]", "A|||6|138|100\n!0@5\n"},
        {"empty quotes for the statement type; help digits",
         "[DESCRIPTION]\nA\n[STATEMENT TYPE]\n\"\"\n[OBJECT TYPE]\nRESOURCE\n"
         "[CONTROL]\nH\n[HELP]\n12ab\n[CHOICE]\nv\n[CONTROL]\nX\n[HELP]\nx\n[CHOICE]\nv\n"
         "[CONTROL]\nB\n[HELP]\n99999999999999\n[CHOICE]\nv\n",
         "A|||3|142|100 H::0:v=v:12 X::0:v=v:0 B::0:v=v:0\n"},
        {"nothing but noise", "hello\nworld\n", ""},
    };
    // Each case is parsed on its own, and its name is printed when the summary differs.
    for (const Case& c : cases)
        EXPECT_EQ(summary(parseCardDefinitions(c.text)), c.expected) << c.name;
}

TEST(CardFile, ZeroByteIsReportedWithItsLine) {
    // The length is passed explicitly so the string keeps the embedded zero byte and the text
    // after it, which a C-string constructor would cut off.
    std::string text("[DESCRIPTION]\r\nA\r\n[OBJECT TYPE]\r\nVIEW\r\n\0junk", 43);
    sCardFile f = parseCardDefinitions(text);
    // The card before the zero byte is still kept, so the zero is reported as an issue rather than
    // failing the whole parse.
    ASSERT_EQ(f.cards.size(), 1u);
    ASSERT_EQ(f.issues.size(), 1u);
    EXPECT_EQ(f.issues[0].kind, sCardFileIssue::zeroByte);
    EXPECT_EQ(f.issues[0].line, 5);
}

// Reads the sample card file in binary mode, so its line ends reach the parser unchanged.
TEST(CardFile, ExampleFileDeclaresEveryKindOfTemplate) {
    std::ifstream in(std::string(KORALT_SOURCE_DIR) + "/examples/QKCards.DAT", std::ios::binary);
    ASSERT_TRUE(in) << "examples/QKCards.DAT";
    std::stringstream buf;
    buf << in.rdbuf();
    sCardFile f = parseCardDefinitions(buf.str());
    EXPECT_TRUE(f.issues.empty());
    EXPECT_TRUE(f.hasVersion);
    // Sets gather each distinct object type and operand kind, so the comparisons below require
    // that exactly these occur, none missing and none extra.
    std::set<int> types, kinds;
    bool otherTemplate = false, queryTemplate = false, classWithChildType = false,
         classWithout = false;
    bool emptySpinDefault = false;
    for (const sCardRecord& c : f.cards) {
        types.insert(c.objectType);
        // Each flag records that at least one card of that shape exists: an OTHER resource, a view
        // query on a card that is not a TARQ class, and TARQ classes both with and without a child
        // type.
        otherTemplate |= c.objectType == objResource && c.statements == "OTHER";
        queryTemplate |= c.objectType != objTarqClass && !c.tarqViewQuery.isEmpty();
        classWithChildType |= c.objectType == objTarqClass && !c.aggChildType.isEmpty();
        classWithout |= c.objectType == objTarqClass && c.aggChildType.isEmpty();
        for (const sControlDef& d : c.operands) {
            kinds.insert(d.kind());
            emptySpinDefault |= d.kind() == kindSpin && d.value().isEmpty();
            // Every operand in the sample must carry a nonzero help id; a failure names the card's
            // description and the operand's label.
            EXPECT_NE(d.helpId(), 0) << c.description << " " << d.label();
        }
    }
    // Expects object types 3, 4, 5, 6, 7 and 9, and operand kinds 0 through 3.
    EXPECT_EQ(types, (std::set<int>{3, 4, 5, 6, 7, 9}));
    EXPECT_EQ(kinds, (std::set<int>{0, 1, 2, 3}));
    EXPECT_TRUE(otherTemplate && queryTemplate && classWithChildType && classWithout &&
                emptySpinDefault);
}

} // namespace
