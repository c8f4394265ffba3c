/*
 * Tests hostd::RequestHandler replies to the TARQ requests (locate, children, stored query, field
 * report, field set, delete and unlink) over a store seeded from the examples directory. Replies
 * are parsed by readList and readReport, two readers written from the reply format and not from
 * server code. The fixture registers user TESTER before each test and routes payloads through
 * handle(). Every test starts from the same seed and changes only its own store. Free tests cover
 * wildcardMatch, compareValue, quotedValues and the names Store refuses.
 */
#include "hostd/HostdAuth.h"
#include "hostd/HostdRequests.h"
#include "hostd/HostdTarq.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// The program's reading of an object list: header text, count word, then records of an
// id and six quoted fields. Written here from the format, so that the test checks the
// server against the reader and not against itself.
struct ListRecord {
    // Members follow record order: the id, then the six quoted texts.
    std::string id, display, name, cls, type, aggChild, keyword;
};
struct ObjectList {
    std::string header, count;
    std::vector<ListRecord> records;
};

// take(marker) returns the text before marker and drops it through the marker. When the marker is
// missing it returns everything and leaves text empty. A record such as A 'D' 'N' 'C' 'T' 'G' 'K'
// yields id A, display D, name N and so on.
ObjectList readList(std::string text) {
    ObjectList l;
    auto take = [&](const std::string& marker) {
        std::size_t at = text.find(marker);
        std::string out = text.substr(0, at);
        text = at == std::string::npos ? "" : text.substr(at + marker.size());
        return out;
    };
    // Drops everything up to the opening quote of the header.
    take("'");
    l.header = take("'");
    // Skips the spaces between the closing header quote and the count word.
    text = text.substr(text.find_first_not_of(' '));
    l.count = take(" ");
    // Records continue until only spaces remain.
    while (text.find_first_not_of(' ') != std::string::npos) {
        ListRecord r;
        r.id = take(" '");
        // Removes the spaces left over from the end of the previous record.
        r.id = r.id.substr(r.id.find_first_not_of(' '));
        r.display = take("' ");
        take("'");
        r.name = take("' ");
        take("'");
        r.cls = take("'");
        take("'");
        r.type = take("'");
        take("'");
        r.aggChild = take("'");
        take("'");
        r.keyword = take("'");
        l.records.push_back(r);
    }
    return l;
}

// The program's reading of an object report: the fields between the separator line and
// the trailer (or the truncation marker), values as their lines joined by "\n".
struct Report {
    // Keyed by field name, so a name that appears twice keeps its last value.
    std::map<std::string, std::pair<std::string, std::string>> fields; // name -> type, value
    std::string returned, total;
};

