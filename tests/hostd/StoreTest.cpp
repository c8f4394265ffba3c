/*
 * Runs each hostd::Store test twice through a parameterized fixture, once over an in-memory store
 * and once over a file-backed store. Each test builds fresh stores with make() and seeds them
 * through loadSources, loadTarq or the add and set calls. It then checks the results through the
 * getters. The tests cover where seed errors point, how loadTarq rolls back, how deleting an
 * object reaches its fields, links and the references to it held by others, put-if-new semantics,
 * and field order. A final test opens a database whose tables were written by raw sqlite3 calls in
 * an older layout.
 */
#include "hostd/HostdStore.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// Returns the names in the order Store::fields yields them, so order tests can compare one whole
// vector.
std::vector<std::string> fieldNames(hostd::Store& s, const std::string& id) {
    std::vector<std::string> names;
    for (const auto& f : s.fields(id))
        names.push_back(f.name);
    return names;
}

// Each store test runs over the store in memory and over the file-backed store that
// koralt-hostd keeps: the two open their database differently.
class StoreTest : public ::testing::TestWithParam<bool> {
protected:
    // A fresh store of the kind under test.
    std::unique_ptr<hostd::Store> make() {
        // A false parameter gives the default-constructed store in memory, and a true one gives a
        // store over a file in the temp directory.
        if (!GetParam())
            return std::make_unique<hostd::Store>();
        // The counter gives each call its own file, store1.db then store2.db, so a test that makes
        // two stores never has them share a database.
        return std::make_unique<hostd::Store>(dir.file("store" + std::to_string(++made) + ".db"));
    }
    // Stores made here are locals of the test body, so they close before the fixture and this
    // directory are destroyed.
    TempDir dir;
    int made = 0;
};

// The name generator turns the bool into the readable suffixes InMemory and InAFile in test names.
INSTANTIATE_TEST_SUITE_P(Stores, StoreTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "InAFile" : "InMemory"; });

TEST_P(StoreTest, SeedErrorsNameFileAndLine) {
    struct {
        const char* sources;
        const char* where;
    } bad[] = {
        {"[dataset]\n", "s.txt:1"},
        {"# c\n[member NODOT]\n", "s.txt:2"},
        {"[member DD.]\n", "s.txt:1"},
        {"[folder X]\n", "s.txt:1"},
    };
    // A fresh store per case keeps a partial load from one case out of the next.
    for (const auto& b : bad) {
        auto store = make();
        hostd::Store& s = *store;
        try {
            s.loadSources(b.sources, "s.txt");
            // Reached only when loadSources did not throw, which fails the case and prints the
            // seed.
            ADD_FAILURE() << b.sources;
        } catch (const hostd::StoreError& e) {
            EXPECT_NE(std::string(e.what()).find(b.where), std::string::npos) << e.what();
        }
    }
}

TEST_P(StoreTest, SourcesKeepTheirLinesAndLookAlikeBracketsInText) {
    auto store = make();
    hostd::Store& s = *store;
    // The text before the first header belongs to nothing. A body runs verbatim up to the next
    // header, so the indented "[no]" stays inside dataset A.B. The blank line after the member
    // header is kept as a leading newline.
    s.loadSources("comment\n[dataset A.B]\nX=1,\r\n  Y='[no]'\n[member DD.M1]\n\nZ=2\n", "s");
    // The CRLF after "X=1," comes back as a plain LF, and the bracketed text is kept.
    EXPECT_EQ(*s.getDataset("A.B"), "X=1,\n  Y='[no]'\n");
    // Lowercase "dd" and "m1" find the member declared as DD.M1.
    EXPECT_EQ(*s.getMember("dd", "m1"), "\nZ=2\n");
}

