#include "tessel/core/TsEventTarget.h"
#include "tessel/core/TsThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>

namespace {

// A target on a worker thread that counts the commands it handles.
struct Counter : TsEventTarget, TsHandler {
    explicit Counter(std::shared_ptr<TsThread> owner) : TsEventTarget(owner) {
        handleEventsFor(this);
    }
    ~Counter() override { retire(); }
    bool dispatchHandlerEvent(TsEvent& e) override {
        if (e.kind != TsEvent::Command)
            return false;
        ++handled;
        e.result = e.id + 1;
        return true;
    }
    std::atomic<int> handled{0};
};

TEST(TsThreadTest, SendRunsOnTargetThreadAndWaits) {
    std::promise<std::shared_ptr<TsThread>> ready;
    auto worker = TsThread::start([&] {
        ready.set_value(TsThread::currentRef());
        TsThread::current()->runMessageLoop();
    });
    auto t = ready.get_future().get();
    std::thread::id ranOn;
    EXPECT_TRUE(t->send([&] { ranOn = std::this_thread::get_id(); }));
    EXPECT_TRUE(ranOn != std::this_thread::get_id());
    t->send([t] { t->quit(); });
}

TEST(TsThreadTest, TwoThreadsSendingToEachOtherDoNotDeadlock) {
    constexpr int rounds = 10000;
    std::promise<std::shared_ptr<TsThread>> pa, pb;
    auto fa = pa.get_future(), fb = pb.get_future();
    std::atomic<int> aDone{0}, bDone{0}, ranOnA{0}, ranOnB{0};
    std::shared_future<std::shared_ptr<TsThread>> sa = fa.share(), sb = fb.share();
    auto body = [&](std::promise<std::shared_ptr<TsThread>>& mine,
                    std::shared_future<std::shared_ptr<TsThread>> other, std::atomic<int>& done,
                    std::atomic<int>& ranCounter) {
        mine.set_value(TsThread::currentRef());
        auto peer = other.get();
        for (int i = 0; i < rounds; ++i)
            ASSERT_TRUE(peer->send([&] { ++ranCounter; }));
        done = 1;
        // Keep serving the peer's sends until it is done too.
        TsThread::current()->runMessageLoop([&] { return aDone && bDone; });
    };
    std::atomic<int> finished{0};
    TsThread::start([&] {
        body(pa, sb, aDone, ranOnB);
        ++finished;
    });
    TsThread::start([&] {
        body(pb, sa, bDone, ranOnA);
        ++finished;
    });
    auto a = sa.get(), b = sb.get();
    while (finished < 2) {
        a->wake();
        b->wake();
        std::this_thread::yield();
    }
    EXPECT_EQ(ranOnA.load(), rounds);
    EXPECT_EQ(ranOnB.load(), rounds);
}

TEST(TsThreadTest, SendToClosedTargetIsNotHandled) {
    auto me = TsThread::currentRef();
    auto* c = new Counter(me);
    TsTargetHandle h(c);
    EXPECT_TRUE(h.sendCommand(7));
    EXPECT_EQ(c->handled.load(), 1);
    delete c;
    EXPECT_FALSE(h.alive());
    EXPECT_FALSE(h.sendCommand(7));
    EXPECT_FALSE(h.postCommand(7));
}

TEST(TsThreadTest, SendToEndedThreadAnswersFalse) {
    auto t = TsThread::start([] {});
    while (!t->ended())
        std::this_thread::yield();
    bool ran = false;
    EXPECT_FALSE(t->send([&] { ran = true; }));
    EXPECT_FALSE(ran);
}

TEST(TsThreadTest, EventResultComesBackAcrossThreads) {
    std::promise<std::shared_ptr<TsThread>> ready;
    TsThread::start([&] {
        ready.set_value(TsThread::currentRef());
        TsThread::current()->runMessageLoop();
    });
    auto t = ready.get_future().get();
    Counter* c = nullptr;
    t->send([&] { c = new Counter(TsThread::currentRef()); });
    TsTargetHandle h(c);
    std::uintptr_t result = 0;
    EXPECT_TRUE(h.send(TsEvent::command(41), &result));
    EXPECT_EQ(result, 42u);
    t->send([&] { delete c; });
    EXPECT_FALSE(h.sendCommand(1));
    t->send([t] { t->quit(); });
}

TEST(TsThreadTest, PostsRunInOrder) {
    auto me = TsThread::currentRef();
    std::vector<int> seen;
    std::promise<void> done;
    TsThread::start([&] {
        for (int i = 0; i < 100; ++i)
            me->post([&seen, i] { seen.push_back(i); });
        me->post([me] { me->quit(); });
        done.set_value();
    });
    done.get_future().wait();
    me->runMessageLoop();
    ASSERT_EQ(seen.size(), 100u);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(seen[i], i);
}

// A worker's tsOnGui runs on the GUI thread and hands back its result or its exception;
// once the GUI thread has ended it runs nothing and answers a default value.
TEST(TsThreadTest, OnGuiHandsBackResultOrFailureAndRunsNothingOnceTheGuiThreadEnded) {
    std::promise<std::shared_ptr<TsThread>> started;
    std::thread guiThread([&] {
        TsThread::setGuiThread();
        started.set_value(TsThread::currentRef());
        TsThread::current()->runMessageLoop();
    });
    std::shared_ptr<TsThread> gui = started.get_future().get();

    EXPECT_EQ(tsOnGui([] { return TsThread::isGuiThread() ? 42 : 0; }), 42);
    EXPECT_THROW(tsOnGui([]() -> int { throw std::runtime_error("refused"); }), std::runtime_error);
    EXPECT_TRUE(gui->send([] {})); // the GUI thread's loop goes on after the failure

    gui->post([] { TsThread::current()->quit(); });
    guiThread.join();
    ASSERT_TRUE(gui->ended());
    bool ran = false;
    EXPECT_EQ(tsOnGui([&] {
                  ran = true;
                  return 7;
              }),
              0);
    EXPECT_FALSE(ran);
}

// A loop looks at its stop condition with its lock released. A wake (or a quit) that
// comes just after the look, when the condition has become true, must bring the loop
// round once more: a job waiting for the operator's answer would otherwise wait for ever.
TEST(TsThreadTest, AWakeThatComesWhileTheLoopLooksIsNotLost) {
    for (bool byQuit : {false, true}) {
        SCOPED_TRACE(byQuit ? "quit" : "wake");
        std::atomic<bool> answered{false};
        std::atomic<int> looks{0};
        std::promise<std::shared_ptr<TsThread>> started;
        std::promise<void> returned;
        std::thread waiter([&] {
            auto me = TsThread::currentRef();
            started.set_value(me);
            me->runMessageLoop([&] {
                const bool seen = answered.load();
                if (looks++ == 0) {
                    // The answer comes from another thread between this look and the wait.
                    std::thread([&] {
                        answered = true;
                        if (byQuit)
                            me->quit();
                        else
                            me->wake();
                    }).join();
                }
                return seen;
            });
            returned.set_value();
        });
        auto loop = started.get_future().get();
        const bool ended =
            returned.get_future().wait_for(std::chrono::seconds(10)) == std::future_status::ready;
        if (!ended)
            loop->quit(); // so that the waiter can be joined
        waiter.join();
        EXPECT_TRUE(ended) << "the loop missed the wake that came while it looked";
        EXPECT_EQ(looks.load(), byQuit ? 1 : 2);
    }
}

// The same race as it comes in the program, unaided: a worker that runs its windows' loop
// while another thread closes the last of them, many times over.
TEST(TsThreadTest, ALoopForOwnedWindowsEndsWhenTheLastOneCloses) {
    constexpr int rounds = 20000;
    std::atomic<int> opened{0}, closed{0};
    std::atomic<bool> giveUp{false}, ownerDone{false};
    std::atomic<TsThread::OwnedWindow> window{0};
    std::promise<std::shared_ptr<TsThread>> started;
    std::thread owner([&] {
        auto me = TsThread::currentRef();
        started.set_value(me);
        for (int i = 1; i <= rounds && !giveUp; ++i) {
            window = me->addOwnedWindow();
            opened = i;
            me->runMessageLoopWhileOwning();
        }
        ownerDone = true;
    });
    auto loop = started.get_future().get();
    std::thread closer([&] {
        for (int i = 1; i <= rounds && !giveUp; ++i) {
            while (opened.load() < i && !giveUp)
                std::this_thread::yield();
            loop->removeOwnedWindow(window.load());
            closed = i;
        }
    });
    // Bounded: a round that hangs is given up so that both threads can be joined.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int lastOpened = 0;
    auto lastProgress = std::chrono::steady_clock::now();
    while (opened.load() < rounds || closed.load() < rounds) {
        if (opened.load() != lastOpened) {
            lastOpened = opened.load();
            lastProgress = std::chrono::steady_clock::now();
        }
        const auto now = std::chrono::steady_clock::now();
        if (now > deadline || now - lastProgress > std::chrono::seconds(5))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const int reached = opened.load();
    giveUp = true;
    closer.join();
    // A quit ends the loop running now; a round given up may still start one more.
    while (!ownerDone.load()) {
        loop->quit();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    owner.join();
    EXPECT_EQ(reached, rounds) << "a loop missed the close of its last window";
}

// What the program does before the windows that its jobs report to go away: every worker
// ends, whatever it was waiting for, and none is left running behind the caller's back.
TEST(TsThreadTest, EndingWorkersEndsTheirLoopsServesTheirSendsAndWaitsForLateOnes) {
    auto caller = TsThread::currentRef();
    std::promise<void> looping, waiting;
    std::atomic<bool> served{false}, lateRan{false}, loopReturned{false};
    // A job that runs windows: its loop has no end of its own.
    TsThread::start([&, caller] {
        looping.set_value();
        TsThread::current()->runMessageLoop();
        loopReturned = true;
        // On its way out it still reports to the caller (as to the GUI thread), and
        // starts one more thread.
        caller->send([&] { served = true; });
        TsThread::start([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            lateRan = true;
        });
    });
    // A job in a long wait that gives up once the workers are being ended.
    TsThread::start([&] {
        waiting.set_value();
        while (!TsThread::endingWorkers())
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    });
    looping.get_future().wait();
    waiting.get_future().wait();
    EXPECT_FALSE(TsThread::endingWorkers());

    EXPECT_TRUE(TsThread::endWorkers(std::chrono::seconds(20)));
    EXPECT_EQ(TsThread::runningWorkers(), 0);
    EXPECT_TRUE(loopReturned);
    EXPECT_TRUE(served);
    EXPECT_TRUE(lateRan);
    // Later workers run as before.
    EXPECT_FALSE(TsThread::endingWorkers());
    std::promise<int> answer;
    TsThread::start([&] { answer.set_value(5); });
    EXPECT_EQ(answer.get_future().get(), 5);
}

// What a worker leaves queued for the caller on its way out runs before endWorkers
// returns, while the windows it reaches are still there, and so does what that task
// defers in turn (a closing window's deferred delete): left queued, it would run from the
// caller's next loop, after those windows have gone.
TEST(TsThreadTest, EndingWorkersRunsWhatTheyLeftQueuedForTheCaller) {
    auto caller = TsThread::currentRef();
    std::atomic<bool> posted{false}, deferredRan{false};
    TsThread::start([&, caller] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        caller->post([&, caller] {
            caller->post([&] { deferredRan = true; });
            // The worker ends while this task runs, so that the next look finds none left.
            while (TsThread::runningWorkers() > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
        posted = true;
    });
    EXPECT_TRUE(TsThread::endWorkers(std::chrono::seconds(20)));
    EXPECT_TRUE(posted);
    EXPECT_TRUE(deferredRan);
    EXPECT_EQ(caller->processMessages(), 0);
}

// A worker that ignores the request is not waited for past the limit.
TEST(TsThreadTest, EndingWorkersGivesUpAfterTheLimit) {
    std::atomic<bool> release{false};
    TsThread::start([&] {
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    });
    EXPECT_FALSE(TsThread::endWorkers(std::chrono::milliseconds(50)));
    EXPECT_EQ(TsThread::runningWorkers(), 1);
    release = true;
    EXPECT_TRUE(TsThread::endWorkers(std::chrono::seconds(20)));
}

} // namespace