// Trims spaces, tabs, CRs and LFs at both ends, and an all-blank string gives "".
std::string strip(std::string s) {
    std::size_t b = s.find_first_not_of(" \t\r\n"), e = s.find_last_not_of(" \t\r\n");
    return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

// Starts after the dotted separator line, whose lines end in CR and a space. The body ends at the
// truncation marker, whose counts are read, or else at the trailer word. Each field is read as a
// name, a parenthesized type and then value lines.
Report readReport(const std::string& report) {
    Report r;
    const std::string sep =
        "-   -   -   -   -   -   -   -   -   -   -   -   -   -   -   -   -   -   -   -\r ";
    std::size_t start = report.find(sep);
    if (start == std::string::npos)
        return r;
    std::string rest = report.substr(start + sep.size());
    std::size_t cut = rest.find("****Report Truncated****");
    if (cut != std::string::npos) {
        std::string note = rest.substr(cut);
        // The 16 is the length of "Returned Lines: " and the 14 that of " Total Lines: ", so a and
        // b+14 point just past each label.
        std::size_t a = note.find("Returned Lines: ") + 16, b = note.find(" Total Lines: ");
        r.returned = strip(note.substr(a, b - a));
        // The total runs from its label to the next CR.
        r.total = strip(note.substr(b + 14, note.find('\r', b) - b - 14));
    } else {
        cut = rest.find("MRQV68003I");
    }
    std::string body = rest.substr(0, cut);
    auto takeLine = [&](const std::string& marker) {
        std::size_t at = body.find(marker);
        std::string out = body.substr(0, at);
        body = at == std::string::npos ? "" : body.substr(at + marker.size());
        return out;
    };
    while (!body.empty()) {
        // The name is whatever precedes " (", and the type runs up to ")\r ".
        std::string name = takeLine(" (");
        std::string type = strip(takeLine(")\r "));
        std::string value;
        for (;;) {
            std::string line = takeLine("\r ");
            std::size_t three = line.find("   ");
            // A value line's text is what follows its first run of three spaces, trimmed. A line
            // without that run counts as empty.
            line = three == std::string::npos ? "" : strip(line.substr(three + 3));
            if (!line.empty())
                value += (value.empty() ? "" : "\n") + line;
            // A non-empty value line always reads on. An empty one ends the field unless the next
            // chunk begins with a space, and an exhausted body always ends it.
            if ((line.empty() || body.empty()) && (body.empty() || body[0] != ' '))
                break;
        }
        // A field whose lines were all empty gets "" as its value.
        r.fields[name] = {type, value};
    }
    return r;
}

class TarqTest : public ::testing::Test {
protected:
    // Every test gets user TESTER with password secret and a store loaded from the examples seed
    // directory.
    TarqTest() {
        users.add("TESTER", "secret");
        store.loadSeed(KORALT_SOURCE_DIR "/examples/hostd");
    }
    // Returns only the reply payload of handle().
    std::string ask(const std::string& payload) { return handler.handle(payload).payload; }
    // The reply after its return code word.
    std::string rest(const std::string& payload) {
        std::string r = ask(payload);
        // Requires the return code 0 and prints the request and the reply's first 200 characters
        // otherwise.
        EXPECT_EQ(r.substr(0, 2), "0 ") << payload << "\n" << r.substr(0, 200);
        // Cuts the reply through its first space, leaving the text after the return code.
        return r.substr(r.find(' ') + 1);
    }
    // Returns the record names in the order the list carries them.
    std::vector<std::string> names(const std::string& payload) {
        std::vector<std::string> out;
        for (const auto& rec : readList(rest(payload)).records)
            out.push_back(rec.name);
        return out;
    }
    // Requests the field report with the class given as N-U-L-L and a line limit of 15000 unless
    // told otherwise. It checks the leading reply words and parses what follows the two-character
    // return code.
    Report report(const std::string& id, int maxLines = 15000) {
        std::string r =
            ask("ZYPGetTARQFields TESTER secret " + id + " N-U-L-L " + std::to_string(maxLines));
        EXPECT_EQ(r.substr(0, 17), "0 MRQV68001I 0 0 ") << r.substr(0, 200);
        return readReport(r.substr(2));
    }

    hostd::Store store;
    hostd::Users users;
    hostd::FaultTable faults;
    // Declared after store, users and faults, so those members are constructed before the handler
    // that receives them.
    hostd::RequestHandler handler{store, users, faults, {}};
};

using Names = std::vector<std::string>;

TEST_F(TarqTest, ObjectListsReadAsTheProgramReadsThem) {
    // The locate by display name must give exactly one record, with every quoted part in its
    // place.
    ObjectList l = readList(rest("ZYPLocate DisplayResourceName RTR-CHI-01"));
    EXPECT_EQ(l.header, "TARQ objects found:");
    EXPECT_EQ(l.count, "1");
    ASSERT_EQ(l.records.size(), 1u);
    const ListRecord& r = l.records[0];
    EXPECT_EQ(r.id, "00000000000A0003");
    EXPECT_EQ(r.display, ""); // the program puts the name in its place
    EXPECT_EQ(r.name, "RTR-CHI-01");
    EXPECT_EQ(r.cls, "LtRouter");
    EXPECT_EQ(r.type, "BORDER");
    EXPECT_EQ(r.aggChild, "IP_ROUTER");
    EXPECT_EQ(r.keyword, "IP_ROUTER");
    // An unmatched locate still returns code 0, which rest checks, with no records.
    EXPECT_EQ(readList(rest("ZYPLocate LocateName NO-SUCH")).records.size(), 0u);
}

TEST_F(TarqTest, LocateQueryAndChildrenFindTheRightObjects) {
    // The cases cover case-insensitive names, * and % wildcards, children of a class, the 15-value
    // stored query and a numeric comparison. They also follow a link field from a region and from
    // a router. With a limit of "2", the query for three routers returns only the first two.
    struct {
        std::string request;
        Names names;
    } cases[] = {
        {"ZYPLocate DisplayResourceName RTR-BOS-01", {"RTR-BOS-01"}},
        {"ZYPLocate DisplayResourceName rtr-bos-01", {"RTR-BOS-01"}},
        {"ZYPLocate LocateName RTR-*", {"RTR-BOS-01", "RTR-CHI-01", "RTR-NYC-01"}},
        {"ZYPLocate iPAddress 10.1.*", {"HOST-BOS-DB1", "HUB-BOS-3F", "RTR-BOS-01"}},
        {"ZYPLocate Description Boston to New York trunk", {"LINK-BOS-NYC"}},
        {"ZYPGetChildren LtRouter", {"RTR-BOS-01", "RTR-CHI-01", "RTR-NYC-01"}},
        {"ZYPGetChildren LtSwitch", {"ATM-SPINE-1"}},
        // The stored-query form: four settings, then the template's eleven criteria.
        {R"(ZYPQuery "TESTER" "secret" "15000" "*" "*" "" "LtRouter" "" "" "=" "" "" "" "=" "")",
         {"RTR-BOS-01", "RTR-CHI-01", "RTR-NYC-01"}},
        {R"(ZYPQuery "TESTER" "secret" "2" "*" "*" "" "LtRouter" "" "" "=" "" "" "" "=" "")",
         {"RTR-BOS-01", "RTR-CHI-01"}},
        {R"(ZYPQuery "TESTER" "secret" "15000" "%" "%-BOS-%" "" "" "" "" "=" "" "" "" "=" "")",
         {"HOST-BOS-DB1", "HUB-BOS-3F", "LINK-BOS-NYC", "RTR-BOS-01"}},
        {R"(ZYPQuery "TESTER" "secret" "15000" "*" "" "" "" "000101" "SnmpPort" ">=" "161" "" "" "=" "")",
         {"RTR-BOS-01", "RTR-CHI-01", "RTR-NYC-01"}},
        {R"(ZYPQuery "TESTER" "secret" "15000" "*" "" "" "" "" "Availability" "<" "99" "" "" "=" "")",
         {}},
        // Follow the region's members and keep the routers among them.
        {R"(ZYPQuery "TESTER" "secret" "15000" "*" "REGION-EAST" "" "" "" "" "=" "" "Members" "LocateName" "=" "RTR-*")",
         {"RTR-BOS-01", "RTR-NYC-01"}},
        {R"(ZYPQuery "TESTER" "secret" "15000" "*" "RTR-BOS-01" "" "" "" "" "=" "" "Region" "" "=" "")",
         {"REGION-EAST"}},
    };
    // The names are compared in order, and the failing request is printed.
    for (const auto& c : cases)
        EXPECT_EQ(names(c.request), c.names) << c.request;
}

TEST_F(TarqTest, FailuresAnswerWithTheirOwnCodes) {
    // Only the start of each reply is compared. A wrong password starts with 12, while the other
    // failures each end their code words differently, for example "8 4" for an unknown object and
    // "8 20" for a bad number.
    struct {
        std::string request;
        std::string replyStart;
    } cases[] = {
        {"ZYPGetChildren NoSuchClass", "8 Class NoSuchClass is not known"},
        {"ZYPLocate DisplayResourceName", "8 Locate needs"},
        {R"(ZYPQuery "TESTER" "wrong" "15000" "*" "*" "" "" "" "" "=" "" "" "" "=" "")", "12 "},
        {R"(ZYPQuery "TESTER" "secret" "15000" "*" "" "" "" "" "" "=" "" "" "" "=" "")",
         "8 The query names no criteria."},
        {"ZYPGetTARQFields TESTER wrong 00000000000A0001 N-U-L-L 100", "12 MRQV68001I 8 12 "},
        {"ZYPGetTARQFields TESTER secret 00000000000AFFFF N-U-L-L 100", "0 MRQV68001I 8 4 "},
        {"ZYPGetTARQFields TESTER secret 0 NoSuchClass 100", "0 MRQV68001I 8 4 "},
        {"ZYPSetTARQField TESTER wrong LtRouter 00000000000A0001 SnmpPort 'INTEGER' 162",
         "12 MRQV68001I 8 12 "},
        {"ZYPSetTARQField TESTER secret N-U-L-L 0 SnmpPort 'INTEGER' 162", "0 MRQV68001I 8 4 "},
        {"ZYPSetTARQField TESTER secret LtRouter 00000000000A0001 NoField 'INTEGER' 1",
         "0 MRQV68001I 8 8 "},
        {"ZYPSetTARQField TESTER secret LtRouter 00000000000A0001 Region 'OBJECTID' x",
         "0 MRQV68001I 8 16 "},
        {"ZYPSetTARQField TESTER secret LtRouter 00000000000A0001 SnmpPort 'INTEGER' 1.5",
         "0 MRQV68001I 8 20 "},
        {"ZYPSetTARQField TESTER secret LtRouter 00000000000A0001 PollInterval 'SMALLINT' 40000",
         "0 MRQV68001I 8 20 "},
        {"ZYPSetTARQField TESTER secret LtRouter 00000000000A0001 Availability 'FLOATING' high",
         "0 MRQV68001I 8 20 "},
        {"ZYPSetTARQField TESTER secret LtRouter 00000000000A0001 SnmpPort INTEGER 1",
         "0 MRQV68001I 8 24 "},
        {"ZYPDeleteObject 00000000000AFFFF", "8 Object 00000000000AFFFF is not in TARQ."},
        {"ZYPUnlinkTARQObj TESTER wrong 00000000000A0001 Peers 00000000000A0002 Peers", "12 8 12 "},
        {"ZYPUnlinkTARQObj TESTER secret 00000000000A0001 Peers 00000000000A0003 Peers", "8 8 8 "},
    };
    for (const auto& c : cases) {
        std::string reply = ask(c.request);
        // A prefix compare lets the cases ignore the wording that follows the codes.
        EXPECT_EQ(reply.substr(0, c.replyStart.size()), c.replyStart) << c.request << "\n" << reply;
    }
    // None of the refused sets wrote anything, so the seeded SnmpPort of 161 is still there.
    EXPECT_EQ(store.field("00000000000A0001", "SnmpPort")->value, "161");
}

// Numbers are plain decimal. Anything else that a stranger or a slip sends (nan, hex,
// infinity, a value a double would silently round to zero) is no number: a search
// compares it as text, and a numeric field refuses it in words.
TEST_F(TarqTest, NumbersArePlainDecimal) {
    // Builds a 15-value query with only the field, operator and value criteria filled.
    auto query = [](const std::string& field, const std::string& op, const std::string& value) {
        return R"(ZYPQuery "TESTER" "secret" "15000" "*" "" "" "" "" ")" + field + R"(" ")" + op +
               R"(" ")" + value + R"(" "" "" "=" "")";
    };
    const Names port161 = names(query("SnmpPort", "=", "161"));
    // The seed holds six objects whose SnmpPort is 161, and the other searches are measured
    // against that set.
    ASSERT_EQ(port161.size(), 6u);
    // 1.61e2 and +161.0 equal 161 as numbers. nan, NAN(1), hex and 161x are no numbers, so they
    // compare as text and match nothing.
    struct {
        std::string request;
        Names names;
    } searches[] = {
        {query("SnmpPort", "=", "1.61e2"), port161},
        {query("SnmpPort", "=", "+161.0"), port161},
        {query("SnmpPort", "=", "nan"), {}},
        {query("SnmpPort", "=", "NAN(1)"), {}},
        {query("SnmpPort", ">=", "nan"), {}},
        {query("SnmpPort", "=", "0xA1"), {}},
        {query("SnmpPort", "=", "161x"), {}},
        {query("SnmpPort", ">", "1e-400"), {}}, // as text: "161" sorts before "1E-400"
        {"ZYPLocate SnmpPort nan", {}},
        {"ZYPLocate SnmpPort 0xa1", {}},
        {"ZYPLocate SnmpPort 161", port161},
    };
    // Each search result must equal its expected list exactly, in order.
    for (const auto& c : searches)
        EXPECT_EQ(names(c.request), c.names) << c.request;

    // Every set targets router A0001, and only the field part differs.
    const std::string set = "ZYPSetTARQField TESTER secret LtRouter 00000000000A0001 ";
    // Hex floats, underflow such as 1e-400 and 4.9e-324, overflow, nan, infinity and malformed
    // forms are all refused with "8 20". 0e-400 is exactly zero and is accepted, as are -1.25E+2
    // and 99.95.
    struct {
        std::string request;
        std::string replyStart;
    } sets[] = {
        {"Availability 'FLOATING' 0x1p3", "0 MRQV68001I 8 20 Value 0x1p3 is not valid"},
        {"Availability 'FLOATING' 1e-400", "0 MRQV68001I 8 20 "},
        {"Availability 'FLOATING' 4.9e-324", "0 MRQV68001I 8 20 "},
        {"Availability 'FLOATING' 1e400", "0 MRQV68001I 8 20 "},
        {"Availability 'FLOATING' nan", "0 MRQV68001I 8 20 "},
        {"Availability 'FLOATING' NAN(1)", "0 MRQV68001I 8 20 "},
        {"Availability 'FLOATING' -inf", "0 MRQV68001I 8 20 "},
        {"Availability 'FLOATING' 1.5.2", "0 MRQV68001I 8 20 "},
        {"Availability 'FLOATING' 1e", "0 MRQV68001I 8 20 "},
        {"Availability 'FLOATING' +-5", "0 MRQV68001I 8 20 "},
        {"Availability 'FLOATING' .", "0 MRQV68001I 8 20 "},
        {"SnmpPort 'INTEGER' 0xA1", "0 MRQV68001I 8 20 "},
        {"Availability 'FLOATING' 0e-400", "0 MRQV68001I 0 0 "},
        {"Availability 'FLOATING' -1.25E+2", "0 MRQV68001I 0 0 "},
        {"Availability 'FLOATING' 99.95", "0 MRQV68001I 0 0 "},
    };
    // The sets run in array order, so the last accepted value is the one that stays.
    for (const auto& c : sets) {
        std::string reply = ask(set + c.request);
        EXPECT_EQ(reply.substr(0, c.replyStart.size()), c.replyStart) << c.request << "\n" << reply;
    }
    // 99.95 was the last set to succeed, so it is the stored value.
    EXPECT_EQ(store.field("00000000000A0001", "Availability")->value, "99.95");
}

