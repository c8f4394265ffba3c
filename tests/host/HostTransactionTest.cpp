/*
 * Checks hostTransaction: request numbering, the log text for both directions, rollover of a long
 * log into transactionLogFile, password hiding, and the box for a transport failure. Each test
 * runs in a fresh temporary directory made current in SetUp, so the rollover file lands there.
 * TearDown restores the old directory and deletes the temporary one.
 */
#include "support/FakeHostSite.h"
#include "support/LoopbackServer.h"

#include "host/QKHostTransaction.h"
#include "host/core/QKHostProtocol.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {
// Runs each test in a fresh current directory, where the rollover writes its file.
class HostTransactionTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp fills in the XXXXXX of this writable array in place, and its result is copied
        // into dir_.
        char tmpl[] = "/tmp/koralt-tx-XXXXXX";
        dir_ = mkdtemp(tmpl);
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
    }
    void TearDown() override {
        // The old directory comes back before remove_all, so the deleted directory is no longer
        // the current one.
        std::filesystem::current_path(old_);
        std::filesystem::remove_all(dir_);
    }
    static std::string readLogFile() {
        // Read in binary so a \r or the trailing \x1A arrive byte for byte.
        std::ifstream f(transactionLogFile, std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }
    std::string dir_;
    std::filesystem::path old_;
    HostFixtureScope fx;
};
} // namespace

TEST_F(HostTransactionTest, NumbersAndLogsBothDirections) {
    LoopbackServer server(
        {{{serverFrame("0 line1\rline2")}}, {{serverFrame("0 b")}}, {{serverFrame("0 c")}}});
    // Each transaction takes the next number after lastRequestNumber(), whether it is logged or
    // not.
    const int first = lastRequestNumber() + 1;
    QKHost::sHostReply reply = hostTransaction(fx.site, "127.0.0.1", server.port(), "ZYPX a\rb", 0);
    EXPECT_EQ(reply.rc, 0);
    EXPECT_EQ(reply.text, "0 line1\rline2");
    std::string n = std::to_string(first);
    // A \r in the reply is written to the log as \r\n, while the request's \r stays as it is; the
    // reply text itself keeps its \r.
    EXPECT_EQ(fx.log.content, "\n[Sent request #" + n + "]\nZYPX a\rb\n\n[Received response #" + n +
                                  "]\n0 line1\r\nline2");
    EXPECT_EQ(fx.log.cursorLine, 6u);

    // With logging off requests are still numbered.
    fx.site.logging = false;
    // This unlogged request uses number first + 1, so the next logged one shows first + 2.
    hostTransaction(fx.site, "127.0.0.1", server.port(), "ZYPQuit", 0);
    fx.site.logging = true;
    fx.log.removeAll();
    hostTransaction(fx.site, "127.0.0.1", server.port(), "ZYPQuit", 0);
    EXPECT_EQ(fx.log.content, "\n[Sent request #" + std::to_string(first + 2) +
                                  "]\nZYPQuit\n\n[Received response #" + std::to_string(first + 2) +
                                  "]\n0 c");
    EXPECT_TRUE(fx.site.boxes.empty());
}

