// Typed replies from a job to its window: the value arrives on the window's thread while
// the job waits, or, when nobody takes it, is gone before the job goes on.
#include "tessel/core/TsEventTarget.h"
#include "tessel/core/TsReply.h"
#include "tessel/core/TsThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace {

// The value a job hands over: the job keeps only a weak reference, so it sees whether
// the window holds it or it is gone.
using Value = std::shared_ptr<int>;

struct Window : TsEventTarget {
    Window()
        : slot(std::in_place, *this, [this](Value v) {
              takenOn = std::this_thread::get_id();
              held.push_back(std::move(v));
          }) {}
    ~Window() override { retire(); }
    std::optional<TsReplySlot<Value>> slot;
    std::vector<Value> held;
    std::thread::id takenOn;
};

// Delivers from a job thread while this thread, the window's, serves it; answers what
// deliver() answered and whether the value was still alive right after it returned.
struct Delivery {
    bool answered = false;
    bool aliveAfter = false;
};

Delivery deliverFromJob(const TsReplyTo<Value>& reply, int n) {
    struct Shared {
        std::atomic<bool> done{false};
        Delivery result;
    };
    auto shared = std::make_shared<Shared>();
    auto window = TsThread::currentRef();
    auto job = TsThread::start([shared, reply, window, n] {
        auto value = std::make_shared<int>(n);
        std::weak_ptr<int> seen = value;
        shared->result.answered = reply.deliver(std::move(value));
        shared->result.aliveAfter = !seen.expired();
        shared->done = true;
        window->wake();
    });
    TsThread::current()->runMessageLoop([&] { return shared->done.load(); });
    while (!job->ended())
        std::this_thread::yield();
    return shared->result;
}

TEST(TsReplyTest, TheWindowTakesTheValueOnItsOwnThreadWhileTheJobWaits) {
    Window w;
    const Delivery d = deliverFromJob(w.slot->replyTo(), 7);
    EXPECT_TRUE(d.answered);
    EXPECT_TRUE(d.aliveAfter) << "the window holds it";
    ASSERT_EQ(w.held.size(), 1u) << "taken before the job went on";
    EXPECT_EQ(*w.held[0], 7);
    EXPECT_EQ(w.takenOn, std::this_thread::get_id());
    EXPECT_EQ(w.held[0].use_count(), 1) << "moved, not shared with the job";

    // On the window's own thread the value is handed over at once.
    EXPECT_TRUE(w.slot->replyTo().deliver(std::make_shared<int>(8)));
    ASSERT_EQ(w.held.size(), 2u);
    EXPECT_EQ(*w.held[1], 8);
}

TEST(TsReplyTest, AValueNobodyTakesIsGoneBeforeTheJobGoesOn) {
    struct Case {
        const char* what;
        // Ends the window's interest; answers the reply the job got before that.
        TsReplyTo<Value> (*end)(Window& w);
    };
    const Case cases[] = {
        {"the window closed",
         [](Window& w) {
             auto r = w.slot->replyTo();
             w.retire();
             return r;
         }},
        {"the window cancelled",
         [](Window& w) {
             auto r = w.slot->replyTo();
             w.slot->cancel();
             return r;
         }},
        {"the slot went with its window",
         [](Window& w) {
             auto r = w.slot->replyTo();
             w.slot.reset();
             return r;
         }},
        {"the job was given no slot", [](Window&) { return TsReplyTo<Value>(); }},
    };
    for (const Case& c : cases) {
        Window w;
        TsReplyTo<Value> reply = c.end(w);
        EXPECT_FALSE(reply.alive()) << c.what;
        EXPECT_FALSE(reply.window().alive()) << c.what << ": no command reaches it either";
        const Delivery d = deliverFromJob(reply, 1);
        EXPECT_FALSE(d.answered) << c.what;
        EXPECT_FALSE(d.aliveAfter) << c.what;
        EXPECT_TRUE(w.held.empty()) << c.what;
    }
}

TEST(TsReplyTest, ACancelReachesOnlyTheRepliesHandedOutBeforeIt) {
    Window w;
    TsReplyTo<Value> before = w.slot->replyTo();
    w.slot->cancel();
    TsReplyTo<Value> after = w.slot->replyTo();
    EXPECT_TRUE(after.alive());
    EXPECT_TRUE(after.window() == TsTargetHandle(&w));
    EXPECT_FALSE(deliverFromJob(before, 1).answered);
    EXPECT_TRUE(deliverFromJob(after, 2).answered);
    ASSERT_EQ(w.held.size(), 1u);
    EXPECT_EQ(*w.held[0], 2);
}

// Many jobs deliver at once while the window closes under them: each value is taken or
// gone, none is taken after the close, and none is left over.
TEST(TsReplyTest, JobsDeliveringWhileTheWindowClosesLeaveNothingBehind) {
    constexpr int jobs = 8;
    constexpr int each = 200;
    auto w = std::make_unique<Window>();
    std::atomic<int> answered{0}, running{jobs};
    std::vector<std::weak_ptr<int>> sent(jobs * each);
    auto window = TsThread::currentRef();
    std::vector<std::shared_ptr<TsThread>> threads;
    for (int j = 0; j < jobs; ++j)
        threads.push_back(TsThread::start([&, j, reply = w->slot->replyTo()] {
            for (int i = 0; i < each; ++i) {
                auto v = std::make_shared<int>(j * each + i);
                sent[j * each + i] = v;
                if (reply.deliver(std::move(v)))
                    ++answered;
            }
            --running;
            window->wake();
        }));
    std::size_t takenAtClose = 0;
    TsThread::current()->runMessageLoop([&] {
        if (w && w->held.size() >= each) {
            takenAtClose = w->held.size();
            w.reset();
        }
        return running.load() == 0;
    });
    for (auto& t : threads)
        while (!t->ended())
            std::this_thread::yield();
    if (w)
        takenAtClose = w->held.size();
    EXPECT_EQ(static_cast<std::size_t>(answered.load()), takenAtClose)
        << "every value answered as taken was taken before the close";
    w.reset();
    for (const auto& s : sent)
        EXPECT_TRUE(s.expired());
}

} // namespace
