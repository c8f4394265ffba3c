// The program's report parser reading what koralt-hostd itself sends for show fields.
#include "hostd/HostdAuth.h"
#include "hostd/HostdRequests.h"
#include "tarq/core/QKFieldReport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// A flattened copy of one parsed row; each item is joined as text|class|field id|object id, so an
// empty part shows as two bars side by side.
struct Row {
    std::string type;
    int code = -1;
    std::string value;
    std::vector<std::string> items; // text|class|field id|object id
};

// Builds a store whose object x holds one field of each stored type, plus two routers' and one
// region's objects and three links, and a handler that answers requests against it for user
// TESTER.
class FieldReportHostdTest : public ::testing::Test {
protected:
    FieldReportHostdTest() {
        users.add("TESTER", "secret");
        store.addClass({"LtRouter", "000101"});
        store.addClass({"LtRegion", "000105"});
        store.addObject({x, "LtRouter", "RTR-X", "", "", "", ""});
        store.addObject({y, "LtRouter", "RTR-Y", "", "", "", ""});
        store.addObject({z, "LtRegion", "EAST", "", "", "", ""});
        struct {
            const char* name;
            const char* type;
            std::string value;
        } fields[] = {
            {"Anon", "ANONYMOUSVAR", "anything"},
            {"Community", "BERVAR", "04067075626C6963"},
            {"Description", "CHARVAR", "'Core router, Boston'"},
            {"Availability", "FLOATING", "99.95"},
            {"Notes", "INDEXLIST", "Rack 4\nRow B"},
            {"SnmpPort", "INTEGER", "161"},
            {"PollInterval", "SMALLINT", "300"},
            {"Short", "SHORTNAME", "'RX'"},
            {"Region", "OBJECTID", z},
            {"Neighbours", "OBJECTIDLIST", y + " " + z},
            {"Method", "METHODSPEC", y},
            {"Classes", "CLASSIDLIST", "000101 000105"},
            {"Homeclass", "CLASSID", "000105"},
            {"Stamp", "TIMESTAMP", "2026-12-14"},
            {"Peers", "OBJECTLINKLIST", ""},
            {"Uplink", "OBJECTLINK", ""},
            {"Spare", "OBJECTLINKLIST", ""},
        };
        // Every field above goes on x; y and z only get the link-list fields at the far ends of
        // the links.
        for (const auto& f : fields)
            store.setField(x, {f.name, f.type, f.value});
        store.setField(y, {"Peers", "OBJECTLINKLIST", ""});
        store.setField(z, {"Members", "OBJECTLINKLIST", ""});
        // Each link names the field at the far end, so x's Peers items read "Peers" for y and
        // "Members" for z in their field-id part.
        store.addLink(x, "Peers", y, "Peers");
        store.addLink(x, "Peers", z, "Members");
        store.addLink(x, "Uplink", y, "Peers");
    }

    // Asks for x's fields, with maxLines as the line limit, and requires a reply that starts with
    // return code 0 before stripping it.
    std::string reply(int maxLines) {
        std::string r = handler
                            .handle("ZYPGetTARQFields TESTER secret " + x + " N-U-L-L " +
                                    std::to_string(maxLines))
                            .payload;
        EXPECT_EQ(r.substr(0, 2), "0 ") << r;
        return r.substr(2); // the show-fields job hands over the reply after its first word
    }

    // Walks the parser's linked rows into a map keyed by field name, handing back the report's
    // total and returned line counts through the two out-parameters.
    std::map<std::string, Row> parse(const std::string& report, TsString& total,
                                     TsString& returned) {
        std::map<std::string, Row> out;
        sFieldReport parsed = parseFieldReport(TsString(report));
        sFieldRow* rows = parsed.rows;
        total = parsed.totalLines;
        returned = parsed.returnedLines;
        for (sFieldRow* r = rows; r; r = r->next) {
            Row row{r->typeKeyword.str(), r->typeCode, r->value.str(), {}};
            for (sItemCell* c = r->items; c; c = c->next)
                row.items.push_back(c->item.text.str() + "|" + c->item.tarqClass.str() + "|" +
                                    c->item.fieldId.str() + "|" + c->item.objectId.str());
            // A field name must not appear twice in one report.
            EXPECT_EQ(out.count(r->name.str()), 0u) << r->name;
            out[r->name.str()] = row;
        }
        // The map holds only std::string copies, so the parsed rows can be freed before returning.
        freeFieldRows(rows);
        return out;
    }

