// Show-fields requests as four threads share them: the busy window, the job, the fields
// window and the command that started them; and the main window abandoning those under
// way when it goes.
#include "host/core/QKFieldsRequest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <optional>
#include <vector>

namespace {

// A busy window as the request sees it: a target on a thread of its own that registers
// with its request, runs its loop until failed or done closes it, and counts how it ended.
struct FakeBusyWindow : TsEventTarget {
    FakeBusyWindow() : progress(*this, [this](QKFieldsProgress p) { take(p); }) {}
    ~FakeBusyWindow() override { retire(); }
    void take(QKFieldsProgress p) {
        if (p == QKFieldsProgress::replied)
            ++replied;
        else
            close(p);
    }
    void close(QKFieldsProgress p) {
        endedBy = p;
        ++closings;
        retire();
        TsThread::current()->quit();
    }
    int replied = 0;
    int closings = 0;
    std::optional<QKFieldsProgress> endedBy;
    TsReplySlot<QKFieldsProgress> progress;
};

struct Outcome {
    int closings = 0;
    std::optional<QKFieldsProgress> endedBy;
    bool cancelled = false;
};

TEST(FieldsRequestThreadTest, RequestsFromFourThreadsEndEveryBusyWindowOnce) {
    constexpr int count = 300;
    QKFieldsRequests requests;
    std::vector<std::future<Outcome>> windows;
    std::vector<std::shared_ptr<QKFieldsRequest>> started;
    for (int i = 0; i < count; ++i) {
        auto request = requests.add();
        ASSERT_TRUE(request->wanted());
        if (i % 7 == 0)
            request->cancel(); // the operator pressed Cancel at once
        started.push_back(request);
        auto promise = std::make_shared<std::promise<Outcome>>();
        windows.push_back(promise->get_future());
        TsThread::start([request, promise] {
            Outcome o;
            if (request->isCancelled()) {
                o.cancelled = true; // Cancel closed the window
            } else {
                FakeBusyWindow w;
                if (auto ended = request->attachBusyWindow(w.progress.replyTo()))
                    w.close(*ended);
                else
                    TsThread::current()->runMessageLoop();
                o.closings = w.closings;
                o.endedBy = w.endedBy;
            }
            promise->set_value(o);
        });
    }
    // The show-fields jobs and the fields windows, two threads each taking half.
    auto requestSide = [&](int parity) {
        for (int i = parity; i < count; i += 2) {
            QKFieldsRequest& r = *started[i];
            r.notify(QKFieldsProgress::replied);
            EXPECT_EQ(r.wanted(), i % 7 != 0) << i;
            r.notify(i % 3 == 0 ? QKFieldsProgress::failed : QKFieldsProgress::done);
            EXPECT_FALSE(r.wanted()) << i;
            r.notify(QKFieldsProgress::done); // a second end does nothing
        }
    };
    auto a = std::async(std::launch::async, requestSide, 0);
    auto b = std::async(std::launch::async, requestSide, 1);
    a.get();
    b.get();
    for (int i = 0; i < count; ++i) {
        ASSERT_EQ(windows[i].wait_for(std::chrono::seconds(60)), std::future_status::ready)
            << "busy window " << i << " never closed";
        Outcome o = windows[i].get();
        if (i % 7 == 0) {
            EXPECT_TRUE(o.cancelled);
            continue;
        }
        EXPECT_EQ(o.closings, 1) << i;
        EXPECT_EQ(o.endedBy, i % 3 == 0 ? QKFieldsProgress::failed : QKFieldsProgress::done) << i;
    }
}

TEST(FieldsRequestThreadTest, ARequestTellsOnlyItsOwnWindowAndALateWindowHowItEnded) {
    QKFieldsRequests requests;
    auto request = requests.add();
    auto other = requests.add();
    EXPECT_EQ(requests.latest(), other);
    // A reply before the busy window exists changes nothing.
    request->notify(QKFieldsProgress::replied);
    EXPECT_TRUE(request->wanted());
    EXPECT_EQ(request->attachBusyWindow(TsReplyTo<QKFieldsProgress>()), std::nullopt);
    EXPECT_FALSE(request->busyWindow().alive());
    other->cancel();
    EXPECT_TRUE(request->wanted());
    EXPECT_FALSE(other->wanted());
    request->notify(QKFieldsProgress::done);
    other->notify(QKFieldsProgress::failed);
    EXPECT_FALSE(request->wanted());
    EXPECT_FALSE(request->isCancelled()) << "done is no cancel";
    // A window that comes after the end learns how the request ended.
    FakeBusyWindow late;
    EXPECT_EQ(request->attachBusyWindow(late.progress.replyTo()), QKFieldsProgress::done);
    EXPECT_EQ(other->attachBusyWindow(late.progress.replyTo()), QKFieldsProgress::failed);
    EXPECT_TRUE(request->busyWindow() == TsTargetHandle(&late));
}

// The main window that started the requests goes: a job still asking reads its request as
// no longer wanted, while the request itself (the operator's cancel flag) stays as it was.
TEST(FieldsRequestThreadTest, RequestsUnderWayAreAbandonedWithTheirMainWindow) {
    std::shared_ptr<QKFieldsRequest> running, ended;
    {
        QKFieldsRequests requests;
        running = requests.add();
        ended = requests.add();
        ended.reset();
        EXPECT_EQ(requests.latest(), nullptr) << "nobody holds the last one";
        EXPECT_TRUE(running->wanted());
    }
    EXPECT_FALSE(running->wanted());
    EXPECT_FALSE(running->isCancelled());

    QKFieldsRequests again;
    auto request = again.add();
    again.abandonAll();
    EXPECT_FALSE(request->wanted());
    EXPECT_TRUE(again.add()->wanted()) << "a request added afterwards runs";
}

} // namespace
