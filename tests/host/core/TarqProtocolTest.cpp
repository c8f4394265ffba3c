// The TARQ requests' texts and the readers of their replies, and the replies that
// koralt-hostd itself sends, read with the program's own readers.
#include "host/core/QKTarqProtocol.h"

#include "hostd/HostdAuth.h"
#include "hostd/HostdStore.h"
#include "hostd/HostdTarq.h"

#include <gtest/gtest.h>

#include <vector>

using namespace QKHost;

namespace {

// next() is called until it returns no record. That happens at the end of the list and also at the
// first broken record.
std::vector<sTarqRecord> readAll(QKObjectListReader& reader) {
    std::vector<sTarqRecord> out;
    while (std::optional<sTarqRecord> r = reader.next())
        out.push_back(*r);
    return out;
}

// Requests without a password log exactly what is sent. The query quotes user, password, count and
// wildcard, appends the last operand raw, and drops the quoted password from the log. The fields
// request sends N-U-L-L for an empty user, password or class, and 0 for an empty object id. The
// password "a b" leaves the log whole. The delete request trims its id.
TEST(TarqRequestText, PayloadsAndWhatTheLogKeeps) {
    struct Case {
        QKHostRequest request;
        const char* sent;
        const char* logged;
    } cases[] = {
        {locateRequest("DisplayResourceName", "RTR 1"), "ZYPLocate DisplayResourceName RTR 1",
         "ZYPLocate DisplayResourceName RTR 1"},
        {childrenRequest("LtRouter"), "ZYPGetChildren LtRouter", "ZYPGetChildren LtRouter"},
        {storedQueryRequest("OPER", "pw x", "15000", "*", "\"\" \"\" \"LtHub\""),
         "ZYPQuery \"OPER\" \"pw x\" \"15000\" \"*\" \"\" \"\" \"LtHub\"",
         "ZYPQuery \"OPER\" \"15000\" \"*\" \"\" \"\" \"LtHub\""},
        {fieldsRequest("", "", "00000000000A0001", "LtRouter", "200"),
         "ZYPGetTARQFields N-U-L-L N-U-L-L 00000000000A0001 N-U-L-L 200",
         "ZYPGetTARQFields N-U-L-L 00000000000A0001 N-U-L-L 200"},
        {fieldsRequest("OPER", "pw", "", "LtRouter", "200"),
         "ZYPGetTARQFields OPER pw 0 LtRouter 200", "ZYPGetTARQFields OPER 0 LtRouter 200"},
        {setFieldRequest("OPER", "a b", "N-U-L-L", "00000000000A0001", "Notes", "INDEXLIST",
                         "two words"),
         "ZYPSetTARQField OPER a b N-U-L-L 00000000000A0001 Notes 'INDEXLIST R CHAR' two words",
         "ZYPSetTARQField OPER N-U-L-L 00000000000A0001 Notes 'INDEXLIST R CHAR' two words"},
        {deleteRequest("  00000000000A0001 "), "ZYPDeleteObject 00000000000A0001",
         "ZYPDeleteObject 00000000000A0001"},
        {unlinkRequest("OPER", "", "A1", "Peers", "A2", "Peers"),
         "ZYPUnlinkTARQObj OPER N-U-L-L A1 Peers A2 Peers",
         "ZYPUnlinkTARQObj OPER A1 Peers A2 Peers"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.request.text(), c.sent);
        EXPECT_EQ(c.request.logText(), c.logged) << c.sent;
    }
}

// The query window's text: the password is its second quoted value, whatever it holds;
// counting words would leave the tail of "pw,x=1 y" in the log.
TEST(TarqRequestText, QueryHidesTheQuotedPasswordWhole) {
    // These are 15 quoted values, and the password is the second one, "pw,x=1 y".
    TsString text = "\"OPERATOR\" \"pw,x=1 y\" \"15000\" \"*\" \"RTR*\" \"\" \"\" \"\" \"\" \"=\" "
                    "\"\" \"\" \"\" \"=\" \"\"";
    ASSERT_TRUE(isWellFormedQueryText(text));
    QKHostRequest r = queryRequest(text);
    EXPECT_EQ(r.text(), TsString("ZYPQuery ") + text);
    // This file treats an indexOf result of 0 as "not found". Neither the password nor its tail "
    // y" may appear in the log.
    EXPECT_EQ(r.logText().indexOf("pw"), 0u);
    EXPECT_EQ(r.logText().indexOf(" y"), 0u);
    EXPECT_TRUE(r.logText().startsWith("ZYPQuery \"OPERATOR\" \"15000\" \"*\" \"RTR*\""));
    // A text without a password in its place reaches the log as nothing at all.
    EXPECT_EQ(queryRequest("\"OPER").logText(), "ZYPQuery ");
}

// The good text is queryValueCount "v" values separated by single blanks. The bad ones are empty,
// too short, hold an inner quote, have one value too many, use a double blank between values, or
// leave the last quote open.
TEST(TarqRequestText, QueryTextMustBeItsQuotedValues) {
    TsString good;
    for (std::size_t i = 0; i < queryValueCount; ++i)
        good += i ? " \"v\"" : "\"v\"";
    EXPECT_TRUE(isWellFormedQueryText(good));
    const char* bad[] = {
        "",
        "\"a\" \"b\"", // too few values
        // a value holding a double quote ends its quotes early
        "\"a\"b\" \"v\" \"v\" \"v\" \"v\" \"v\" \"v\" \"v\" \"v\" \"v\" \"v\" \"v\" \"v\" \"v\" "
        "\"v\"",
        // and one holding blank-quote-blank gives a value too many
        "\"a\" \"b\" \"v\" \"v\" \"v\" \"v\" \"v\" \"v\" \"v\" \"v\" \"v\" \"v\" \"v\" \"v\" \"v\" "
        "\"v\"",
        "\"v\"  \"v\" \"v\" \"v\" \"v\" \"v\" \"v\" \"v\" \"v\" \"v\" \"v\" \"v\" \"v\" \"v\" "
        "\"v\"",
        "\"v\" \"v\" \"v\" \"v\" \"v\" \"v\" \"v\" \"v\" \"v\" \"v\" \"v\" \"v\" \"v\" \"v\" \"v",
    };
    for (const char* t : bad)
        EXPECT_FALSE(isWellFormedQueryText(t)) << t;
    // A double quote cannot sit inside a quoted value, while blanks and single quotes can.
    EXPECT_TRUE(fitsInQuotes("a b 'c'"));
    EXPECT_FALSE(fitsInQuotes("a\"b"));
}

// Only the exact upper-case INDEXLIST is expanded to "INDEXLIST R CHAR". Any other type, including
// the lower-case form and "", is wrapped in single quotes as given.
TEST(TarqRequestText, SetFieldTypeText) {
    struct {
        const char* type;
        const char* sent;
    } cases[] = {{"INDEXLIST", "'INDEXLIST R CHAR'"},
                 {"CHARVAR", "'CHARVAR'"},
                 {"", "''"},
                 {"indexlist", "'indexlist'"}};
    for (auto& c : cases)
        EXPECT_EQ(setFieldTypeText(c.type), c.sent);
}

// The MRQV68001I marker is found even when text is glued to its front. The return code comes from
// the word after it, so the leading "12" is ignored. A missing reason leaves reason and rest
// empty. Without the marker, found is false and returnCode reads "0".
TEST(TarqReplies, ObjectFieldCodes) {
    struct {
        const char* reply;
        const char* rc;
        const char* reason;
        const char* rest;
        bool found;
    } cases[] = {
        {"0 MRQV68001I 0 0 TARQView display of object X", "0", "0", "TARQView display of object X",
         true},
        {"0 MRQV68001I 8 4 Object A is not in TARQ.", "8", "4", "Object A is not in TARQ.", true},
        {"12 MRQV68001I 8 12 Logon rejected", "8", "12", "Logon rejected", true},
        {"0 nothing here", "0", "", "", false},
        {"0 MRQV68001I 8", "8", "", "", true},
        {"0 xMRQV68001I 4 2 late", "4", "2", "late", true},
    };
    for (auto& c : cases) {
        sTarqCodes t = readTarqCodes(c.reply);
        EXPECT_EQ(t.returnCode, c.rc) << c.reply;
        EXPECT_EQ(t.reason, c.reason) << c.reply;
        EXPECT_EQ(t.rest, c.rest) << c.reply;
        EXPECT_EQ(t.found, c.found) << c.reply;
    }
    // The reply's first three words are the return code, the TARQ return code and the reason, and
    // everything after them is rest.
    sUnlinkReply u = splitUnlinkReply("8 8 8 Objects A and B are not linked.");
    EXPECT_EQ(u.returnCode, "8");
    EXPECT_EQ(u.tarqReturnCode, "8");
    EXPECT_EQ(u.reason, "8");
    EXPECT_EQ(u.rest, "Objects A and B are not linked.");
}

// Text before the quoted header is skipped, and the word after the header is the announced count.
// A record's id keeps its leading blank (" A2"). A quote with no blank after it stays inside the
// value. An unquoted value, or an open quote, sets malformed and ends the reading, but records
// read before it are kept. Empty text is not malformed.
TEST(ObjectListSplit, EdgeCases) {
    struct Case {
        const char* text;
        const char* header;
        const char* word;
        std::vector<std::vector<const char*>> records; // id, display, name, class, type, agg, kw
        bool malformed;
    } cases[] = {
        {"'Found:' 2 A1 'Disp one' 'N1' 'C' 'T' '' 'KW' A2 '' 'N2' 'C' 'T' 'AG' ''",
         "Found:",
         "2",
         {{"A1", "Disp one", "N1", "C", "T", "", "KW"}, {" A2", "", "N2", "C", "T", "AG", ""}},
         false},
        {"'Found:' 0", "Found:", "0", {}, false},
        {"'Found:' 0   ", "Found:", "0", {}, false},
        {"skipped 'Head er'  7 ", "Head er", "7", {}, false},
        // A display text and a name may hold a quote that no blank follows.
        {"'H' 1 A1 'it's' 'o'k' 'C' 'T' 'G' 'K'",
         "H",
         "1",
         {{"A1", "it's", "o'k", "C", "T", "G", "K"}},
         false},
        // Broken records stop the reading; the ones before stand.
        {"'H' 2 A1 'd' 'n' 'C' 'T' 'G' 'K' A2 'd' 'n' 'C' 'T'",
         "H",
         "2",
         {{"A1", "d", "n", "C", "T", "G", "K"}},
         true},
        {"'H' 1 A1 d n", "H", "1", {}, true},
        {"'H' 1 A1 'd", "H", "1", {}, true},
        {"no header at all", "", "", {}, true},
        {"", "", "", {}, false},
        {"'unclosed", "", "", {}, true},
    };
    for (const Case& c : cases) {
        QKObjectListReader reader(c.text);
        EXPECT_EQ(reader.headerText(), c.header) << c.text;
        EXPECT_EQ(reader.headerWord(), c.word) << c.text;
        auto records = readAll(reader);
        ASSERT_EQ(records.size(), c.records.size()) << c.text;
        for (std::size_t i = 0; i < records.size(); ++i) {
            const sTarqRecord& r = records[i];
            std::vector<TsString> got{r.objectId, r.displayText,  r.objectName, r.tarqClass,
                                      r.type,     r.aggChildType, r.keyword};
            for (std::size_t f = 0; f < got.size(); ++f)
                EXPECT_EQ(got[f], c.records[i][f]) << c.text << " record " << i << " field " << f;
        }
        EXPECT_EQ(reader.malformed(), c.malformed) << c.text;
    }
}

TEST(ObjectListSplit, PreparedRecordAndWhereGetChildrenPutsIt) {
    sTarqRecord r;
    r.objectId = "  A1 ";
    r.objectName = "RTR";
    // prepareRecord trims the id and fills an empty display text from the object name.
    prepareRecord(r);
    EXPECT_EQ(r.objectId, "A1");
    EXPECT_EQ(r.displayText, "RTR");
    // For koralt, a record belongs under the node only when its keyword is empty or equals the
    // statement exactly, case included. For tarqView every case shown belongs.
    const QKPersonality K = QKPersonality::koralt, T = QKPersonality::tarqView;
    struct {
        QKPersonality personality;
        const char* keyword;
        const char* statement;
        bool belongs;
    } cases[] = {{K, "", "IP_ROUTER", true},        {K, "IP_ROUTER", "IP_ROUTER", true},
                 {K, "IP_HUB", "IP_ROUTER", false}, {K, "ip_router", "IP_ROUTER", false},
                 {T, "IP_HUB", "IP_ROUTER", true},  {T, "X", "", true}};
    for (auto& c : cases)
        EXPECT_EQ(belongsUnderNode(c.personality, c.keyword, c.statement), c.belongs)
            << (c.personality == T) << " " << c.keyword;
}

// What koralt-hostd answers, read with the program's readers.
class HostdTarqReplies : public ::testing::Test {
protected:
    // The store is seeded from the examples directory under KORALT_SOURCE_DIR. tarq is declared
    // after store and users and holds them, so it is built after both.
    void SetUp() override {
        store.loadSeed(KORALT_SOURCE_DIR "/examples/hostd");
        users.add("OPERATOR", "KORALT");
    }
    // word(1) is the command and afterWord(1) the operands. A request the handler returns nothing
    // for becomes an empty text.
    TsString ask(const char* request) {
        TsString text(request);
        auto r = tarq.handle(text.word(1).str(), text.afterWord(1).str());
        return r ? TsString(r->payload) : TsString();
    }
    hostd::Store store;
    hostd::Users users;
    hostd::TarqRequests tarq{store, users};
};

// Each list request must answer "0" and yield at least one record, with a header word equal to the
// record count. After prepareRecord, every record must have a 16-character id, a name and a class.
TEST_F(HostdTarqReplies, ObjectListsReadWhole) {
    for (const char* request :
         {"ZYPGetChildren LtRouter", "ZYPLocate DisplayResourceName RTR*",
          "ZYPQuery \"OPERATOR\" \"KORALT\" \"100\" \"*\" \"*\" \"\" \"\" \"\" \"\" \"=\" \"\" "
          "\"\" \"\" \"=\" \"\""}) {
        TsString reply = ask(request);
        ASSERT_EQ(reply.word(1), "0") << request << ": " << reply;
        const TsString rest = reply.afterWord(1);
        QKObjectListReader reader(rest.view());
        auto records = readAll(reader);
        EXPECT_FALSE(reader.malformed()) << request;
        EXPECT_FALSE(records.empty()) << request;
        EXPECT_EQ(reader.headerWord(), TsString(records.size())) << request;
        for (auto& r : records) {
            prepareRecord(r);
            EXPECT_EQ(r.objectId.length(), 16u) << request;
            EXPECT_FALSE(r.objectName.isEmpty()) << request;
            EXPECT_FALSE(r.tarqClass.isEmpty()) << request;
        }
    }
}

// An id the seed store lacks, 00000000000AFFFF, gives code 8. A wrong password must yield a
// non-zero code and must not appear in the reply. The refused unlink must still fill in the TARQ
// return code and the reason.
TEST_F(HostdTarqReplies, FieldSetAndUnlinkRepliesCarryTheirCodes) {
    sTarqCodes report =
        readTarqCodes(ask("ZYPGetTARQFields OPERATOR KORALT 00000000000A0001 N-U-L-L 200"));
    EXPECT_TRUE(report.found);
    EXPECT_EQ(report.returnCode, "0");
    sTarqCodes missing =
        readTarqCodes(ask("ZYPGetTARQFields OPERATOR KORALT 00000000000AFFFF N-U-L-L 200"));
    EXPECT_EQ(missing.returnCode, "8");
    TsString set = ask("ZYPSetTARQField OPERATOR KORALT N-U-L-L 00000000000A0001 SnmpPort "
                       "'INTEGER' 162");
    EXPECT_EQ(set.word(1), "0");
    EXPECT_EQ(readTarqCodes(set).returnCode, "0");
    TsString badLogon = ask("ZYPSetTARQField OPERATOR wrong N-U-L-L 00000000000A0001 SnmpPort "
                            "'INTEGER' 162");
    EXPECT_NE(badLogon.word(1), "0");
    EXPECT_EQ(badLogon.indexOf("wrong"), 0u) << "the password is not echoed";
    sUnlinkReply none = splitUnlinkReply(
        ask("ZYPUnlinkTARQObj OPERATOR KORALT 00000000000A0001 Peers 00000000000A0050 Ends"));
    EXPECT_NE(none.returnCode, "0");
    EXPECT_FALSE(none.tarqReturnCode.isEmpty());
    EXPECT_FALSE(none.reason.isEmpty());
}

} // namespace
