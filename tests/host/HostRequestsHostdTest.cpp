// The file, ping and stop requests end to end against the host-server emulator on a
// free loopback port, with a scripted main window.
#include "support/FakeHostSite.h"

#include "host/QKHostRequests.h"
#include "model/core/QKIds.h"
#include "model/core/QKTextIds.h"
#include "tessel/core/TsStringTable.h"

#include "support/SampleHost.h"

#include <gtest/gtest.h>

namespace {
// The text every save writes, starting with a generated header; the tests compare the host's
// stored copy with it to show the whole text arrived.
const char* const programSource =
    "************************************************************************\r"
    "* Visual KORALT Output - modifications to this source will be lost.\r"
    "************************************************************************\r"
    "AGGREGATE=NEWNET,\r"
    "  TYPE=NETWORK\r"
    "VIEW=NEWVIEW,\r"
    "  DESC='New view'\r";

// Each test points the site at its own SampleHost's port, with the sample user and password, and
// marks programSource as generated.
class HostRequestsHostdTest : public testing::Test {
protected:
    void SetUp() override {
        fx_.site.portText = host_.portText();
        fx_.site.user = SampleHost::user;
        fx_.site.pass = SampleHost::password;
        fx_.site.source = programSource;
        fx_.site.generated = true;
    }
    TsString lastStatus() {
        return fx_.site.statuses.empty() ? TsString() : fx_.site.statuses.back();
    }

    SampleHost host_; // its own: the tests save files and stop it
    HostFixtureScope fx_;
};
} // namespace

// Saving over a file that holds an earlier program shows one box with textHostFileIsSource. On yes
// a second, plain ZYPPutFile request overwrites it. Both request words reach the log, but the
// password never does.
TEST_F(HostRequestsHostdTest, SaveOverAnExistingProgramFile) {
    const std::string before = *host_.store().getDataset("OPER.KORALT.VIEWS");
    // No: one request, nothing written.
    fx_.site.answers = {TsAnswer::no};
    putHostFile(fx_.site, "OPER.KORALT.VIEWS", false, QKSaveMode::save);
    EXPECT_EQ(lastStatus(), "Save file OPER.KORALT.VIEWS canceled.");
    EXPECT_EQ(*host_.store().getDataset("OPER.KORALT.VIEWS"), before);
    ASSERT_EQ(fx_.site.boxes.size(), 1u);
    EXPECT_EQ(fx_.site.boxes[0].text, TsStringTable::get(textHostFileIsSource));

    // Yes: the plain form overwrites.
    fx_.site.answers = {TsAnswer::yes};
    putHostFile(fx_.site, "OPER.KORALT.VIEWS", false, QKSaveMode::save);
    EXPECT_EQ(lastStatus(), "Save file OPER.KORALT.VIEWS finished.");
    EXPECT_EQ(*host_.store().getDataset("OPER.KORALT.VIEWS"), programSource);
    EXPECT_EQ(fx_.log.content.find(SampleHost::password), std::string::npos);
    EXPECT_NE(fx_.log.content.find("ZYPPutFileC TESTER OPER.KORALT.VIEWS"), std::string::npos);
    EXPECT_NE(fx_.log.content.find("ZYPPutFile TESTER OPER.KORALT.VIEWS"), std::string::npos);
}

// Contents the host does not recognise bring the other-contents text with a warning icon; a yes
// still overwrites them.
TEST_F(HostRequestsHostdTest, SaveOverOtherContentsWarns) {
    host_.store().putDataset("SYS1.PARMLIB", "NOT OURS");
    fx_.site.answers = {TsAnswer::yes};
    putHostFile(fx_.site, "SYS1.PARMLIB", false, QKSaveMode::save);
    ASSERT_EQ(fx_.site.boxes.size(), 1u);
    EXPECT_EQ(fx_.site.boxes[0].text, TsStringTable::get(textHostFileIsOther));
    EXPECT_EQ(fx_.site.boxes[0].icon, sHostBox::Warning);
    EXPECT_EQ(*host_.store().getDataset("SYS1.PARMLIB"), programSource);
}

