#include "hostd/HostdStore.h"

#include <gtest/gtest.h>

namespace {

TEST(StoreTest, SeedErrorsNameFileAndLine) {
    struct {
        const char* sources;
        const char* where;
    } bad[] = {
        {"[dataset]\n", "s.txt:1"},
        {"# c\n[member NODOT]\n", "s.txt:2"},
        {"[member DD.]\n", "s.txt:1"},
        {"[folder X]\n", "s.txt:1"},
    };
    for (const auto& b : bad) {
        hostd::Store s;
        try {
            s.loadSources(b.sources, "s.txt");
            ADD_FAILURE() << b.sources;
        } catch (const hostd::StoreError& e) {
            EXPECT_NE(std::string(e.what()).find(b.where), std::string::npos) << e.what();
        }
    }
}

TEST(StoreTest, SourcesKeepTheirLinesAndLookAlikeBracketsInText) {
    hostd::Store s;
    s.loadSources("comment\n[dataset A.B]\nX=1,\r\n  Y='[no]'\n[member DD.M1]\n\nZ=2\n", "s");
    EXPECT_EQ(*s.getDataset("A.B"), "X=1,\n  Y='[no]'\n");
    EXPECT_EQ(*s.getMember("dd", "m1"), "\nZ=2\n");
}

TEST(StoreTest, TarqSeedIsAllOrNothing) {
    hostd::Store s;
    const char* good = "class\tRouter\t000101\n"
                       "object\t0000000000000001\tRouter\tR1\tRouter one\tROUTER\t\tIP_ROUTER\n"
                       "object\t0000000000000002\tRouter\tR2\t\tROUTER\t\tIP_ROUTER\n"
                       "field\t0000000000000001\tNotes\tINDEXLIST\tone\\ntwo\\\\x\n"
                       "link\t0000000000000001\tPeers\t0000000000000002\tPeers\n";
    s.loadTarq(good, "t");
    EXPECT_EQ(s.field("0000000000000001", "Notes")->value, "one\ntwo\\x");
    ASSERT_EQ(s.links("0000000000000002").size(), 1u);
    EXPECT_EQ(s.links("0000000000000002")[0].otherId, "0000000000000001");

    hostd::Store t;
    // The second object names a class that does not exist: nothing of the file stays.
    const char* bad = "class\tRouter\t000101\n"
                      "object\t0000000000000009\tNoClass\tR9\t\tROUTER\t\tIP_ROUTER\n";
    EXPECT_THROW(t.loadTarq(bad, "t"), hostd::StoreError);
    EXPECT_TRUE(t.classes().empty());
    EXPECT_THROW(t.loadTarq("object\tonly-two\n", "t"), hostd::StoreError);
}

TEST(StoreTest, DeletingAnObjectTakesItsFieldsAndLinks) {
    hostd::Store s;
    s.addClass({"Router", "000101"});
    s.addObject({"0000000000000001", "Router", "R1", "", "", "", ""});
    s.addObject({"0000000000000002", "Router", "R2", "", "", "", ""});
    s.setField("0000000000000001", {"Speed", "INTEGER", "10"});
    s.addLink("0000000000000001", "Peers", "0000000000000002", "Peers");
    EXPECT_TRUE(s.deleteObject("0000000000000001"));
    EXPECT_FALSE(s.deleteObject("0000000000000001"));
    EXPECT_TRUE(s.links("0000000000000002").empty());
    EXPECT_TRUE(s.fields("0000000000000001").empty());
}

} // namespace
