// The client against the host-server emulator: every way the emulator can misbehave on
// purpose must end in the client's documented reply and return value.
#include "host/core/QKHostClient.h"
#include "host/core/QKHostProtocol.h"

#include "hostd/HostdServer.h"

#include <gtest/gtest.h>

using namespace QKHost;

namespace {
// Each test gets a fresh emulator with one user, TESTER with password secret. The client's
// settings are process-wide, so SetUp saves them and TearDown writes them back before the server
// stops. The fault cases change the receive time-out, and without the restore that change would
// carry into later tests.
class HostClientHostdTest : public testing::Test {
protected:
    void SetUp() override {
        server_.users().add("TESTER", "secret");
        server_.start();
        saved_ = hostClientSettings();
    }
    void TearDown() override {
        setHostClientSettings(saved_);
        server_.stop();
    }
    // Each call is one whole hostExchange on loopback, to the port the running emulator reports,
    // so no connection is shared between calls.
    sHostReply exchange(const TsString& request) {
        return hostExchange("127.0.0.1", server_.port(), request);
    }
    hostd::Server server_;
    sHostClientSettings saved_;
};
} // namespace

// The return value and the code at the head of the reply text are separate. A truncated reply
// comes back with rc 0 but text "8 …", and a forced "12 forced" also has rc 0. Only the empty and
// hang faults make the return value itself 8.
TEST_F(HostClientHostdTest, FaultsEndInTheDocumentedReplies) {
    struct Case {
        const char* fault;
        bool exact;
        std::string reply;
        int rc;
    };
    const Case cases[] = {
        {nullptr, false, "0 Level 1.05 ", 0},
        {"noheader", false, "0 Level 1.05 ", 0},
        {"truncated", false, "8 Host data truncated. Expected ", 0},
        {"empty", true, "8 No data returned.", 8},
        {"hang", true, "8 The host sent nothing for 1 seconds; the request was abandoned.", 8},
        {"rc:12:forced", true, "12 forced", 0},
        {"delay:50", false, "0 Level 1.05 ", 0},
    };
    for (const auto& c : cases) {
        // Short enough for the hang to end the test soon, long enough for a busy machine.
        sHostClientSettings s = saved_;
        // A 300 ms time-out is reported as "1 seconds" in the expected hang text, so the message
        // does not carry the milliseconds.
        s.receiveTimeoutMs = c.fault && std::string(c.fault) == "hang" ? 300 : 20000;
        setHostClientSettings(s);
        // Faults are cleared on every pass, so a fault from the previous case cannot stay set on
        // ZYPPing. This also lets the nullptr case run with no fault at all.
        server_.faults().clearAll();
        if (c.fault)
            server_.faults().set("ZYPPing", *hostd::Fault::parse(c.fault));
        sHostReply reply = exchange("ZYPPing TESTER secret");
        EXPECT_EQ(reply.rc, c.rc) << (c.fault ? c.fault : "none");
        if (c.exact) {
            EXPECT_EQ(reply.text.str(), c.reply) << c.fault;
        } else {
            // rfind(prefix, 0) can only match at position 0, so a result of 0 means the reply
            // starts with the expected text.
            EXPECT_EQ(reply.text.str().rfind(c.reply, 0), 0u)
                << (c.fault ? c.fault : "none") << ": " << reply.text;
        }
    }
}

// The fault-free exchange runs first so its reply length can serve as the base of the count the
// truncation message must report.
TEST_F(HostClientHostdTest, NulByteInTheReplyIsReportedAsTruncated) {
    sHostReply whole = exchange("ZYPPing TESTER secret");
    ASSERT_EQ(whole.rc, 0);
    server_.faults().set("ZYPPing", *hostd::Fault::parse("nul"));
    sHostReply reply = exchange("ZYPPing TESTER secret");
    EXPECT_EQ(reply.rc, 0);
    // The zero byte stands behind "0 ", one more than the reply without it.
    const std::string expected = "8 Host data truncated. Expected " +
                                 std::to_string(whole.text.size() + 1) + " bytes; received ";
    EXPECT_EQ(reply.text.str().rfind(expected, 0), 0u) << reply.text;
    // The zero byte sent by the emulator must not survive into the reply text the client hands
    // back.
    EXPECT_EQ(reply.text.str().find('\0'), std::string::npos);
}

TEST_F(HostClientHostdTest, LargeFileRoundTrip) {
    // More than one send piece out and many receives back.
    std::string text;
    // This builds at least 200000 bytes of CR-ended statements, several times the 65000-byte send
    // piece.
    for (int i = 0; text.size() < 200000; ++i)
        text += "VIEW=V" + std::to_string(i) + ",\r  DESC='line " + std::to_string(i) + "'\r";
    sHostReply reply = exchange(putFileRequest(QKSaveMode::save, false, false, "TESTER", "secret",
                                               "BIG.FILE", TsString(text))
                                    .text());
    EXPECT_EQ(reply.rc, 0);
    // rc only reports the transport. The host's own verdict is the first word of the text, which
    // splitReturnCode takes out.
    EXPECT_EQ(splitReturnCode(reply.text).code, "0") << reply.text;
    reply = exchange(getFileRequest("TESTER", "secret", "BIG.FILE", false).text());
    EXPECT_EQ(reply.rc, 0);
    // The stored file must come back byte for byte, behind the "0 " code.
    EXPECT_EQ(reply.text.str(), "0 " + text);
}

// Sixteen threads each run their own exchange against the one emulator at the same time. The
// atomic counter tallies the replies with rc 0 and host code "0", and all sixteen must succeed.
TEST_F(HostClientHostdTest, ConcurrentExchanges) {
    std::vector<std::thread> threads;
    std::atomic<int> good{0};
    for (int i = 0; i < 16; ++i)
        threads.emplace_back([&] {
            sHostReply reply = exchange("ZYPPing TESTER secret");
            if (reply.rc == 0 && splitReturnCode(reply.text).code == "0")
                ++good;
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(good.load(), 16);
}