TEST_F(TarqTest, ReportShowsEveryFieldTypeAsTheReaderExpects) {
    Report r = report("00000000000A0001");
    // operator[] on the map gives an empty pair for a missing field rather than throwing.
    auto field = [&](const std::string& name) { return r.fields[name]; };
    EXPECT_EQ(field("MyID").first, "OBJECTID");
    // An OBJECTID value spans three lines: the id, the quoted name, and the class id with the
    // class name.
    EXPECT_EQ(field("MyID").second,
              "(OBJECTID) 00000000000A0001\n'RTR-BOS-01'\n(CLASSID) 000101 'LtRouter'");
    EXPECT_EQ(field("DisplayResourceName"),
              std::make_pair(std::string("CHARVAR"), std::string("'RTR-BOS-01'")));
    EXPECT_EQ(field("SnmpPort"), std::make_pair(std::string("INTEGER"), std::string("161")));
    // The seeded multi-line Notes comes back as its lines joined by newlines.
    EXPECT_EQ(field("Notes").second, "Rack 4, row B\nPatched 2026-11-02");
    EXPECT_EQ(field("Region").second,
              "(OBJECTID) 00000000000A0040\n'REGION-EAST'\n(CLASSID) 000105 'LtRegion'");
    EXPECT_EQ(field("Peers").first, "OBJECTLINKLIST");
    // A link field adds a fourth line naming the field on the other object.
    EXPECT_EQ(field("Peers").second, "(OBJECTID) 00000000000A0002\n'RTR-NYC-01'\n(CLASSID) "
                                     "000101 'LtRouter'\n(FIELDID) 'Peers'");
    EXPECT_EQ(field("Hubs").second.substr(0, 27), "(OBJECTID) 00000000000A0010");
    // An empty returned count means the report carried no truncation marker.
    EXPECT_EQ(r.returned, "");

    Report region = report("00000000000A0040");
    // MemberClasses lists one class id and name per line.
    EXPECT_EQ(region.fields["MemberClasses"].second, "000101 'LtRouter'\n000102 'LtHub'");
    EXPECT_EQ(region.fields["Members"].second.find("(FIELDID) 'MemberOf'") != std::string::npos,
              true);

    // An id of 0 with a class name asks for the class itself. Its MyID is the class id and name,
    // and Instances is an OBJECTIDLIST.
    Report cls = readReport(rest("ZYPGetTARQFields TESTER secret 0 LtRouter 15000"));
    EXPECT_EQ(cls.fields["MyID"].second, "000101 'LtRouter'");
    EXPECT_EQ(cls.fields["Instances"].first, "OBJECTIDLIST");
}

