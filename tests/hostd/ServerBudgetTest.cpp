// koralt-hostd's shared limits against clients that take much and give little back:
// replies nobody reads, headers that announce much and send nothing, one user's crowd of
// connections. Each time the budget holds and someone else is still served.
#include "RawClient.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

using namespace hostdtest;

namespace {

const std::string kPing = std::string("ZYPPing ") + kUser + " " + kPassword;
const std::string kBusy = "8 Host server busy: too many replies are waiting for their clients";

// Waits (bounded) until cond holds; whether it did.
template <class Cond> bool eventually(Cond cond, int waitMs = 20000) {
    for (int waited = 0; waited < waitMs; waited += 10) {
        if (cond())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return cond();
}

TEST(ServerBudgetTest, RepliesNobodyTakesHoldNoMoreThanTheReplyBudget) {
    constexpr std::size_t kFile = 16u << 20, kBudget = 40u << 20;
    constexpr int kReaders = 6;
    hostd::ServerOptions o;
    o.maxHeldReplyBytes = kBudget;
    // The readers are read one after another below; on a slow machine the last would
    // otherwise find its reply cut at the write deadline, which is not what is tested.
    o.writeTimeoutMs = 300000;
    ServerFixture f(o);
    f.server.store().putDataset("BIG.FILE", std::string(kFile, 'x'));
    // Clients that ask for the file and do not read: the kernel takes a few megabytes of
    // each reply, the rest waits in the server.
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < kReaders; ++i) {
        slow.push_back(std::make_unique<RawConnection>(f.port()));
        slow.back()->send(hostd::requestFrame("5.1.0.1", "ZYPGetFile TESTER secret BIG.FILE"));
    }
    // Generous: six 16 MiB replies take a while to build under the thread sanitizer.
    for (auto& c : slow)
        ASSERT_TRUE(c->readable(120000)) << "a reply was never begun";
    // Every reply has begun: what the server holds is what it will hold until the readers
    // read or their time runs out. The busy answers are short and go out regardless.
    EXPECT_LE(f.server.replyBytesHeld(), kBudget + kReaders * 200);
    EXPECT_GT(f.server.replyBytesHeld(), kFile);
    EXPECT_EQ(payloadOf(exchange(f.port(), kPing).bytes).substr(0, 2), "0 ");
    // Each reader gets a whole frame the client reads: the file, or the busy answer.
    int files = 0;
    for (auto& c : slow) {
        std::string reply = payloadOf(c->read(120000).bytes);
        if (reply.size() == kFile + 2 && reply.substr(0, 2) == "0 ")
            ++files;
        else
            EXPECT_EQ(reply.substr(0, kBusy.size()), kBusy) << reply.substr(0, 100);
    }
    EXPECT_GE(files, 1);
    EXPECT_LE(static_cast<std::size_t>(files), kBudget / kFile);
    EXPECT_TRUE(eventually([&] { return f.server.replyBytesHeld() == 0; }));
}

TEST(ServerBudgetTest, ARequestThatStoredIsToldSoWhenTheReplyBudgetIsSpent) {
    // One reply held, by a client that never reads, spends the budget.
    const std::size_t kFile = largestSendBuffer() + (1u << 20);
    hostd::ServerOptions o;
    o.maxHeldReplyBytes = kFile + 4096;
    ServerFixture f(o);
    f.server.store().putDataset("BIG.FILE", std::string(kFile, 'x'));
    ASSERT_EQ(payloadOf(exchange(f.port(), kPing).bytes).substr(0, 2), "0 ");
    RawConnection slow(f.port(), RawConnection::kSmallWindow);
    slow.send(hostd::requestFrame("5.1.0.1", "ZYPGetFile TESTER secret BIG.FILE"));
    ASSERT_TRUE(slow.readable(20000));
    ASSERT_GE(f.server.replyBytesHeld(), kFile);
    // A read is refused for now; a put that runs its file is saved, and its long answer
    // (a line for each statement) says so.
    std::string source;
    for (int i = 0; i < 1000; ++i)
        source += "VIEW=V" + std::to_string(i) + "\r";
    EXPECT_EQ(payloadOf(exchange(f.port(), "ZYPGetFile TESTER secret BIG.FILE").bytes)
                  .substr(0, kBusy.size()),
              kBusy);
    std::string run =
        payloadOf(exchange(f.port(), "ZYPPutRunFile TESTER secret RUN.ME " + source).bytes);
    EXPECT_GT(run.size(), 4096u);
    EXPECT_EQ(run.substr(0, 37), "0 File RUN.ME saved and read by KORAL") << run.substr(0, 100);
    EXPECT_EQ(f.server.store().getDataset("RUN.ME"), source);
}

TEST(ServerBudgetTest, AReplyCutAtItsDeadlineGivesItsBytesBack) {
    hostd::ServerOptions o;
    o.writeTimeoutMs = 300;
    ServerFixture f(o);
    f.server.store().putDataset("BIG.FILE", std::string(16u << 20, 'x'));
    RawConnection slow(f.port());
    slow.send(hostd::requestFrame("5.1.0.1", "ZYPGetFile TESTER secret BIG.FILE"));
    ASSERT_TRUE(slow.readable(20000));
    EXPECT_TRUE(eventually([&] { return f.server.replyBytesHeld() == 0; }))
        << f.server.replyBytesHeld();
    EXPECT_EQ(payloadOf(exchange(f.port(), kPing).bytes).substr(0, 2), "0 ");
}

TEST(ServerBudgetTest, HeadersAloneHoldNothingOfTheRequestBudget) {
    // The attack's own numbers: four headers announce the whole budget between them.
    hostd::ServerOptions o;
    ASSERT_EQ(o.maxBufferedBytes, 4 * o.maxRequestBytes);
    ServerFixture f(o);
    std::vector<std::unique_ptr<RawConnection>> idle;
    for (int i = 0; i < 4; ++i) {
        idle.push_back(std::make_unique<RawConnection>(f.port()));
        idle.back()->send("ZYPClient 5.1.0.1 " + std::to_string(o.maxRequestBytes) + " ");
    }
    ASSERT_TRUE(eventually([&] { return f.server.connectionsAccepted() >= 4; }));
    // A whole exchange after them: the loop has read their headers by then.
    EXPECT_EQ(payloadOf(exchange(f.port(), kPing).bytes).substr(0, 2), "0 ");
    EXPECT_LT(f.server.requestBytesHeld(), 4096u);
    // A request far larger than one read gets through well before the server's own
    // deadline would end the headers' connections (or its own).
    const std::string text(1u << 20, 'p');
    RawConnection put(f.port());
    put.send(hostd::requestFrame("5.1.0.1", "ZYPPutFile TESTER secret ONE.MB " + text));
    RawReply r = put.read(o.readTimeoutMs * 2 / 3);
    EXPECT_EQ(payloadOf(r.bytes), "0 File ONE.MB saved, 1048576 bytes.") << r.bytes.substr(0, 200);
    EXPECT_EQ(f.server.store().getDataset("ONE.MB"), text);
    f.server.stop();
}

TEST(ServerBudgetTest, OneUserCannotTakeEveryConnection) {
    const uid_t other = 65534;
    hostd::ServerOptions o;
    o.maxConnections = 4;
    o.maxConnectionsPerUser = 2;
    o.servedUsers = {other};
    ServerFixture f(o);
    // Requests begun and never finished keep their places.
    std::vector<std::unique_ptr<RawConnection>> held;
    for (int i = 0; i < 2; ++i) {
        held.push_back(std::make_unique<RawConnection>(f.port()));
        held.back()->send("ZYPClient 5.1.0.1 100 ZYPPing");
    }
    ASSERT_TRUE(eventually([&] { return f.server.connectionsAccepted() >= 2; }));
    // Two places are left, but not for this user.
    EXPECT_EQ(payloadOf(exchange(f.port(), kPing).bytes),
              "8 Host server busy: too many connections from your user.");
    if (::geteuid() == 0) {
        // Another local user gets in beside the crowd.
        EXPECT_EQ(payloadOf(exchangeAs(other, f.port(), kPing).bytes).substr(0, 2), "0 ");
    }
    held.clear();
    // The places come back when the connections end.
    EXPECT_TRUE(eventually(
        [&] { return payloadOf(exchange(f.port(), kPing).bytes).substr(0, 2) == "0 "; }));
    f.server.stop();
}

} // namespace
