/*
 * Tests the parser that turns a host display report into a doubly linked list of field rows, each
 * with a name, a type keyword, a numeric type code, value text and, for reference types, a list of
 * items. The helpers build report text the way the host prints it and run parseFieldReport. They
 * copy the rows and items into vectors, check the prev links and free the list. They then render
 * the rows as one compact string to compare. The case tables cover line continuation, sorting,
 * name length, quoting, truncation notes, keyword codes and the item blocks of object, link and
 * class references.
 */
#include "tarq/core/QKFieldReport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Parsing starts only after this line, so a report without it yields no rows, as the case with no
// separator shows.
const std::string separator =
    "-   -   -   -   -   -   -   -   -   -   -   -   -   -   -   -   -   -   -   -\r ";

// A report as the host prints it: every line ends with a carriage return and a blank.
std::string report(const std::vector<std::string>& lines, const std::string& end = "MRQV68003I") {
    std::string out = "MRQV68001I 0 0 TARQView display of object X\r " + separator;
    for (const auto& l : lines)
        out += l + "\r ";
    // The end text follows the last line's carriage return and blank directly, so a case can pass
    // something else, such as a truncation marker run straight into the trailer, to shape the
    // final line.
    return out + end + " TARQView display ended.";
}

// Holds one parse result in owned form so that it outlives freeFieldRows. Total and returned start
// as "untouched" and change only for a truncated report, so a case can tell a copied empty string
// from no copy at all.
struct Parsed {
    std::vector<sFieldRow> rows; // copies, for comparing
    std::vector<std::vector<sReportItem>> items;
    TsString total = "untouched", returned = "untouched";
};

// Walks the parsed list once, expecting each row's prev to be the row before it (nullptr for the
// head), and copies every row and its items. It frees the whole list before returning, and a
// report without truncation must leave both note numbers empty.
Parsed parse(const std::string& text) {
    Parsed p;
    const sFieldReport parsed = parseFieldReport(TsString(text));
    sFieldRow* head = parsed.rows;
    if (parsed.truncated) {
        p.total = parsed.totalLines;
        p.returned = parsed.returnedLines;
    } else {
        EXPECT_TRUE(parsed.totalLines.isEmpty() && parsed.returnedLines.isEmpty()) << text;
    }
    const sFieldRow* prev = nullptr;
    for (sFieldRow* r = head; r; r = r->next) {
        EXPECT_EQ(r->prev, prev);
        prev = r;
        p.rows.push_back(*r);
        // Without this, the copy would point at item cells that freeFieldRows releases below; the
        // items live on only in the parallel vector.
        p.rows.back().items = nullptr;
        std::vector<sReportItem> items;
        for (sItemCell* c = r->items; c; c = c->next)
            items.push_back(c->item);
        p.items.push_back(items);
    }
    freeFieldRows(head);
    return p;
}

// Renders each row as name(keyword,code)=value, adds [n] when the row has n items and ends each
// with a semicolon, so an INTEGER field A with value 7 becomes A(INTEGER,7)=7;.
std::string describe(const Parsed& p) {
    std::string out;
    for (std::size_t i = 0; i < p.rows.size(); ++i) {
        const auto& r = p.rows[i];
        out += r.name.str() + "(" + r.typeKeyword.str() + "," + std::to_string(r.typeCode) +
               ")=" + r.value.str();
        if (!p.items[i].empty())
            out += "[" + std::to_string(p.items[i].size()) + "]";
        out += ";";
    }
    return out;
}