TEST_F(TarqTest, LongReportsAreCutAtTheLineLimitAndSaySo) {
    Report whole = report("00000000000A0001");
    Report cut = report("00000000000A0001", 5);
    // With a limit of 5 the marker reports 5 returned lines and a larger total.
    EXPECT_EQ(cut.returned, "5");
    EXPECT_GT(std::stoi(cut.total), 5);
    // The cut report holds fewer fields, but the first field, MyID, is whole.
    EXPECT_LT(cut.fields.size(), whole.fields.size());
    EXPECT_EQ(cut.fields["MyID"], whole.fields["MyID"]);
}

TEST_F(TarqTest, SetDeleteAndUnlinkChangeTheStore) {
    const std::string set = "ZYPSetTARQField TESTER secret LtRouter 00000000000A0001 ";
    EXPECT_EQ(ask(set + "SnmpPort 'INTEGER' 1161").substr(0, 17), "0 MRQV68001I 0 0 ");
    // The newline inside the value is kept, and the report shows it as two lines.
    EXPECT_EQ(ask(set + "Notes 'INDEXLIST R CHAR' one\ntwo").substr(0, 17), "0 MRQV68001I 0 0 ");
    // The quotes sent with the value are kept, so the report shows them too.
    EXPECT_EQ(ask(set + "Description 'CHARVAR' 'Core router, Boston'").substr(0, 17),
              "0 MRQV68001I 0 0 ");
    Report r = report("00000000000A0001");
    EXPECT_EQ(r.fields["SnmpPort"].second, "1161");
    EXPECT_EQ(r.fields["Notes"].second, "one\ntwo");
    EXPECT_EQ(r.fields["Description"].second, "'Core router, Boston'");

    const std::string unlink =
        "ZYPUnlinkTARQObj TESTER secret 00000000000A0001 Peers 00000000000A0002 Peers";
    // The first unlink succeeds and the second finds no link left, answering 8 8 8.
    EXPECT_EQ(ask(unlink).substr(0, 6), "0 0 0 ");
    EXPECT_EQ(ask(unlink).substr(0, 6), "8 8 8 ");
    // Unlinking from A0001 also empties Peers on A0002.
    EXPECT_EQ(report("00000000000A0002").fields["Peers"].second, "");

    // The trailing space after the id is accepted, and the reply names the object by its name.
    EXPECT_EQ(ask("ZYPDeleteObject 00000000000A0010 "), "0 Object HUB-BOS-3F deleted from TARQ.");
    EXPECT_EQ(ask("ZYPDeleteObject 00000000000A0010").substr(0, 2), "8 ");
    // The Hubs field that named the deleted hub is now empty.
    EXPECT_EQ(report("00000000000A0001").fields["Hubs"].second, "");
    // No object matches HUB-* any more.
    EXPECT_EQ(names("ZYPLocate DisplayResourceName HUB-*"), Names{});

    // A deleted object is named by no field of another object any more.
    EXPECT_EQ(ask("ZYPDeleteObject 00000000000A0004"), "0 Object SRV-APP-1 deleted from TARQ.");
    // A0004 left the Hosts list of A0001, and only A0020 remains.
    EXPECT_EQ(store.field("00000000000A0001", "Hosts")->value, "00000000000A0020");
    EXPECT_EQ(ask("ZYPDeleteObject 00000000000A0040").substr(0, 2), "0 ");
    // Deleting the region empties the single-id Region field that named it.
    EXPECT_EQ(store.field("00000000000A0001", "Region")->value, "");
}

