// The file, ping and stop requests end to end against the host-server emulator on a
// free loopback port, with a scripted main window.
#include "HostFakes.h"

#include "host/QKHostRequests.h"
#include "tessel/core/TsStringTable.h"

#include "hostd/HostdServer.h"

#include <gtest/gtest.h>

namespace {
const char* const programSource =
    "************************************************************************\r"
    "* Visual KORALT Output - modifications to this source will be lost.\r"
    "************************************************************************\r"
    "AGGREGATE=NEWNET,\r"
    "  TYPE=NETWORK\r"
    "VIEW=NEWVIEW,\r"
    "  DESC='New view'\r";

class HostRequestsHostdTest : public testing::Test {
protected:
    void SetUp() override {
        server_.loadData(KORALT_SOURCE_DIR "/examples/hostd");
        server_.users().add("TESTER", "secret");
        server_.start();
        fx_.site.portText = TsString(server_.port());
        fx_.site.user = "TESTER";
        fx_.site.pass = "secret";
        fx_.site.source = programSource;
        fx_.site.sourceCount = 1;
    }
    void TearDown() override { server_.stop(); }
    TsString lastStatus() {
        return fx_.site.statuses.empty() ? TsString() : fx_.site.statuses.back();
    }

    hostd::Server server_;
    HostFixtureScope fx_;
};
} // namespace

TEST_F(HostRequestsHostdTest, SaveOverAnExistingProgramFile) {
    const std::string before = *server_.store().getDataset("OPER.KORALT.VIEWS");
    // No: one request, nothing written.
    fx_.site.answers = {TsAnswers::no};
    putHostFile("OPER.KORALT.VIEWS", 0, QKSaveMode::save);
    EXPECT_EQ(lastStatus(), "Save file OPER.KORALT.VIEWS canceled.");
    EXPECT_EQ(*server_.store().getDataset("OPER.KORALT.VIEWS"), before);
    ASSERT_EQ(fx_.site.boxes.size(), 1u);
    EXPECT_EQ(fx_.site.boxes[0].text, TsStringTable::get(672));

    // Yes: the plain form overwrites.
    fx_.site.answers = {TsAnswers::yes};
    putHostFile("OPER.KORALT.VIEWS", 0, QKSaveMode::save);
    EXPECT_EQ(lastStatus(), "Save file OPER.KORALT.VIEWS finished.");
    EXPECT_EQ(*server_.store().getDataset("OPER.KORALT.VIEWS"), programSource);
    EXPECT_EQ(fx_.log.content.find("secret"), std::string::npos);
    EXPECT_NE(fx_.log.content.find("ZYPPutFileC TESTER OPER.KORALT.VIEWS"), std::string::npos);
    EXPECT_NE(fx_.log.content.find("ZYPPutFile TESTER OPER.KORALT.VIEWS"), std::string::npos);
}

TEST_F(HostRequestsHostdTest, SaveOverOtherContentsWarns) {
    server_.store().putDataset("SYS1.PARMLIB", "NOT OURS");
    fx_.site.answers = {TsAnswers::yes};
    putHostFile("SYS1.PARMLIB", 0, QKSaveMode::save);
    ASSERT_EQ(fx_.site.boxes.size(), 1u);
    EXPECT_EQ(fx_.site.boxes[0].text, TsStringTable::get(673));
    EXPECT_EQ(fx_.site.boxes[0].icon, sHostBox::Warning);
    EXPECT_EQ(*server_.store().getDataset("SYS1.PARMLIB"), programSource);
}

TEST_F(HostRequestsHostdTest, SaveAndRunAndCollections) {
    putHostFile("OPER.NEW.RUN", 0, QKSaveMode::run);
    EXPECT_EQ(lastStatus(), "Save file OPER.NEW.RUN finished.");
    EXPECT_EQ(*server_.store().getDataset("OPER.NEW.RUN"), programSource);
    putHostFile("KORALT.NEWCOLL", 1, QKSaveMode::collect);
    EXPECT_EQ(lastStatus(), "Save file KORALT.NEWCOLL finished.");
    EXPECT_EQ(*server_.store().getMember("KORALT", "NEWCOLL"), programSource);
    EXPECT_TRUE(fx_.site.boxes.empty());
    // A host answer other than 0 reaches the status line as the host worded it.
    fx_.site.source = "VIEW=ONLY\r";
    putHostFile("KORALT.VIEWONLY", 1, QKSaveMode::collect);
    EXPECT_EQ(
        lastStatus(),
        "File KORALT.VIEWONLY saved; it defines no aggregates, so no collection was created.");
    EXPECT_NE(fx_.log.content.find("ZYPPutRunFileC"), std::string::npos);
    EXPECT_NE(fx_.log.content.find("ZYPPutXPWDDFileC"), std::string::npos);
}

TEST_F(HostRequestsHostdTest, OpenAndMergeFromHost) {
    getHostFile(1, "OPER.KORALT.VIEWS", 0);
    ASSERT_EQ(fx_.site.imports.size(), 1u);
    EXPECT_EQ(fx_.site.imports[0].first.str(), *server_.store().getDataset("OPER.KORALT.VIEWS"));
    EXPECT_TRUE(fx_.site.imports[0].second);
    EXPECT_EQ(fx_.site.sourceModified, 0);

    fx_.site.merge = true;
    getHostFile(0, "WKTPARM.CORENET", 1);
    ASSERT_EQ(fx_.site.imports.size(), 2u);
    EXPECT_EQ(fx_.site.imports[1].first.str(), *server_.store().getMember("WKTPARM", "CORENET"));
    EXPECT_FALSE(fx_.site.imports[1].second);
    EXPECT_EQ(fx_.site.sourceModified, 1);
    EXPECT_EQ(lastStatus(), "Open file WKTPARM.CORENET finished.");

    getHostFile(1, "NO.SUCH.FILE", 0);
    EXPECT_EQ(fx_.site.imports.size(), 2u);
    EXPECT_TRUE(lastStatus().includes("NO.SUCH.FILE")) << lastStatus();
}

TEST_F(HostRequestsHostdTest, PingABacklevelServer) {
    server_.handler().setLevel("1.04");
    EXPECT_EQ(pingHost("127.0.0.1", server_.port(), "TESTER", "secret", QKPingLogged), 0);
    ASSERT_EQ(fx_.site.levels.size(), 1u);
    EXPECT_FLOAT_EQ(fx_.site.levels[0], 1.04f);
    ASSERT_EQ(fx_.site.boxes.size(), 1u);
    EXPECT_EQ(fx_.site.boxes[0].text, TsStringTable::get(510));
    EXPECT_EQ(fx_.log.content.find("secret"), std::string::npos);

    server_.handler().setLevel("1.05");
    EXPECT_EQ(pingHost("127.0.0.1", server_.port(), "TESTER", "secret", 0), 0);
    EXPECT_EQ(fx_.site.boxes.size(), 1u);
}

TEST_F(HostRequestsHostdTest, StopTheServer) {
    stopHostServer();
    EXPECT_TRUE(server_.waitForStop(std::chrono::milliseconds(10000)));
    EXPECT_EQ(fx_.site.statuses.front(), "Stopping host server...");
    EXPECT_EQ(fx_.site.statuses.size(), 2u);
}