TEST(FieldReportTest, ReportsBecomeSortedTypedRows) {
    // Names of exactly 64 and 65 characters straddle the length limit: the 64-character field is
    // kept and the 65-character one is dropped.
    const std::string name64(64, 'n'), name65(65, 'n');
    struct Case {
        const char* what;
        std::string text;
        std::string rows;
    } cases[] = {
        {"last field followed by an empty line and the trailer",
         report({"A (INTEGER)", "   7", ""}), "A(INTEGER,7)=7;"},
        {"last field ended by the trailer alone", report({"A (INTEGER)", "   7"}),
         "A(INTEGER,7)=7;"},
        {"empty line then a line beginning with a blank stays one field",
         report({"N (INDEXLIST)", "   one", "", "   two", "", "M (INTEGER)", "   1", ""}),
         "M(INTEGER,7)=1;N(INDEXLIST,6)=one\ntwo;"},
        {"equal names keep report order, upper case sorts first",
         report({"b (INTEGER)", "   1", "", "B (INTEGER)", "   2", "", "b (SMALLINT)", "   3", ""}),
         "B(INTEGER,7)=2;b(INTEGER,7)=1;b(SMALLINT,15)=3;"},
        {"names of 64 characters stay, 65 are dropped",
         report({name65 + " (INTEGER)", "   1", "", name64 + " (INTEGER)", "   2", ""}),
         name64 + "(INTEGER,7)=2;"},
        {"doubled closing parenthesis", report({"A (INTEGER))", "   5", ""}), "A(INTEGER,7)=5;"},
        {"type keyword with blanks around it", report({"A ( SMALLINT )", "   5", ""}),
         "A(SMALLINT,15)=5;"},
        {"charvar pieces on two lines join without quotes",
         report({"C (CHARVAR)", "   'Boston core'", "   ' router'", ""}),
         "C(CHARVAR,2)=Boston core router;"},
        {"two apostrophes give an empty value", report({"C (CHARVAR)", "   ''", ""}),
         "C(CHARVAR,2)=;"},
        {"object and short names lose their quotes",
         report({"O (OBJECTNAME)", "   'RTR'", "", "S (SHORTNAME)", "   'R1'", ""}),
         "O(OBJECTNAME,13)=RTR;S(SHORTNAME,14)=R1;"},
        {"a field without value lines", report({"E (BERVAR)", "", "F (FLOATING)", "   1.5", ""}),
         "E(BERVAR,1)=;F(FLOATING,5)=1.5;"},
        {"a value line without three blanks adds nothing",
         report({"A (ANONYMOUSVAR)", "   x", " y", "   z", ""}), "A(ANONYMOUSVAR,0)=x\nz;"},
        {"unknown keyword", report({"W (WIDGET)", "   a", "   b", ""}), "W(WIDGET,17)=a\nb;"},
        {"keywords compare case-sensitively", report({"I (integer)", "   1", ""}),
         "I(integer,17)=1;"},
        {"no separator line gives no rows", "A (INTEGER)\r    1\r \r MRQV68003I", ""},
        {"no trailer reads to the end", "x\r " + separator + "A (INTEGER)\r    1\r ",
         "A(INTEGER,7)=1;"},
        {"empty report", "", ""},
    };
    // No case here carries a truncation note, so both note numbers must stay "untouched". The
    // expected strings show the rules. Rows are sorted by name with upper case first and equal
    // names in report order. An empty line followed by a line starting with a blank continues the
    // field. Only value lines starting with three blanks are kept, joined by newlines. CHARVAR
    // pieces are joined without their apostrophes. Unknown or lower-case keywords get code 17.
    for (const auto& c : cases) {
        Parsed p = parse(c.text);
        EXPECT_EQ(describe(p), c.rows) << c.what;
        EXPECT_EQ(p.total, "untouched") << c.what;
        EXPECT_EQ(p.returned, "untouched") << c.what;
    }
}

// A truncation note after the last field yields its two numbers without the surrounding blanks,
// here 5 returned and 9 total, and the rows before the note still parse.
TEST(FieldReportTest, TruncatedReportGivesTheNoteNumbers) {
    Parsed p = parse(report({"A (INTEGER)", "   1", "", "B (INTEGER)", "   2",
                             "****Report Truncated**** Returned Lines:  5  Total Lines:  9 "}));
    EXPECT_EQ(p.returned, "5");
    EXPECT_EQ(p.total, "9");
    EXPECT_EQ(describe(p), "A(INTEGER,7)=1;B(INTEGER,7)=2;");

    // A marker with nothing between it and the trailer is no truncation.
    Parsed q = parse(report({"A (INTEGER)", "   1"}, "****Report Truncated****MRQV68003I"));
    EXPECT_EQ(q.returned, "untouched");
    EXPECT_EQ(describe(q), "A(INTEGER,7)=1;");
}