TEST_P(StoreTest, TarqSeedIsAllOrNothing) {
    auto store = make();
    hostd::Store& s = *store;
    const char* good = "class\tRouter\t000101\n"
                       "object\t0000000000000001\tRouter\tR1\tRouter one\tROUTER\t\tIP_ROUTER\n"
                       "object\t0000000000000002\tRouter\tR2\t\tROUTER\t\tIP_ROUTER\n"
                       "field\t0000000000000001\tNotes\tINDEXLIST\tone\\ntwo\\\\x\n"
                       "link\t0000000000000001\tPeers\t0000000000000002\tPeers\n";
    s.loadTarq(good, "t");
    // The C++ literal one\\ntwo\\\\x holds the escapes \n and \\, and the load turns them into a
    // real newline and one backslash.
    EXPECT_EQ(s.field("0000000000000001", "Notes")->value, "one\ntwo\\x");
    // The link written from object 1 is also visible from object 2, with object 1 as its other
    // end.
    ASSERT_EQ(s.links("0000000000000002").size(), 1u);
    EXPECT_EQ(s.links("0000000000000002")[0].otherId, "0000000000000001");

    auto other = make();
    hostd::Store& t = *other;
    // The second object names a class that does not exist: nothing of the file stays.
    const char* bad = "class\tRouter\t000101\n"
                      "object\t0000000000000009\tNoClass\tR9\t\tROUTER\t\tIP_ROUTER\n";
    // The class line parsed fine before the failing object line, yet classes() is empty
    // afterwards, so the whole load was undone.
    EXPECT_THROW(t.loadTarq(bad, "t"), hostd::StoreError);
    EXPECT_TRUE(t.classes().empty());
    // A record with too few columns is refused too.
    EXPECT_THROW(t.loadTarq("object\tonly-two\n", "t"), hostd::StoreError);
}

TEST_P(StoreTest, DeletingAnObjectTakesItsFieldsAndLinks) {
    auto store = make();
    hostd::Store& s = *store;
    s.addClass({"Router", "000101"});
    s.addObject({"0000000000000001", "Router", "R1", "", "", "", ""});
    s.addObject({"0000000000000002", "Router", "R2", "", "", "", ""});
    s.setField("0000000000000001", {"Speed", "INTEGER", "10"});
    s.addLink("0000000000000001", "Peers", "0000000000000002", "Peers");
    // The first delete reports true and a second delete of the same id reports false.
    EXPECT_TRUE(s.deleteObject("0000000000000001"));
    EXPECT_FALSE(s.deleteObject("0000000000000001"));
    // The link is gone from the surviving end as well, and the deleted object has no fields left.
    EXPECT_TRUE(s.links("0000000000000002").empty());
    EXPECT_TRUE(s.fields("0000000000000001").empty());
}

TEST_P(StoreTest, DeletingAnObjectTakesItsIdOutOfTheFieldsThatNameIt) {
    auto store = make();
    hostd::Store& s = *store;
    s.addClass({"Router", "000101"});
    const std::string r1 = "0000000000000001", r2 = "0000000000000002",
                      r3 = "0000000000000003", r12 = "0000000000000012";
    for (const auto& id : {r1, r2, r3, r12})
        s.addObject({id, "Router", "R" + id.substr(14), "", "", "", ""});
    // Hosts names r2 twice, and both mentions must go.
    s.setField(r1, {"Hosts", "OBJECTIDLIST", r2 + " " + r12 + " " + r2 + " " + r3});
    s.setField(r1, {"Region", "OBJECTID", r2});
    s.setField(r1, {"PollMethod", "METHODSPEC", r2});
    s.setField(r1, {"Comment", "CHARVAR", "was " + r2});
    s.setField(r3, {"Hosts", "OBJECTIDLIST", r12});
    // The other ids keep what stood between them; a list naming the id only inside a
    // longer word is not a list that names it.
    s.setField(r3, {"Peers", "OBJECTIDLIST", " " + r1 + "  " + r2 + "\t" + r3 + "\n"});
    // Here r2 appears only glued to "x", so this value must survive unchanged.
    s.setField(r12, {"Peers", "OBJECTIDLIST", r1 + "  " + r3 + " x" + r2});
    s.setField(r12, {"Uplink", "OBJECTIDLIST", r3 + "\t" + r2 + " "});
    ASSERT_TRUE(s.deleteObject(r2));
    // The tab after r2 goes with it, while the two spaces before it stay: " r1  r2\tr3\n" becomes
    // " r1  r3\n".
    EXPECT_EQ(s.field(r3, "Peers")->value, " " + r1 + "  " + r3 + "\n");
    EXPECT_EQ(s.field(r12, "Peers")->value, r1 + "  " + r3 + " x" + r2);
    // In "r3\tr2 " the id leaves with the tab before it and the trailing space stays, giving "r3
    // ".
    EXPECT_EQ(s.field(r12, "Uplink")->value, r3 + " ");
    // "r2 r12 r2 r3" loses both r2 tokens and one space each, leaving "r12 r3".
    EXPECT_EQ(s.field(r1, "Hosts")->value, r12 + " " + r3);
    // Single-id fields of type OBJECTID and METHODSPEC are emptied, not removed.
    EXPECT_EQ(s.field(r1, "Region")->value, "");
    EXPECT_EQ(s.field(r1, "PollMethod")->value, "");
    // Text that happens to hold the id is no reference.
    EXPECT_EQ(s.field(r1, "Comment")->value, "was " + r2);
    EXPECT_EQ(s.field(r3, "Hosts")->value, r12);
    // No field of r1 was dropped by the delete, and their order is unchanged.
    EXPECT_EQ(fieldNames(s, r1),
              (std::vector<std::string>{"Hosts", "Region", "PollMethod", "Comment"}));
}

