// A crowd of logons that each need a key derivation must not hold up requests that need
// none, and one peer's crowd is bounded: what waits for a derivation waits apart, a few per
// peer, the peers taking turns.
#include "RawClient.h"
#include "hostd/HostdAuth.h"
#include "hostd/HostdPeerQueue.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

using namespace hostdtest;

namespace {

TEST(PeerQueueTest, PeersTakeTurnsAndEachHoldsItsPlacesUntilDone) {
    hostd::PeerQueue<std::string> q(2);
    EXPECT_TRUE(q.push(1, "a1"));
    EXPECT_TRUE(q.push(1, "a2"));
    EXPECT_FALSE(q.push(1, "a3")) << "peer 1 has both its places taken";
    EXPECT_TRUE(q.push(2, "b1"));
    EXPECT_TRUE(q.push(3, "c1"));
    EXPECT_TRUE(q.push(2, "b2"));
    EXPECT_EQ(q.size(), 5u);
    std::vector<std::string> order;
    auto first = q.pop();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->first, 1u);
    order.push_back(first->second);
    EXPECT_FALSE(q.push(1, "a3")) << "a popped item holds its place until it is done";
    q.done(1);
    EXPECT_TRUE(q.push(1, "a3")) << "a place freed is a place again";
    while (auto next = q.pop())
        order.push_back(next->second);
    EXPECT_EQ(order, (std::vector<std::string>{"a1", "b1", "c1", "a2", "b2", "a3"}));
    EXPECT_EQ(q.size(), 0u);
    EXPECT_FALSE(q.pop());
    EXPECT_FALSE(q.push(2, "b3")) << "b1 and b2 are not done";
    q.done(2);
    EXPECT_TRUE(q.push(2, "b3"));
    q.clear();
    EXPECT_TRUE(q.push(2, "b4")) << "what was dropped gave its place back";
    EXPECT_FALSE(q.push(2, "b5"));
}

TEST(LogonDeferralTest, ALogonThatNeedsADerivationIsPassedOnBeforeItCountsAnything) {
    hostd::Users users;
    users.add("TESTER", "secret");
    EXPECT_TRUE(users.logon("TESTER", "secret")); // remembered from now on
    const auto derived = users.derivations();
    {
        hostd::NoDerivations quick;
        EXPECT_TRUE(users.logon("TESTER", "secret")) << "a remembered logon needs no derivation";
        for (int i = 0; i < 5; ++i) {
            EXPECT_THROW(users.logon("STRANGER", "guess"), hostd::DerivationNeeded);
            EXPECT_THROW(users.logon("TESTER", "wrong"), hostd::DerivationNeeded);
        }
    }
    EXPECT_EQ(users.derivations(), derived);
    // None of the passed-on attempts counted as a failure: the first real one is free.
    hostd::Logon l = users.logon("TESTER", "wrong");
    EXPECT_FALSE(l);
    EXPECT_EQ(l.delay.count(), 0);
    EXPECT_EQ(l.result, hostd::Logon::Rejected);
    EXPECT_EQ(users.derivations(), derived + 1);
}

// Holds the requests that stand for slow logons until opened; every wait is bounded.
struct Gate {
    std::mutex lock;
    std::condition_variable cv;
    bool open = false;
    int entered = 0;
    void pass() {
        std::unique_lock<std::mutex> g(lock);
        ++entered;
        cv.notify_all();
        cv.wait_for(g, std::chrono::seconds(20), [this] { return open; });
    }
    bool waitEntered(int n, std::chrono::milliseconds within = std::chrono::seconds(10)) {
        std::unique_lock<std::mutex> g(lock);
        return cv.wait_for(g, within, [&] { return entered >= n; });
    }
    int enteredSoFar() {
        std::lock_guard<std::mutex> g(lock);
        return entered;
    }
    void release() {
        std::lock_guard<std::mutex> g(lock);
        open = true;
        cv.notify_all();
    }
};

// A server with one derivation worker (unless told otherwise) and four places per peer,
// whose requests LOGON stand for logons that need a key derivation and are held at the gate.
struct FloodFixture {
    Gate gate;
    ServerFixture f;
    explicit FloodFixture(int busyDelayMs, int derivationWorkers = 1)
        : f(options(gate, busyDelayMs, derivationWorkers)) {}
    ~FloodFixture() { gate.release(); } // before the server stops
    static hostd::ServerOptions options(Gate& gate, int busyDelayMs, int derivationWorkers) {
        hostd::ServerOptions o;
        o.workers = 2;
        o.derivationWorkers = derivationWorkers;
        o.derivationsPerPeer = 4;
        o.derivationBusyDelayMs = busyDelayMs;
        o.handle = [&gate](const std::string& payload) -> hostd::Reply {
            if (payload == "LOGON") {
                hostd::beforeDerivation();
                gate.pass();
                return {"0 checked"};
            }
            return {"0 fine"};
        };
        return o;
    }
    // Eight logons at once; returns once the first is being checked.
    std::vector<std::unique_ptr<RawConnection>> flood() {
        std::vector<std::unique_ptr<RawConnection>> logons;
        for (int i = 0; i < 8; ++i) {
            logons.push_back(std::make_unique<RawConnection>(f.port()));
            EXPECT_TRUE(logons.back()->send(hostd::requestFrame("5.1.0.1", "LOGON")));
        }
        EXPECT_TRUE(gate.waitEntered(1));
        return logons;
    }
};

