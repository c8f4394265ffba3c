/*
 * Checks that a QKAsyncReplyHandler built with a mode takes only the user event of that mode, and
 * handles it on the receiver's owner thread. Each case starts a thread running a message loop and
 * builds a Receiver owned by that thread. It then sends one event synchronously from the test
 * thread and checks what Receiver recorded. Afterwards it stops the loop and waits for the thread
 * to end, so the next case starts from a fresh thread.
 */
#include "host/QKAsyncReplyHandler.h"
#include "tessel/core/TsEventTarget.h"
#include "tessel/core/TsThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {
// A receiver that lives on a thread of its own, as a Locate window or a fields window does.
class Receiver : public TsEventTarget, public QKAsyncReplyHandler {
public:
    // Registering itself as the handler for its own events is what routes sends to this target
    // into replyArrived.
    Receiver(int mode, std::shared_ptr<TsThread> owner)
        : TsEventTarget(owner), QKAsyncReplyHandler(mode) {
        handleEventsFor(this);
    }
    // The destructor undoes the constructor's registration; the owner's loop is still running
    // here, because the test stops it only after the receiver's scope closes.
    ~Receiver() override {
        retire();
        stopHandlingEventsFor(this);
    }
    // Runs for an accepted event on the owner thread; it records the first parameter and whether
    // the current thread is the owner, and true marks the event handled.
    bool replyArrived(TsEvent& e) override {
        onOwner = ownerThread()->isCurrent();
        received = e.param1;
        return true;
    }
    // Atomic because replyArrived writes these on the owner thread while the test thread reads
    // them.
    std::atomic<bool> onOwner{false};
    std::atomic<std::uintptr_t> received{0};
};
} // namespace

// resultList takes only kResultListEvent and foundRow takes only kFoundRowEvent, both of kind
// User. A Command event, mode 0 and mode 3 take nothing.
TEST(AsyncReplyHandlerTest, EachModeTakesOnlyItsEventOnTheReceiversThread) {
    struct Case {
        int mode;
        unsigned long event;
        TsEvent::Kind kind;
        bool handled;
    };
    const Case cases[] = {
        {QKAsyncReplyHandler::resultList, kResultListEvent, TsEvent::User, true},
        {QKAsyncReplyHandler::resultList, kFoundRowEvent, TsEvent::User, false},
        {QKAsyncReplyHandler::foundRow, kFoundRowEvent, TsEvent::User, true},
        {QKAsyncReplyHandler::foundRow, kResultListEvent, TsEvent::User, false},
        {QKAsyncReplyHandler::resultList, kResultListEvent, TsEvent::Command, false},
        {0, kResultListEvent, TsEvent::User, false},
        {3, kFoundRowEvent, TsEvent::User, false},
    };
    for (const auto& c : cases) {
        std::atomic<bool> stop{false};
        std::shared_ptr<TsThread> owner;
        std::atomic<bool> started{false};
        // owner is stored before started is set, and the test spins on started, so owner is valid
        // before Receiver is built with it.
        auto thread = TsThread::start([&] {
            owner = TsThread::currentRef();
            started = true;
            // The loop keeps running until the predicate sees stop set.
            TsThread::current()->runMessageLoop([&] { return stop.load(); });
        });
        while (!started)
            std::this_thread::yield();
        {
            Receiver r(c.mode, owner);
            TsEvent e;
            e.kind = c.kind;
            e.id = c.event;
            e.param1 = 4711;
            // A send from this thread waits until the receiver's thread handled it.
            EXPECT_EQ(TsTargetHandle(&r).send(e), c.handled) << c.mode << " " << c.event;
            EXPECT_EQ(r.received.load(), c.handled ? 4711u : 0u);
            EXPECT_EQ(r.onOwner.load(), c.handled);
        }
        // stop is set only after the receiver is gone. wake makes the loop check the predicate
        // again, and the spin on ended keeps the thread from outliving the case.
        stop = true;
        owner->wake();
        while (!thread->ended())
            std::this_thread::yield();
    }
}