    const std::string x = "00000000000B0001", y = "00000000000B0002", z = "00000000000B0003";
    hostd::Store store;
    hostd::Users users;
    hostd::FaultTable faults;
    // The handler works on this fixture's own store, users and faults, with default options.
    hostd::RequestHandler handler{store, users, faults, {}};
};

// With a limit of 15000 the report is whole, so neither line count is filled in. The 17 stored
// fields come back along with MyClass, MyID and MyName, 20 rows in all; quotes around CHARVAR and
// SHORTNAME values are gone, and a link list with no links, like Spare, reads as a reference
// without items.
TEST_F(FieldReportHostdTest, EveryTypeReadsBackAsStored) {
    TsString total, returned;
    auto rows = parse(reply(15000), total, returned);
    EXPECT_EQ(returned, "");
    EXPECT_EQ(total, "");
    const std::string routerY = "RTR-Y|LtRouter||" + y, regionZ = "EAST|LtRegion||" + z;
    struct {
        const char* name;
        int code;
        std::string value;
        std::vector<std::string> items;
    } expected[] = {
        {"Anon", fieldAnonymousVar, "anything", {}},
        {"Availability", fieldFloating, "99.95", {}},
        {"Classes",
         fieldClassIdList,
         "000101 'LtRouter'\n000105 'LtRegion'",
         {"LtRouter|LtRouter||", "LtRegion|LtRegion||"}},
        {"Community", fieldBerVar, "04067075626C6963", {}},
        {"Description", fieldCharVar, "Core router, Boston", {}},
        {"Homeclass", fieldClassId, "000105 'LtRegion'", {"LtRegion|LtRegion||"}},
        {"Method", fieldMethodSpec, "", {routerY}},
        {"MyClass", fieldClassId, "000101 'LtRouter'", {"LtRouter|LtRouter||"}},
        {"MyID", fieldOther, "(OBJECTID) " + x + "\n'RTR-X'\n(CLASSID) 000101 'LtRouter'", {}},
        {"MyName", fieldObjectName, "RTR-X", {}},
        {"Neighbours", fieldObjectIdList, "", {routerY, regionZ}},
        {"Notes", fieldIndexList, "Rack 4\nRow B", {}},
        {"Peers",
         fieldObjectLinkList,
         "",
         {"RTR-Y|LtRouter|Peers|" + y, "EAST|LtRegion|Members|" + z}},
        {"PollInterval", fieldSmallInt, "300", {}},
        {"Region", fieldObjectId, "", {regionZ}},
        {"Short", fieldShortName, "RX", {}},
        {"SnmpPort", fieldInteger, "161", {}},
        {"Spare", fieldReferenceWithoutItems, "", {}},
        {"Stamp", fieldOther, "2026-12-14", {}},
        {"Uplink", fieldObjectLink, "", {"RTR-Y|LtRouter|Peers|" + y}},
    };
    EXPECT_EQ(rows.size(), std::size(expected));
    for (const auto& e : expected) {
        ASSERT_TRUE(rows.count(e.name)) << e.name;
        const Row& r = rows[e.name];
        EXPECT_EQ(r.code, e.code) << e.name;
        // A row that carries items is judged by its items alone, so its value text is not
        // compared.
        if (e.items.empty()) {
            EXPECT_EQ(r.value, e.value) << e.name;
        }
        EXPECT_EQ(r.items, e.items) << e.name;
    }
}

// A limit below the full line count cuts the report: the returned count equals the limit, the
// total exceeds it, and fewer rows come back.
TEST_F(FieldReportHostdTest, TruncatedReportKeepsTheRowsItHasAndSaysHowMany) {
    TsString wholeTotal, wholeReturned;
    auto whole = parse(reply(15000), wholeTotal, wholeReturned);
    for (int limit : {1, 4, 9, 30}) {
        TsString total, returned;
        auto cut = parse(reply(limit), total, returned);
        EXPECT_EQ(returned, TsString(limit)) << limit;
        EXPECT_GT(total.asInt(), limit);
        EXPECT_LT(cut.size(), whole.size()) << limit;
        // Every field the cut report holds whole reads as in the whole report; the last one
        // may have lost value lines.
        for (const auto& [name, row] : cut)
            EXPECT_EQ(row.type, whole[name].type) << name;
    }
}

} // namespace