// Run mode writes a dataset, and collect mode with the DD flag writes member NEWCOLL of library
// KORALT. Neither target exists yet, so no box is shown.
TEST_F(HostRequestsHostdTest, SaveAndRunAndCollections) {
    putHostFile(fx_.site, "OPER.NEW.RUN", false, QKSaveMode::run);
    EXPECT_EQ(lastStatus(), "Save file OPER.NEW.RUN finished.");
    EXPECT_EQ(*host_.store().getDataset("OPER.NEW.RUN"), programSource);
    putHostFile(fx_.site, "KORALT.NEWCOLL", true, QKSaveMode::collect);
    EXPECT_EQ(lastStatus(), "Save file KORALT.NEWCOLL finished.");
    EXPECT_EQ(*host_.store().getMember("KORALT", "NEWCOLL"), programSource);
    EXPECT_TRUE(fx_.site.boxes.empty());
    // A host answer other than 0 reaches the status line as the host worded it.
    fx_.site.source = "VIEW=ONLY\r";
    putHostFile(fx_.site, "KORALT.VIEWONLY", true, QKSaveMode::collect);
    EXPECT_EQ(
        lastStatus(),
        "File KORALT.VIEWONLY saved; it defines no aggregates, so no collection was created.");
    EXPECT_NE(fx_.log.content.find("ZYPPutRunFileC"), std::string::npos);
    EXPECT_NE(fx_.log.content.find("ZYPPutXPWDDFileC"), std::string::npos);
}

// An open (clear true) imports the whole dataset with the clear flag set and leaves sourceModified
// at 0. A merge through the DD form imports the member with the flag cleared and sets
// sourceModified to 1. A missing file imports nothing and names the file in the status.
TEST_F(HostRequestsHostdTest, OpenAndMergeFromHost) {
    getHostFile(fx_.site, true, "OPER.KORALT.VIEWS", false);
    ASSERT_EQ(fx_.site.imports.size(), 1u);
    EXPECT_EQ(fx_.site.imports[0].first.str(), *host_.store().getDataset("OPER.KORALT.VIEWS"));
    EXPECT_TRUE(fx_.site.imports[0].second);
    EXPECT_EQ(fx_.site.sourceModified, 0);

    fx_.site.merge = true;
    getHostFile(fx_.site, false, "WKTPARM.CORENET", true);
    ASSERT_EQ(fx_.site.imports.size(), 2u);
    EXPECT_EQ(fx_.site.imports[1].first.str(), *host_.store().getMember("WKTPARM", "CORENET"));
    EXPECT_FALSE(fx_.site.imports[1].second);
    EXPECT_EQ(fx_.site.sourceModified, 1);
    EXPECT_EQ(lastStatus(), "Open file WKTPARM.CORENET finished.");

    getHostFile(fx_.site, true, "NO.SUCH.FILE", false);
    EXPECT_EQ(fx_.site.imports.size(), 2u);
    EXPECT_TRUE(lastStatus().includes("NO.SUCH.FILE")) << lastStatus();
}

// A level of 1.04 is recorded and brings the backlevel box; 1.05 adds no second box. The logged
// ping still keeps the password out of the log.
TEST_F(HostRequestsHostdTest, PingABacklevelServer) {
    host_.server().handler().setLevel("1.04");
    EXPECT_EQ(pingHost(fx_.site, "127.0.0.1", host_.port(), SampleHost::user, SampleHost::password,
                       QKPingLogged),
              0);
    ASSERT_EQ(fx_.site.levels.size(), 1u);
    EXPECT_FLOAT_EQ(fx_.site.levels[0], 1.04f);
    ASSERT_EQ(fx_.site.boxes.size(), 1u);
    EXPECT_EQ(fx_.site.boxes[0].text, TsStringTable::get(textServerBacklevel));
    EXPECT_EQ(fx_.log.content.find(SampleHost::password), std::string::npos);

    host_.server().handler().setLevel("1.05");
    EXPECT_EQ(
        pingHost(fx_.site, "127.0.0.1", host_.port(), SampleHost::user, SampleHost::password, 0),
        0);
    EXPECT_EQ(fx_.site.boxes.size(), 1u);
}

// The emulator stops within ten seconds, and exactly two statuses appear, the first being the
// stopping message.
TEST_F(HostRequestsHostdTest, StopTheServer) {
    stopHostServer(fx_.site);
    EXPECT_TRUE(host_.server().waitForStop(std::chrono::milliseconds(10000)));
    EXPECT_EQ(fx_.site.statuses.front(), "Stopping host server...");
    EXPECT_EQ(fx_.site.statuses.size(), 2u);
}