TEST(FieldReportTest, EveryKeywordHasItsCode) {
    // The keywords are listed in code order, so each index is the code expected for its word, from
    // ANONYMOUSVAR as 0 to SMALLINT as 15.
    const char* words[] = {"ANONYMOUSVAR",   "BERVAR",     "CHARVAR",      "CLASSID",
                           "CLASSIDLIST",    "FLOATING",   "INDEXLIST",    "INTEGER",
                           "METHODSPEC",     "OBJECTID",   "OBJECTIDLIST", "OBJECTLINK",
                           "OBJECTLINKLIST", "OBJECTNAME", "SHORTNAME",    "SMALLINT"};
    for (unsigned char code = 0; code < 16; ++code)
        EXPECT_EQ(fieldTypeOfKeyword(words[code]), code) << words[code];
    // Matching is exact: an empty string and a keyword with one extra letter both fall to
    // fieldOther.
    EXPECT_EQ(fieldTypeOfKeyword(""), fieldOther);
    EXPECT_EQ(fieldTypeOfKeyword("OBJECTLINKS"), fieldOther);
}

// Each case is one reference field whose value lines hold blocks. A block is an (OBJECTID) line,
// then quoted name pieces that are joined, then a (CLASSID) line with the class name, plus a
// (FIELDID) line for links; untagged unquoted lines such as x are skipped. An incomplete block is
// dropped and the next one stays whole. If no block survives, the code becomes
// fieldReferenceWithoutItems. A field named MyID of type OBJECTID or CLASSID becomes fieldOther
// with no items, while list types keep their items.
TEST(FieldReportTest, ReferenceFieldsGiveTheirItems) {
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        unsigned char code;
        std::vector<std::string> items; // kind|text|class|field id|object id|icon|help
    } cases[] = {
        {"object id",
         {"Region (OBJECTID)", "   (OBJECTID) 00000000000A0040 ", "   'REGION-EAST'",
          "   (CLASSID) 000105 'LtRegion'", ""},
         fieldObjectId,
         {"0|REGION-EAST|LtRegion||00000000000A0040|142|908"}},
        {"object name split over lines",
         {"M (METHODSPEC)", "   (OBJECTID) 1", "   'LONG NA'", "   'ME'", "   x",
          "   (CLASSID) 7 'C'", ""},
         fieldMethodSpec,
         {"0|LONG NAME|C||1|142|908"}},
        {"object id list of two",
         {"L (OBJECTIDLIST)", "   (OBJECTID) 1", "   'A'", "   (CLASSID) 7 'C'", "   (OBJECTID) 2",
          "   'B'", "   (CLASSID) 8 'D'", ""},
         fieldObjectIdList,
         {"0|A|C||1|142|908", "0|B|D||2|142|908"}},
        {"MyID of type OBJECTID shows as text",
         {"MyID (OBJECTID)", "   (OBJECTID) 1", "   'A'", "   (CLASSID) 7 'C'", ""},
         fieldOther,
         {}},
        {"MyID of a list type gets its items",
         {"MyID (OBJECTIDLIST)", "   (OBJECTID) 1", "   'A'", "   (CLASSID) 7 'C'", ""},
         fieldObjectIdList,
         {"0|A|C||1|142|908"}},
        {"MyID of type CLASSID shows as text",
         {"MyID (CLASSID)", "   000101 'LtRouter'", ""},
         fieldOther,
         {}},
        {"object id without class",
         {"R (OBJECTID)", "   (OBJECTID) 1", "   'A'", ""},
         fieldReferenceWithoutItems,
         {}},
        {"an object id without its class leaves the next whole",
         {"L (OBJECTIDLIST)", "   (OBJECTID) 1", "   'A'", "   (OBJECTID) 2", "   'B'",
          "   (CLASSID) 8 'D'", ""},
         fieldObjectIdList,
         {"0|B|D||2|142|908"}},
        {"an object id without its name or class leaves the next whole",
         {"L (OBJECTIDLIST)", "   (OBJECTID) 1", "   (OBJECTID) 2", "   'B'",
          "   (CLASSID) 8 'D'", ""},
         fieldObjectIdList,
         {"0|B|D||2|142|908"}},
        {"a link without its class leaves the next link whole, field id and all",
         {"Peers (OBJECTLINKLIST)", "   (OBJECTID) 2", "   'B'", "   (OBJECTID) 3", "   'C'",
          "   (CLASSID) 9 'E'", "   (FIELDID) 'Up'", ""},
         fieldObjectLinkList,
         {"1|C|E|Up|3|142|908"}},
        {"object link",
         {"Peers (OBJECTLINK)", "   (OBJECTID) 2", "   'B'", "   (CLASSID) 8 'D'",
          "   (FIELDID) 'Peers'", ""},
         fieldObjectLink,
         {"1|B|D|Peers|2|142|908"}},
        {"object link without field id",
         {"Peers (OBJECTLINK)", "   (OBJECTID) 2", "   'B'", "   (CLASSID) 8 'D'", ""},
         fieldReferenceWithoutItems,
         {}},
        {"a link without field id leaves the next link whole",
         {"Peers (OBJECTLINKLIST)", "   (OBJECTID) 2", "   'B'", "   (CLASSID) 8 'D'",
          "   (OBJECTID) 3", "   'C'", "   (CLASSID) 9 'E'", "   (FIELDID) 'Up'", ""},
         fieldObjectLinkList,
         {"1|C|E|Up|3|142|908"}},
        {"link list of two",
         {"Peers (OBJECTLINKLIST)", "   (OBJECTID) 2", "   'B'", "   (CLASSID) 8 'D'",
          "   (FIELDID) 'Down'", "   (OBJECTID) 3", "   'C'", "   (CLASSID) 9 'E'",
          "   (FIELDID) 'Up'", ""},
         fieldObjectLinkList,
         {"1|B|D|Down|2|142|908", "1|C|E|Up|3|142|908"}},
        {"class id",
         {"K (CLASSID)", "   000101 'LtRouter'", ""},
         fieldClassId,
         {"2|LtRouter|LtRouter|||146|903"}},
        {"class id list",
         {"K (CLASSIDLIST)", "   000101 'LtRouter'", "   000102 'LtHub'", ""},
         fieldClassIdList,
         {"2|LtRouter|LtRouter|||146|903", "2|LtHub|LtHub|||146|903"}},
        {"class id list without names",
         {"K (CLASSIDLIST)", "   000101", ""},
         fieldReferenceWithoutItems,
         {}},
        {"empty link list", {"Hubs (OBJECTLINKLIST)", ""}, fieldReferenceWithoutItems, {}},
    };
    for (const auto& c : cases) {
        Parsed p = parse(report(c.lines));
        // Each report holds one field, so any other count is fatal here, which keeps rows[0] from
        // being read out of range.
        ASSERT_EQ(p.rows.size(), 1u) << c.what;
        // The code can differ from the keyword's own code, because MyID fields and reference
        // fields left without items are recoded.
        EXPECT_EQ(p.rows[0].typeCode, c.code) << c.what;
        std::vector<std::string> got;
        for (const auto& i : p.items[0])
            got.push_back(std::to_string(i.kind) + "|" + i.text.str() + "|" + i.tarqClass.str() +
                          "|" + i.fieldId.str() + "|" + i.objectId.str() + "|" +
                          std::to_string(i.icon) + "|" + std::to_string(i.helpPanelId));
        EXPECT_EQ(got, c.items) << c.what;
    }
}