// A * matches any run, including an empty one. Letters match regardless of case. The whole text
// must match, so "abc" fails against "abcd".
TEST(TarqMatchTest, WildcardsAndOperators) {
    struct {
        const char* pattern;
        const char* text;
        bool match;
    } wild[] = {
        {"*", "", true},        {"RTR-*", "rtr-bos", true}, {"*-BOS-*", "HUB-BOS-3F", true},
        {"R*R*R", "RRR", true}, {"R*R*R", "RR", false},     {"abc", "abcd", false},
        {"a**", "a", true},     {"*x", "yyyy", false},
    };
    for (const auto& w : wild)
        EXPECT_EQ(hostd::wildcardMatch(w.pattern, w.text), w.match) << w.pattern << " " << w.text;

    // Two numbers compare as numbers, so 161 > 99 holds and "10" <> "10.0" fails. Otherwise the
    // text is compared regardless of case and with the quotes around the actual value stripped. =
    // takes wildcards, and an unknown operator never holds.
    struct {
        const char* actual;
        const char* op;
        const char* wanted;
        bool holds;
    } cmp[] = {
        {"161", ">=", "161", true},     {"161", ">", "99", true},    {"abc", ">", "ABB", true},
        {"'EAST'", "=", "east", true},  {"10", "<>", "10.0", false}, {"x", "??", "x", false},
        {"'RTR-1'", "=", "RTR*", true}, {"", "<", "a", true},
    };
    for (const auto& c : cmp)
        EXPECT_EQ(hostd::compareValue(c.actual, c.op, c.wanted), c.holds)
            << c.actual << c.op << c.wanted;
    // Values are read between double quotes, reading stops at an unclosed quote, and the second
    // argument caps the count.
    EXPECT_EQ(hostd::quotedValues(R"("a" "" "b c" "unclosed)", 15),
              (std::vector<std::string>{"a", "", "b c"}));
    // A cap of 2 keeps only the first two values.
    EXPECT_EQ(hostd::quotedValues(R"("a" "" "b c")", 2), (std::vector<std::string>{"a", ""}));
}