TEST_F(HostTransactionTest, RolloverAtTheLimit) {
    // Window length before the request block, before the reply block; request length;
    // whether the request rolls over, whether the reply does.
    struct Case {
        std::size_t beforeRequest, beforeReply, requestLength;
        bool requestRolls, replyRolls;
    };
    // The request block rolls when the window length plus the request length passes 60000: 59950 +
    // 100 rolls, 59900 + 100 does not. The reply rolls only when the window is already past 60000.
    const Case cases[] = {
        {59950, 0, 100, true, false},  // 59950 + 100 > 60000
        {59900, 0, 100, false, false}, // exactly 60000 is not past it
        {0, 60000, 100, false, false},
        {0, 60001, 100, false, true},
    };
    for (const auto& c : cases) {
        LoopbackServer server({{{serverFrame("0 ok")}}});
        // Deleting the file first lets exists() show whether this case alone rolled over.
        std::filesystem::remove(transactionLogFile);
        fx.log.removeAll();
        fx.log.addLine("earlier text");
        fx.log.scriptedLengths = {c.beforeRequest, c.beforeReply};
        TsString request(std::string(c.requestLength, 'r'));
        hostTransaction(fx.site, "127.0.0.1", server.port(), request, 0);
        bool rolled = std::filesystem::exists(transactionLogFile);
        EXPECT_EQ(rolled, c.requestRolls || c.replyRolls)
            << c.beforeRequest << "/" << c.beforeReply;
        if (c.requestRolls) {
            // On a request rollover the file holds the earlier window followed by \x1A, and the
            // window restarts with the sent block.
            EXPECT_EQ(readLogFile(), "earlier text\x1A");
            // The host's replies are for the operator's eyes only.
            EXPECT_EQ(std::filesystem::status(transactionLogFile).permissions() &
                          std::filesystem::perms::all,
                      std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
            EXPECT_EQ(fx.log.content.find("earlier"), std::string::npos);
            EXPECT_EQ(fx.log.content.rfind("\n[Sent request #", 0), 0u);
        }
        if (c.replyRolls) {
            // On a reply rollover the file also holds the request block, and the window restarts
            // with the received block.
            EXPECT_EQ(readLogFile().find("earlier text\n\n[Sent request #"), 0u);
            EXPECT_EQ(fx.log.content.rfind("\n[Received response #", 0), 0u);
        }
    }
}

// The password "pa ss" contains a space and must not appear when built by the QKHost request
// builders. An empty user leaves two spaces in the ping, a user "b b" stays whole, and an empty
// user in a put shows as N-U-L-L. Six scripts cover the five requests and the word-number call.
TEST_F(HostTransactionTest, NoLogLineHoldsThePassword) {
    const TsString pw = "pa ss";
    std::vector<LoopbackAnswer> scripts(6, LoopbackAnswer{{serverFrame("0 ok")}});
    LoopbackServer server(scripts);
    using namespace QKHost;
    const QKHostRequest requests[] = {
        pingRequest("", pw),
        pingRequest("bob", pw),
        getFileRequest("", pw, "A.B", false),
        getFileRequest("b b", pw, "DD.M", true),
        putFileRequest(QKSaveMode::collect, true, true, "", pw, "F", "SRC\r"),
    };
    for (const auto& r : requests)
        hostTransaction(fx.site, "127.0.0.1", server.port(), r);
    EXPECT_EQ(fx.log.content.find("pa"), std::string::npos) << fx.log.content;
    EXPECT_NE(fx.log.content.find("ZYPPing  \n"), std::string::npos);
    EXPECT_NE(fx.log.content.find("ZYPGetDDFile b b DD.M\n"), std::string::npos);
    EXPECT_NE(fx.log.content.find("ZYPPutXPWDDFileC N-U-L-L F SRC\r\n"), std::string::npos);

    // The word-number form leaves the request whole with 0.
    fx.log.removeAll();
    hostTransaction(fx.site, "127.0.0.1", server.port(), "ZYPGetFile bob pw X", 0);
    EXPECT_NE(fx.log.content.find("ZYPGetFile bob pw X"), std::string::npos);
}

TEST_F(HostTransactionTest, TransportFailureShowsTheMessageBox) {
    int port = closedPort();

    // A port nothing listens on gives rc -1 and one Information box titled "Visual KORALT"; the
    // reply text is "8 " followed by the box text.
    QKHost::sHostReply reply = hostTransaction(fx.site, "127.0.0.1", port, "ZYPQuit", 0);
    EXPECT_EQ(reply.rc, -1);
    ASSERT_EQ(fx.site.boxes.size(), 1u);
    EXPECT_EQ(fx.site.boxes[0].title, "Visual KORALT");
    EXPECT_EQ(fx.site.boxes[0].icon, sHostBox::Information);
    EXPECT_EQ("8 " + fx.site.boxes[0].text, reply.text);
    EXPECT_TRUE(fx.site.boxes[0].text.startsWith("Server not found at host 127.0.0.1"));

    // A truncated reply is the callers' business: no box.
    LoopbackServer server({{{"ZYPServer x 9 0 ok"}}});
    EXPECT_EQ(hostTransaction(fx.site, "127.0.0.1", server.port(), "ZYPQuit", 0).rc, 0);
    EXPECT_EQ(fx.site.boxes.size(), 1u);
}
