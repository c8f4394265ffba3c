// koralt-hostd as a stranger, a careless client or a crowd meets it: what it keeps across a
// restart, whom it serves, and that no client locks out the others.
#include "RawClient.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <thread>

using namespace hostdtest;

namespace {

const std::string kPing = std::string("ZYPPing ") + kUser + " " + kPassword;

std::string ask(int port, const std::string& payload, int waitMs = 5000) {
    return payloadOf(exchange(port, payload, waitMs).bytes);
}

TEST(ServerStoreTest, WhatWasSavedIsThereAfterARestart) {
    TempDir dir;
    hostd::ServerOptions o;
    o.storeFile = dir.file("koralt-hostd.db");
    const std::string seeded = "OPER.KORALT.VIEWS";
    {
        hostd::Server s(o);
        s.loadData(KORALT_SOURCE_DIR "/examples/hostd");
        s.start();
        EXPECT_EQ(ask(s.port(), "ZYPPutFile OPERATOR KORALT OPER.NEW VIEW=V1\r").substr(0, 2),
                  "0 ");
        // A seeded file changed by the operator stays changed: the seed is for a new
        // store only.
        EXPECT_EQ(ask(s.port(), "ZYPPutFile OPERATOR KORALT " + seeded + " VIEW=MINE").substr(0, 2),
                  "0 ");
        EXPECT_EQ(ask(s.port(), "ZYPDeleteObject 00000000000A0001").substr(0, 2), "0 ")
            << "the sample store has RTR-BOS-01";
        s.stop();
    }
    hostd::Server s(o);
    s.loadData(KORALT_SOURCE_DIR "/examples/hostd");
    s.start();
    EXPECT_EQ(ask(s.port(), "ZYPGetFile OPERATOR KORALT OPER.NEW"), "0 VIEW=V1\r");
    EXPECT_EQ(ask(s.port(), "ZYPGetFile OPERATOR KORALT " + seeded), "0 VIEW=MINE");
    EXPECT_EQ(ask(s.port(), "ZYPDeleteObject 00000000000A0001").substr(0, 2), "8 ");
}

TEST(ServerStoreTest, AStoreThatIsNoDatabaseIsRefusedInWords) {
    TempDir dir;
    TempDir::write(dir.file("koralt-hostd.db"), std::string(4096, 'x'));
    hostd::ServerOptions o;
    o.storeFile = dir.file("koralt-hostd.db");
    try {
        hostd::Server s(o);
        ADD_FAILURE() << "a file of x was taken for a store";
    } catch (const hostd::StoreError& e) {
        EXPECT_NE(std::string(e.what()).find(o.storeFile.string()), std::string::npos) << e.what();
    }
}

TEST(ServerFailureTest, ARequestWhoseWorkFailsIsAnsweredAndTheServerGoesOn) {
    hostd::ServerOptions o;
    o.handle = [](const std::string& payload) -> hostd::Reply {
        if (payload == "ALLOC")
            throw std::bad_alloc();
        if (payload == "THROW")
            throw std::runtime_error("the work broke");
        if (payload == "ODD")
            throw 42;
        return {"0 fine"};
    };
    ServerFixture f(o);
    EXPECT_EQ(ask(f.port(), "ALLOC").substr(0, 2), "8 ");
    EXPECT_EQ(ask(f.port(), "THROW"), "8 Host server failure: the work broke");
    EXPECT_EQ(ask(f.port(), "ODD").substr(0, 2), "8 ");
    EXPECT_EQ(ask(f.port(), "PING"), "0 fine");
}

TEST(ServerFailureTest, ARepliesTooLargeIsRefusedNotSent) {
    hostd::ServerOptions o;
    o.maxReplyBytes = 1000;
    ServerFixture f(o);
    f.server.store().putDataset("BIG.FILE", std::string(5000, 'x'));
    std::string r = ask(f.port(), "ZYPGetFile TESTER secret BIG.FILE");
    EXPECT_EQ(r.substr(0, 2), "8 ") << r.size();
    EXPECT_NE(r.find("1000 bytes"), std::string::npos);
}

TEST(ServerFailureTest, UnknownIdsAreNotEchoedWhole) {
    ServerFixture f;
    std::string huge(100000, 'Z');
    for (const std::string& request :
         {"ZYPGetChildren " + huge, "ZYPDeleteObject " + huge,
          "ZYPGetTARQFields TESTER secret " + huge + " N-U-L-L 10",
          "ZYPGetTARQFields TESTER secret 0 " + huge + " 10", "ZYP" + huge}) {
        std::string r = ask(f.port(), request);
        EXPECT_FALSE(r.empty());
        EXPECT_LT(r.size(), 300u) << request.substr(0, 20);
    }
}

TEST(ServerPeerTest, OnlyTheUserRunningTheServerIsServed) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "making a socket as another user needs root";
    const uid_t stranger = 65534;
    ServerFixture f;
    f.server.store().addClass({"Router", "000101"});
    f.server.store().addObject({"0000000000000001", "Router", "R1", "", "", "", ""});
    // Requests without credentials are exactly what a stranger must not get through.
    RawReply r = exchangeAs(stranger, f.port(), "ZYPDeleteObject 0000000000000001");
    EXPECT_TRUE(r.closed);
    EXPECT_EQ(payloadOf(r.bytes), "8 Host server koralt-hostd serves only the user that runs it.");
    EXPECT_TRUE(f.server.store().findObject("0000000000000001"));
    exchangeAs(stranger, f.port(), "ZYPQuit");
    EXPECT_FALSE(f.server.waitForStop(std::chrono::milliseconds(200)));
    EXPECT_EQ(ask(f.port(), kPing).substr(0, 2), "0 ");