// A text of quotes alone would be millions of empty values: the query reads the
// credentials first and then no more values than a query has.
TEST_F(TarqTest, QueryReadsNoMoreValuesThanAQueryHas) {
    // Thirteen values, which together with the two credentials make the fifteen a query has.
    const std::string query = R"("15000" "*" "*" "" "LtRouter" "" "" "=" "" "" "" "=" "")";
    // 1<<20 is 1048576 quote characters, which pair up into 524288 empty values.
    const std::string quotes(1 << 20, '"');
    // The credentials are checked before the rest is read, so bad or absent credentials answer 12.
    // One value beyond the fifteen is refused with its own message, and exactly fifteen finds the
    // three routers.
    struct {
        std::string operands;
        std::string replyStart;
    } cases[] = {
        {quotes, "12 "},
        {R"("TESTER" "wrong" )" + quotes, "12 "},
        {R"("TESTER" "secret" )" + query + " " + quotes,
         "8 The query has more than the 15 quoted values"},
        {R"("TESTER" "secret" )" + query + R"( "")", "8 The query has more than the 15"},
        {R"("TESTER" "secret" )" + query, "0 'TARQ query found:' 3 "},
    };
    for (const auto& c : cases) {
        std::string reply = ask("ZYPQuery " + c.operands);
        EXPECT_EQ(reply.substr(0, c.replyStart.size()), c.replyStart)
            << c.operands.substr(0, 80) << "\n"
            << reply.substr(0, 200);
    }
    // With a cap of 16, quotedValues stops at 16 values rather than building all 524288.
    EXPECT_EQ(hostd::quotedValues(quotes, 16).size(), 16u);
}

// The object list quotes names and display texts with single quotes, so an apostrophe in a class
// name, an object name or a display text is refused. So is an id of the form XYZ.
TEST(TarqStoreTest, RefusesNamesTheObjectListCannotCarry) {
    hostd::Store s;
    EXPECT_THROW(s.addClass({"Bad'Class", "000001"}), hostd::StoreError);
    s.addClass({"Good", "000001"});
    EXPECT_THROW(s.addObject({"XYZ", "Good", "N", "", "", "", ""}), hostd::StoreError);
    EXPECT_THROW(s.addObject({"0000000000000001", "Good", "it's", "", "", "", ""}),
                 hostd::StoreError);
    EXPECT_THROW(s.addObject({"0000000000000001", "Good", "N", "d'x", "", "", ""}),
                 hostd::StoreError);
}

} // namespace