TEST(LogonFloodTest, PingsAreAnsweredWhileLogonsHoldEveryDerivationWorker) {
    FloodFixture x(100);
    auto logons = x.flood();
    // One logon is being checked and three wait their turn: the peer's four places. The
    // other four are told that the server is busy, while the first is still held.
    int busy = 0;
    std::vector<bool> answered(logons.size());
    for (int round = 0; round < 100 && busy < 4; ++round)
        for (std::size_t i = 0; i < logons.size(); ++i)
            if (!answered[i] && logons[i]->readable(50)) {
                answered[i] = true;
                std::string r = payloadOf(logons[i]->read().bytes);
                EXPECT_NE(r.find("8 Host server busy"), std::string::npos) << r;
                ++busy;
            }
    EXPECT_EQ(busy, 4);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(payloadOf(exchange(x.f.port(), "PING").bytes), "0 fine")
            << "a ping waited behind the logons";
    x.gate.release();
    for (std::size_t i = 0; i < logons.size(); ++i)
        if (!answered[i]) {
            EXPECT_EQ(payloadOf(logons[i]->read().bytes), "0 checked");
        }
    EXPECT_EQ(x.gate.enteredSoFar(), 4) << "more logons were checked than the peer had places for";
}

TEST(LogonFloodTest, LogonsBeyondThePeersPlacesAreToldLate) {
    // So late that the logons let in are all answered first: a flooding client waits as
    // well instead of coming straight back.
    FloodFixture x(60000);
    auto logons = x.flood();
    for (int i = 0; i < 1000 && x.f.server.logonsRefused() < 4; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(x.f.server.logonsRefused(), 4u);
    x.gate.release();
    int checked = 0;
    for (auto& c : logons)
        if (c->readable(checked < 4 ? 5000 : 0)) {
            EXPECT_EQ(payloadOf(c->read().bytes), "0 checked");
            ++checked;
        }
    EXPECT_EQ(checked, 4) << "the logons refused were answered at once";
}

// Keeps the calling thread, and the threads it starts, to the first few of its cores until
// destroyed; ok is false when it has fewer.
struct FewerCores {
    cpu_set_t all;
    bool ok = false;
    explicit FewerCores(int cores) {
        CPU_ZERO(&all);
        if (::sched_getaffinity(0, sizeof all, &all) != 0 || CPU_COUNT(&all) < cores)
            return;
        cpu_set_t some;
        CPU_ZERO(&some);
        for (int c = 0, n = 0; c < CPU_SETSIZE && n < cores; ++c)
            if (CPU_ISSET(c, &all)) {
                CPU_SET(c, &some);
                ++n;
            }
        ok = ::sched_setaffinity(0, sizeof some, &some) == 0;
    }
    ~FewerCores() {
        if (ok)
            ::sched_setaffinity(0, sizeof all, &all);
    }
};

TEST(LogonFloodTest, DerivationsLeaveACoreToTheLoopAndTheQuickWorkers) {
    struct Case {
        int cores, derivationWorkers, atOnce;
    };
    for (Case c : {Case{2, 4, 1}, Case{3, 4, 2}, Case{3, 1, 1}}) {
        SCOPED_TRACE(std::to_string(c.cores) + " cores, " + std::to_string(c.derivationWorkers) +
                     " derivation workers asked for");
        FewerCores fewer(c.cores);
        if (!fewer.ok)
            continue; // a machine with fewer cores tests the cases it has
        FloodFixture x(100, c.derivationWorkers); // its threads have the cores of this one
        auto logons = x.flood();
        EXPECT_TRUE(x.gate.waitEntered(c.atOnce));
        EXPECT_FALSE(x.gate.waitEntered(c.atOnce + 1, std::chrono::milliseconds(300)))
            << "more derivations ran at once than leave a core free";
        EXPECT_EQ(payloadOf(exchange(x.f.port(), "PING").bytes), "0 fine");
    }
}

TEST(LogonFloodTest, LogonsPassedOnAreAnsweredAsIfCheckedAtOnce) {
    ServerFixture f;
    const std::string ping = std::string("ZYPPing ") + kUser + " " + kPassword;
    EXPECT_EQ(payloadOf(exchange(f.port(), ping).bytes).substr(0, 2), "0 ");
    EXPECT_EQ(payloadOf(exchange(f.port(), "ZYPPing NOBODY x").bytes).substr(0, 3), "12 ");
    EXPECT_EQ(payloadOf(exchange(f.port(), std::string("ZYPPing ") + kUser + " wrong").bytes)
                  .substr(0, 3),
              "12 ");
    EXPECT_EQ(f.server.users().derivations(), 3u);
    EXPECT_EQ(payloadOf(exchange(f.port(), ping).bytes).substr(0, 2), "0 ");
    EXPECT_EQ(f.server.users().derivations(), 3u) << "a remembered logon derived a key";
}

} // namespace