    hostd::ServerOptions o;
    o.servedUsers = {stranger};
    ServerFixture named(o);
    EXPECT_EQ(payloadOf(exchangeAs(stranger, named.port(), kPing).bytes).substr(0, 2), "0 ");
}

TEST(ServerLogonTest, FailedLogonsAreAnsweredLateWithoutHoldingOthers) {
    hostd::ServerOptions o;
    o.throttle.freeFailures = 0;
    o.throttle.firstDelay = std::chrono::milliseconds(1500);
    ServerFixture f(o);
    f.server.users().add("OTHER", "other");
    std::atomic<int> late{0};
    std::vector<std::thread> guessers;
    for (int i = 0; i < 8; ++i)
        guessers.emplace_back([&, i] {
            std::string r = ask(f.port(), "ZYPPing G" + std::to_string(i) + " wrong", 10000);
            if (r.substr(0, 3) == "12 ")
                ++late;
        });
    // The guessers' answers wait; the server's workers do not. The same name again in its
    // waiting time is not even looked at. The first failure is recorded only once its key
    // derivation is done, which a sanitizer build on a loaded machine makes slow: ask until
    // the server has seen it rather than after a fixed pause.
    std::string again;
    for (int tries = 0; tries < 100; ++tries) {
        again = ask(f.port(), "ZYPPing G0 wrong");
        if (again.find("try again in ") != std::string::npos)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_NE(again.find("try again in "), std::string::npos) << again;
    for (int i = 0; i < 5; ++i) {
        auto start = std::chrono::steady_clock::now();
        RawReply r = exchange(f.port(), "ZYPPing OTHER other", 1000);
        EXPECT_TRUE(r.closed);
        EXPECT_EQ(payloadOf(r.bytes).substr(0, 2), "0 ");
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    }
    for (auto& t : guessers)
        t.join();
    EXPECT_EQ(late, 8);
}

// The lock-out cases: a crowd that holds connections open must not keep a normal client
// from its answers.
void expectPromptAnswers(int port) {
    for (int i = 0; i < 5; ++i) {
        auto start = std::chrono::steady_clock::now();
        RawReply r = exchange(port, kPing, 1000);
        EXPECT_TRUE(r.closed) << "no whole answer within a second";
        EXPECT_EQ(payloadOf(r.bytes).substr(0, 2), "0 ");
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    }
}

TEST(ServerLockOutTest, IdleConnectionsLockNobodyOut) {
    ServerFixture f;
    std::vector<std::unique_ptr<RawConnection>> idle;
    for (int i = 0; i < 200; ++i) {
        idle.push_back(std::make_unique<RawConnection>(f.port()));
        ASSERT_TRUE(idle.back()->connected());
        if (i % 2)
            idle.back()->send("ZYPClient 5.1.0.1 100 ZYPPing"); // and never the rest
    }
    for (int i = 0; i < 500 && f.server.connectionsAccepted() < 200; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Otherwise the pings below would not meet the crowd they are to get through.
    ASSERT_GE(f.server.connectionsAccepted(), 200u) << "the idle connections were never accepted";
    expectPromptAnswers(f.port());
    // And a stop does not wait for them.
    auto start = std::chrono::steady_clock::now();
    f.server.stop();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(ServerLockOutTest, ClientsThatNeverReadTheirRepliesLockNobodyOut) {
    // Each client takes next to nothing into its socket and the server's socket takes no
    // more than its largest send buffer, so a file a megabyte larger stays with the server.
    // Twice as many such clients as workers: were a worker or the loop held by one, the
    // pings below would wait.
    const std::size_t kFile = largestSendBuffer() + (1u << 20);
    constexpr int kStuck = 8;
    ServerFixture f;
    f.server.store().putDataset("BIG.FILE", std::string(kFile, 'k'));
    // Remembered from here on: every stuck client is answered its file, none is told that
    // too many logons of its user wait to be checked.
    ASSERT_EQ(ask(f.port(), kPing).substr(0, 2), "0 ");
    std::vector<std::unique_ptr<RawConnection>> stuck;
    for (int i = 0; i < kStuck; ++i) {
        stuck.push_back(std::make_unique<RawConnection>(f.port(), RawConnection::kSmallWindow));
        stuck.back()->send(hostd::requestFrame("5.1.0.1", "ZYPGetFile TESTER secret BIG.FILE"));
    }
    // Every reply is on its way and none is read.
    for (auto& c : stuck)
        ASSERT_TRUE(c->readable(20000));
    EXPECT_GE(f.server.replyBytesHeld(), kStuck * kFile) << "some replies are not stuck";
    expectPromptAnswers(f.port());
}

TEST(ServerLockOutTest, HostileWildcardsAgainstALargeFieldLockNobodyOut) {
    ServerFixture f;
    auto& st = f.server.store();
    st.addClass({"Router", "000101"});
    st.addObject({"0000000000000001", "Router", "R1", "", "", "", ""});
    st.setField("0000000000000001", {"Notes", "CHARVAR", std::string(60000, 'a')});
    std::string pattern;
    for (int i = 0; i < 250; ++i)
        pattern += "*a";
    pattern += "*b";
    std::vector<std::thread> hostile;
    for (int i = 0; i < 8; ++i)
        hostile.emplace_back([&] {
            ask(f.port(),
                "ZYPQuery \"TESTER\" \"secret\" \"0\" \"*\" \"\" \"\" \"\" \"\" \"Notes\" "
                "\"=\" \"" +
                    pattern + "\"");
        });
    expectPromptAnswers(f.port());
    for (auto& t : hostile)
        t.join();
}

TEST(ServerRequestLimitsTest, NumbersOutOfRangeAreRefusedInWords) {
    ServerFixture f;
    auto& st = f.server.store();
    st.addClass({"Router", "000101"});
    st.addObject({"0000000000000001", "Router", "R1", "", "", "", ""});
    st.setField("0000000000000001", {"Speed", "INTEGER", "10"});
    st.setField("0000000000000001", {"Load", "FLOATING", "0.5"});
    for (const char* bad : {"1e300", "nan", "-1", "2147483648", "abc", "1.5"}) {
        std::string count(bad);
        EXPECT_NE(ask(f.port(), "ZYPGetTARQFields TESTER secret 0000000000000001 N-U-L-L " + count)
                      .find("Maximum lines " + count + " is not a whole number"),
                  std::string::npos)
            << bad;
        EXPECT_EQ(ask(f.port(), "ZYPQuery \"TESTER\" \"secret\" \"" + count + "\" \"*\" \"R*\"")
                      .substr(0, 2),
                  "8 ")
            << bad;
    }
    auto set = [&](const std::string& field, const std::string& type, const std::string& value) {
        return ask(f.port(), "ZYPSetTARQField TESTER secret Router 0000000000000001 " + field +
                                 " '" + type + "' " + value);
    };
    for (const char* bad : {"1e300", "nan", "2147483648", "-2147483649", "1.0", "0x10", ""})
        EXPECT_NE(set("Speed", "INTEGER", bad).find(" 8 20 "), std::string::npos) << bad;
    EXPECT_NE(set("Speed", "INTEGER", "-2147483648").find(" 0 0 "), std::string::npos);
    for (const char* bad : {"nan", "inf", "1e999", "x"})
        EXPECT_NE(set("Load", "FLOATING", bad).find(" 8 20 "), std::string::npos) << bad;
    EXPECT_NE(set("Load", "FLOATING", "1e300").find(" 0 0 "), std::string::npos);
    EXPECT_EQ(st.field("0000000000000001", "Speed")->value, "-2147483648");
}

// The backlog of the listening socket, as the kernel reports it (ss prints it as the
// listener's Send-Q).
long listenBacklogOf(int port) {
    std::string cmd = "ss -Hltn 'sport = :" + std::to_string(port) + "' 2>/dev/null";
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p)
        return -1;
    char state[32] = {0};
    long recvQ = -1, sendQ = -1;
    int got = std::fscanf(p, "%31s %ld %ld", state, &recvQ, &sendQ);
    ::pclose(p);
    return got == 3 ? sendQ : -1;
}

TEST(ServerBacklogTest, ListensWithTheSystemsLargestBacklog) {
    ServerFixture f;
    long backlog = listenBacklogOf(f.port());
    if (backlog < 0)
        GTEST_SKIP() << "ss is not available";
    long system = 0;
    std::ifstream("/proc/sys/net/core/somaxconn") >> system;
    EXPECT_EQ(backlog, system);
}

TEST(ServerBacklogTest, ABurstOfClientsIsServedWhole) {
    ServerFixture f;
    // The burst is of a user whose logon the server remembers: the first logons of one
    // user wait for a key derivation in a bounded number of places, and more of them at
    // once are told the server is busy (LogonFloodTest), which a loaded machine would
    // make this burst meet.
    ASSERT_EQ(ask(f.port(), kPing).substr(0, 2), "0 ");
    std::atomic<int> good{0};
    std::mutex lock;
    std::string bad;
    std::vector<std::thread> clients;
    for (int i = 0; i < 300; ++i)
        clients.emplace_back([&] {
            std::string r = ask(f.port(), kPing, 10000);
            if (r.substr(0, 2) == "0 ") {
                ++good;
            } else {
                std::lock_guard<std::mutex> g(lock);
                bad = r.empty() ? "(no whole reply)" : r;
            }
        });
    for (auto& t : clients)
        t.join();
    EXPECT_EQ(good, 300) << bad;
}

} // namespace