TEST_P(StoreTest, APutOfANewNameStoresOnlyWhenTheNameIsNew) {
    auto store = make();
    hostd::Store& s = *store;
    // nullopt means the content was stored. A returned string is the content already there, which
    // stays unchanged. "a.b" and "A.B" name the same dataset.
    EXPECT_EQ(s.putDatasetIfNew("a.b", "one"), std::nullopt);
    EXPECT_EQ(s.putDatasetIfNew("A.B", "two"), "one");
    EXPECT_EQ(s.getDataset("A.B"), "one");
    EXPECT_EQ(s.putMemberIfNew("dd", "m", "one"), std::nullopt);
    EXPECT_EQ(s.putMemberIfNew("DD", "M", "two"), "one");
    EXPECT_EQ(s.getMember("DD", "M"), "one");
    // An empty file exists as well.
    EXPECT_EQ(s.putDatasetIfNew("E", ""), std::nullopt);
    EXPECT_EQ(s.putDatasetIfNew("E", "x"), "");
}

TEST_P(StoreTest, FieldsKeepTheSeedFilesOrder) {
    auto store = make();
    hostd::Store& s = *store;
    s.loadTarq("class\tRouter\t000101\n"
               "object\t0000000000000001\tRouter\tR1\t\tROUTER\t\tIP_ROUTER\n"
               "field\t0000000000000001\tSnmpPort\tINTEGER\t161\n"
               "field\t0000000000000001\tPollInterval\tSMALLINT\t300\n"
               "field\t0000000000000001\tAvailability\tFLOATING\t99.95\n",
               "t");
    // Overwriting PollInterval keeps its seed position, and a new field is appended after the
    // seeded ones.
    s.setField("0000000000000001", {"PollInterval", "SMALLINT", "60"});
    s.setField("0000000000000001", {"Added", "INTEGER", "1"});
    EXPECT_EQ(fieldNames(s, "0000000000000001"),
              (std::vector<std::string>{"SnmpPort", "PollInterval", "Availability", "Added"}));
    EXPECT_EQ(s.field("0000000000000001", "PollInterval")->value, "60");
}

// Writes a database by hand whose tarq_field table has no position column and whose user_version
// is 1. It checks that Store opens it as existing. The old rows keep their insertion order, Speed
// then Area, and a newly set field follows them.
TEST(StoreFileTest, AStoreFromAnEarlierRunKeepsTheOrderItsFieldsWereStoredIn) {
    TempDir dir;
    const std::string file = dir.file("store.db");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // The tables as an earlier koralt-hostd left them, without the fields' places.
    const char* old =
        "CREATE TABLE tarq_class(name TEXT PRIMARY KEY, class_id TEXT NOT NULL UNIQUE);"
        "CREATE TABLE tarq_object(id TEXT PRIMARY KEY, class TEXT NOT NULL, name TEXT NOT NULL,"
        " display TEXT NOT NULL, type TEXT NOT NULL, agg_child_type TEXT NOT NULL,"
        " keyword TEXT NOT NULL);"
        "CREATE TABLE tarq_field(object_id TEXT NOT NULL, name TEXT NOT NULL,"
        " type TEXT NOT NULL, value TEXT NOT NULL, PRIMARY KEY(object_id, name));"
        "INSERT INTO tarq_class VALUES('Router', '000101');"
        "INSERT INTO tarq_object VALUES('0000000000000001', 'Router', 'R1', '', '', '', '');"
        "INSERT INTO tarq_field VALUES('0000000000000001', 'Speed', 'INTEGER', '10');"
        "INSERT INTO tarq_field VALUES('0000000000000001', 'Area', 'CHARVAR', 'x');"
        "PRAGMA user_version = 1;";
    // sqlite3_exec runs every statement in the string, and the ASSERT stops the test if any fails.
    ASSERT_EQ(sqlite3_exec(db, old, nullptr, nullptr, nullptr), SQLITE_OK);
    // The handle is closed before Store opens the same file.
    sqlite3_close(db);

    hostd::Store s(file);
    EXPECT_FALSE(s.isNew());
    s.setField("0000000000000001", {"Added", "INTEGER", "1"});
    EXPECT_EQ(fieldNames(s, "0000000000000001"),
              (std::vector<std::string>{"Speed", "Area", "Added"}));
}

} // namespace
