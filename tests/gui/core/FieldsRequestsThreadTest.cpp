#include "gui/core/QKFieldsRequests.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <vector>

namespace {

// A busy window as the table sees it: a target on a thread of its own that registers in
// its request's slot, runs its loop until 1034 or 1038 closes it, and counts how it ended.
struct FakeBusyWindow : TsEventTarget, TsHandler {
    FakeBusyWindow() { handleEventsFor(this); }
    ~FakeBusyWindow() override { retire(); }
    bool dispatchHandlerEvent(TsEvent& e) override {
        if (e.kind != TsEvent::Command)
            return false;
        if (e.id == fieldsRequestReplied)
            ++replied;
        if (e.id == fieldsRequestFailed || e.id == fieldsRequestDone)
            close(static_cast<int>(e.id));
        return true;
    }
    void close(int code) {
        endedBy = code;
        ++closings;
        retire();
        TsThread::current()->quit();
    }
    int replied = 0;
    int closings = 0;
    int endedBy = 0;
};

struct Outcome {
    int closings = 0;
    int endedBy = 0;
    bool cancelled = false;
};

TEST(FieldsRequestsThreadTest, RequestsFromFourThreadsEndEveryBusyWindowOnce) {
    // More requests in flight than twice the bucket count, so the table grows (and moves
    // its entries) while busy windows and jobs use them.
    constexpr int count = 300;
    constexpr int firstId = 100000;
    std::vector<std::future<Outcome>> windows;
    std::vector<std::shared_ptr<QKFieldsRequestSlot>> slots;
    for (int i = 0; i < count; ++i) {
        auto slot = registerFieldsRequest(firstId + i);
        ASSERT_EQ(isFieldsRequestCancelled(firstId + i), 0);
        if (i % 7 == 0)
            slot->cancel(); // the operator pressed Cancel at once
        slots.push_back(slot);
        auto promise = std::make_shared<std::promise<Outcome>>();
        windows.push_back(promise->get_future());
        TsThread::start([slot, promise] {
            Outcome o;
            if (slot->isCancelled()) {
                o.cancelled = true; // Cancel closed the window
            } else {
                FakeBusyWindow w;
                if (int ended = slot->attachBusyWindow(TsTargetHandle(&w)))
                    w.close(ended);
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
            const int id = firstId + i;
            notifyFieldsRequest(id, fieldsRequestReplied);
            EXPECT_EQ(isFieldsRequestCancelled(id), i % 7 == 0 ? 1 : 0) << id;
            notifyFieldsRequest(id, i % 3 == 0 ? fieldsRequestFailed : fieldsRequestDone);
            EXPECT_EQ(isFieldsRequestCancelled(id), 1) << id;
            notifyFieldsRequest(id, fieldsRequestDone); // a second one does nothing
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
        EXPECT_EQ(o.endedBy, i % 3 == 0 ? fieldsRequestFailed : fieldsRequestDone) << i;
    }
}

TEST(FieldsRequestsThreadTest, AnsweringAndNotifyingForUnknownIds) {
    EXPECT_EQ(isFieldsRequestCancelled(-5), 1);
    notifyFieldsRequest(-5, fieldsRequestDone); // nothing to do, nothing breaks

    auto slot = registerFieldsRequest(200000);
    auto other = registerFieldsRequest(200001);
    EXPECT_EQ(registerFieldsRequest(200000), slot); // one entry per id
    // A reply before the busy window exists changes nothing and keeps the entry.
    notifyFieldsRequest(200000, fieldsRequestReplied);
    EXPECT_EQ(isFieldsRequestCancelled(200000), 0);
    EXPECT_EQ(slot->attachBusyWindow(TsTargetHandle()), 0);
    other->cancel();
    EXPECT_EQ(isFieldsRequestCancelled(200000), 0);
    EXPECT_EQ(isFieldsRequestCancelled(200001), 1);
    notifyFieldsRequest(200000, fieldsRequestDone);
    notifyFieldsRequest(200001, fieldsRequestFailed);
    EXPECT_EQ(isFieldsRequestCancelled(200000), 1);
    // A window that comes after the end learns how the request ended.
    FakeBusyWindow late;
    EXPECT_EQ(slot->attachBusyWindow(TsTargetHandle(&late)), fieldsRequestDone);
    EXPECT_EQ(other->attachBusyWindow(TsTargetHandle(&late)), fieldsRequestFailed);
}

// The main window that numbered the requests goes and the next one counts from 0 again: a
// request the operator cancelled (its entry stays) must not cancel the new window's first.
TEST(FieldsRequestsThreadTest, EndingTheRequestsLetsTheNextWindowReuseTheirIds) {
    auto cancelled = registerFieldsRequest(0);
    cancelled->cancel();
    auto running = registerFieldsRequest(1);
    endFieldsRequests();
    // A job still asking about its request reads it as cancelled.
    EXPECT_EQ(isFieldsRequestCancelled(1), 1);
    EXPECT_FALSE(running->isCancelled()); // the slot itself outlives its entry
    auto fresh = registerFieldsRequest(0);
    EXPECT_NE(fresh, cancelled);
    EXPECT_EQ(isFieldsRequestCancelled(0), 0);
    endFieldsRequests();
}

} // namespace
