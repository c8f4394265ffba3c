/*
 * Tests koralt-hostd end to end, each against a server started by ServerFixture, talking to it
 * either with raw frames from RawClient.h or through the program's own client
 * QKHost::hostExchange. The raw side checks exact wire bytes, closes and timeouts; the client side
 * checks the return code and text it makes of the same replies. Faults are set per request name on
 * the running server, so a test sets one and then makes the exchange it affects. Further groups
 * lower one limit in ServerOptions and show the server refusing, answering busy or stopping, and a
 * last one loads the sample data.
 */
#include "RawClient.h"

#include "host/core/QKHostClient.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace hostdtest;

namespace {

const std::string kPing = std::string("ZYPPing ") + kUser + " " + kPassword;

// gtest builds a new fixture for each TEST_F, so every test here gets its own server, store and
// fault settings.
class ServerTest : public ::testing::Test {
protected:
    ServerFixture f;
};

TEST_F(ServerTest, AnswersWithOneFrameAndCloses) {
    RawReply r = exchange(f.port(), kPing);
    EXPECT_TRUE(r.closed);
    // rfind with position 0 matches only at the start, so this checks that the reply begins with
    // the server's header.
    EXPECT_EQ(r.bytes.rfind("ZYPServer ", 0), 0u) << r.bytes;
    EXPECT_EQ(payloadOf(r.bytes).substr(0, 13), "0 Level 1.05 ") << r.bytes;
}

TEST_F(ServerTest, ServesTheProgramsOwnClient) {
    f.server.store().putDataset("OPER.SRC", "VIEW=V1\r");
    QKHost::sHostReply reply = QKHost::hostExchange("127.0.0.1", f.port(), kPing.c_str());
    EXPECT_EQ(reply.rc, 0);
    EXPECT_TRUE(reply.text.startsWith("0 Level 1.05")) << reply.text.str();
    reply = QKHost::hostExchange("127.0.0.1", f.port(), "ZYPGetFile TESTER secret OPER.SRC");
    EXPECT_EQ(reply.rc, 0);
    EXPECT_EQ(reply.text.str(), "0 VIEW=V1\r");
    // A request larger than one receive and one send piece arrives whole.
    std::string big(200000, 'x');
    // 200000 bytes is more than one receive and one send piece, so the request and reply each take
    // several reads and writes.
    EXPECT_EQ(QKHost::hostExchange("127.0.0.1", f.port(),
                                   ("ZYPPutFile TESTER secret BIG.FILE " + big).c_str())
                  .rc,
              0);
    EXPECT_EQ(*f.server.store().getDataset("BIG.FILE"), big);
    reply = QKHost::hostExchange("127.0.0.1", f.port(), "ZYPGetFile TESTER secret BIG.FILE");
    EXPECT_EQ(reply.rc, 0);
    EXPECT_EQ(reply.text.str(), "0 " + big);
}

// What each fault puts on the wire, for the reply "0 Level 1.05 ...".
TEST_F(ServerTest, EachFaultChangesTheWireAsNamed) {
    const std::string normal = payloadOf(exchange(f.port(), kPing).bytes);
    ASSERT_FALSE(normal.empty());

    // With the header dropped, the raw bytes equal the normal payload alone.
    f.server.faults().set("ZYPPing", *hostd::Fault::parse("noheader*1"));
    EXPECT_EQ(exchange(f.port(), kPing).bytes, normal);

    f.server.faults().set("ZYPPing", *hostd::Fault::parse("empty*1"));
    RawReply empty = exchange(f.port(), kPing);
    EXPECT_TRUE(empty.closed);
    EXPECT_EQ(empty.bytes, "");

    f.server.faults().set("ZYPPing", *hostd::Fault::parse("truncated*1"));
    std::string cut = exchange(f.port(), kPing).bytes;
    // The header still announces the full payload length but only half follows: a 40-byte payload
    // would be announced as 40 and cut after 20 bytes.
    EXPECT_EQ(cut, "ZYPServer KORALT-HOSTD " + std::to_string(normal.size()) + " " +
                       normal.substr(0, normal.size() / 2));

    f.server.faults().set("ZYPPing", *hostd::Fault::parse("nul*1"));
    std::string nul = payloadOf(exchange(f.port(), kPing).bytes);
    // A NUL is inserted after the return code, so the payload grows by one byte and the rest is
    // unchanged.
    EXPECT_EQ(nul, std::string("0 \0", 3) + normal.substr(2));

    f.server.faults().set("ZYPPing", *hostd::Fault::parse("rc:-4:Exists*1"));
    EXPECT_EQ(payloadOf(exchange(f.port(), kPing).bytes), "-4 Exists");

    // A delay changes only timing, so the payload stays normal.
    f.server.faults().set("ZYPPing", *hostd::Fault::parse("delay:50*1"));
    EXPECT_EQ(payloadOf(exchange(f.port(), kPing).bytes), normal);

    // Used up: the next ping is normal again.
    EXPECT_EQ(payloadOf(exchange(f.port(), kPing).bytes), normal);
}

TEST_F(ServerTest, ForcedReturnCodeDoesNotCarryOutTheRequest) {
    // Without a count the fault holds for every ZYPPutFile; the forced answer comes instead of the
    // work, so A.B is never stored.
    f.server.faults().set("ZYPPutFile", *hostd::Fault::parse("rc:8"));
    EXPECT_EQ(
        payloadOf(exchange(f.port(), "ZYPPutFile TESTER secret A.B VIEW=V1").bytes).substr(0, 2),
        "8 ");
    EXPECT_FALSE(f.server.store().getDataset("A.B"));
}

TEST_F(ServerTest, ClientSeesEachFaultAsAFailure) {
    // rc is what hostExchange returns and replyStart is the start of its text: an empty reply
    // gives rc 8, while a truncated or forced reply gives rc 0 with the failure in the text.
    struct {
        const char* fault;
        int rc;
        const char* replyStart;
    } cases[] = {
        {"empty", 8, "8 No data returned."},
        {"truncated", 0, "8 Host data truncated. Expected "},
        {"rc:8:Host down", 0, "8 Host down"},
        {"noheader", 0, "0 Level 1.05"},
    };
    for (const auto& c : cases) {
        // These faults carry no count, so the test relies on each set taking the place of the
        // previous ZYPPing fault before its one exchange.
        f.server.faults().set("ZYPPing", *hostd::Fault::parse(c.fault));
        QKHost::sHostReply reply = QKHost::hostExchange("127.0.0.1", f.port(), kPing.c_str());
        EXPECT_EQ(reply.rc, c.rc) << c.fault;
        EXPECT_TRUE(reply.text.startsWith(c.replyStart)) << c.fault << ": " << reply.text.str();
    }
}

TEST_F(ServerTest, HangHoldsTheConnectionUntilTheServerStops) {
    // "*" makes every request name hang.
    f.server.faults().set("*", *hostd::Fault::parse("hang"));
    RawConnection c(f.port());
    c.send(hostd::requestFrame("5.1.0.1", kPing));
    // The client's own receive time-out ends its wait; the server still holds on.
    RawReply early = c.read(100);
    EXPECT_FALSE(early.closed);
    // The stop runs on another thread while this one waits in read; the server's stop must close
    // the hung connection, so the wait ends closed and without a byte.
    std::thread stopper([&] { f.server.stop(); });
    RawReply late = c.read(10000);
    stopper.join();
    EXPECT_TRUE(late.closed);
    EXPECT_EQ(early.bytes + late.bytes, "");
}

TEST(ServerLimitsTest, RefusesOversizedRequestsWithoutReadingThem) {
    hostd::ServerOptions o;
    o.maxRequestBytes = 1000;
    ServerFixture f(o);
    RawConnection c(f.port());
    // The header alone tells the server enough; it answers before the payload comes.
    c.send("ZYPClient 5.1.0.1 5000 ");
    RawReply r = c.read();
    EXPECT_TRUE(r.closed);
    EXPECT_EQ(payloadOf(r.bytes).substr(0, 18), "8 Request refused:") << r.bytes;
    EXPECT_NE(r.bytes.find("1000 bytes"), std::string::npos);

    std::string big = "ZYPPutFile TESTER secret X.Y " + std::string(5000, 'x');
    // The same refusal seen through the client: the text starts "8 " and nothing is stored.
    QKHost::sHostReply reply = QKHost::hostExchange("127.0.0.1", f.port(), big.c_str());
    EXPECT_TRUE(reply.text.startsWith("8 ")) << reply.text.str();
    EXPECT_FALSE(f.server.store().getDataset("X.Y"));
}

TEST(ServerLimitsTest, RefusesStrangersAndSlowClients) {
    hostd::ServerOptions o;
    // A 200 ms read limit makes the unfinished and the silent connections below end quickly.
    o.readTimeoutMs = 200;
    ServerFixture f(o);
    {
        RawConnection c(f.port());
        c.send("GET / HTTP/1.0\r\n\r\n");
        EXPECT_NE(payloadOf(c.read().bytes).find("not a ZYPClient request"), std::string::npos);
    }
    {
        RawConnection c(f.port());
        // The header announces 50 bytes but only the 7 of "ZYPPing" follow.
        c.send("ZYPClient 5.1.0.1 50 ZYPPing"); // never finishes its request
        RawReply r = c.read();
        EXPECT_TRUE(r.closed);
        EXPECT_NE(payloadOf(r.bytes).find("8 Request not received completely"), std::string::npos)
            << r.bytes;
    }
    {
        RawConnection c(f.port()); // says nothing at all
        EXPECT_TRUE(c.read().closed);
    }
    // After all three, a normal client is still served.
    EXPECT_EQ(payloadOf(exchange(f.port(), kPing).bytes).substr(0, 2), "0 ");
}

TEST(ServerLimitsTest, AnswersBusyBeyondTheConnectionLimit) {
    hostd::ServerOptions o;
    o.maxConnections = 1;
    ServerFixture f(o);
    // The one hanging request takes the single place, so the next connection is over the limit.
    f.server.faults().set("*", *hostd::Fault::parse("hang*1"));
    RawConnection hanging(f.port());
    hanging.send(hostd::requestFrame("5.1.0.1", kPing));
    // Wait (bounded) until the server has taken the first connection.
    for (int i = 0; i < 500 && f.server.connectionsAccepted() < 1; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    RawReply r = exchange(f.port(), kPing);
    EXPECT_EQ(payloadOf(r.bytes), "8 Host server busy: too many connections.");
    // A large request that the server does not read: its unread bytes must not turn the
    // answer into a reset.
    RawConnection big(f.port());
    // A 1 MiB payload the server never reads; the test expects a clean close with the busy
    // payload.
    big.send(hostd::requestFrame("5.1.0.1",
                                 "ZYPPutFile TESTER secret A.B " + std::string(1 << 20, 'x')));
    RawReply b = big.read();
    EXPECT_TRUE(b.closed);
    EXPECT_EQ(payloadOf(b.bytes), "8 Host server busy: too many connections.");
    f.server.stop();
}

TEST(ServerLimitsTest, QuitStopsTheServer) {
    ServerFixture f;
    // A wait of zero reports false while the server runs; after ZYPQuit it must report true within
    // 10 s.
    EXPECT_FALSE(f.server.waitForStop(std::chrono::milliseconds(0)));
    EXPECT_EQ(payloadOf(exchange(f.port(), "ZYPQuit").bytes), "0 Host server stopping.");
    EXPECT_TRUE(f.server.waitForStop(std::chrono::milliseconds(10000)));
    f.server.stop();
    // After the stop, a new connection to the same port must fail.
    RawConnection c(f.port());
    EXPECT_FALSE(c.connected());
}

TEST(ServerLimitsTest, ConcurrentClientsEachGetTheirOwnAnswers) {
    ServerFixture f;
    constexpr int kClients = 8, kRounds = 20;
    std::atomic<int> good{0};
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c)
        clients.emplace_back([&, c] {
            for (int i = 0; i < kRounds; ++i) {
                // Names are unique per client and round, e.g. client 3, round 7 gives C3.F7
                // holding VIEW=V3007, so any reply meant for another request shows as a mismatch.
                std::string name = "C" + std::to_string(c) + ".F" + std::to_string(i);
                std::string text = "VIEW=V" + std::to_string(c * 1000 + i);
                QKHost::hostExchange("127.0.0.1", f.port(),
                                     ("ZYPPutFile TESTER secret " + name + " " + text).c_str());
                QKHost::sHostReply reply = QKHost::hostExchange(
                    "127.0.0.1", f.port(), ("ZYPGetFile TESTER secret " + name).c_str());
                if (reply.text.str() == "0 " + text)
                    ++good;
                else
                    ADD_FAILURE() << name << ": " << reply.text.str();
            }
        });
    for (auto& t : clients)
        t.join();
    // Every one of the 8 × 20 = 160 rounds must have read back its own text.
    EXPECT_EQ(good, kClients * kRounds);
}

TEST(ServerSeedTest, SampleDataLoadsAndTheSampleUserLogsOn) {
    hostd::Server s;
    s.loadData(KORALT_SOURCE_DIR "/examples/hostd");
    s.start();
    RawReply r = exchange(s.port(), "ZYPGetFile OPERATOR KORALT OPER.KORALT.VIEWS");
    std::string text = payloadOf(r.bytes);
    EXPECT_EQ(text.substr(0, 2), "0 ") << text;
    EXPECT_TRUE(hostd::isProgramSource(text.substr(2)));
    // The sample data decides these codes: -4 for WKTPARM.CORENET, -8 for WKTPARM.HANDMADE and for
    // SYS1.PARMLIB.
    EXPECT_EQ(
        payloadOf(exchange(s.port(), "ZYPPutDDFileC OPERATOR KORALT WKTPARM.CORENET X=1").bytes)
            .substr(0, 3),
        "-4 ");
    EXPECT_EQ(
        payloadOf(exchange(s.port(), "ZYPPutDDFileC OPERATOR KORALT WKTPARM.HANDMADE X=1").bytes)
            .substr(0, 3),
        "-8 ");
    EXPECT_EQ(payloadOf(exchange(s.port(), "ZYPPutFileC OPERATOR KORALT SYS1.PARMLIB X=1").bytes)
                  .substr(0, 3),
              "-8 ");
}

} // namespace