// The value holds both an object block and a link block. Each parser appends its one item after
// any already present, and neither changes the value text.
TEST(FieldReportTest, ItemParsersLeaveTheValueAlone) {
    sFieldRow row;
    row.value = "(OBJECTID) 1\n'A'\n(CLASSID) 7 'C'\n(FIELDID) 'F'";
    const TsString before = row.value;
    parseObjectIds(&row);
    parseObjectLinks(&row);
    EXPECT_EQ(row.value, before);
    int n = 0;
    for (sItemCell* c = row.items; c; c = c->next)
        ++n;
    EXPECT_EQ(n, 2); // one each, appended in order
    EXPECT_EQ(row.items->item.kind, sReportItem::objectItem);
    EXPECT_EQ(row.items->next->item.kind, sReportItem::linkedObjectItem);
    // freeFieldRows releases a row list with its items, so the cells go to it inside a heap copy
    // whose next is cleared to end the walk there, and the stack row drops its pointer to them.
    row.next = nullptr;
    auto* heap = new sFieldRow(row);
    row.items = nullptr;
    freeFieldRows(heap);

    // stripWhiteSpace trims all six standard whitespace characters from both ends, keeps the inner
    // blank, changes the string in place and also returns it.
    TsString t = " \t\r\n\v\fa b\f\v\n\r\t ";
    EXPECT_EQ(stripWhiteSpace(t), "a b");
    EXPECT_EQ(t, "a b");
}

} // namespace
