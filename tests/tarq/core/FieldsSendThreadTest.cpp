/*
 * Runs two fields windows at once, each with its own shared send state and job thread. It checks
 * that handing over update lists, sending them and closing keep each window's updates apart. A
 * Controller on the job thread sends whatever list the state holds on a send command. It closes on
 * a close command, or when the running send ends, and that close quits the thread's message loop.
 */
#include "model/core/QKIds.h"
#include "tarq/core/QKFieldsSend.h"
#include "tessel/core/TsEventTarget.h"
#include "tessel/core/TsThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace {

constexpr unsigned long sendCommand = cmdSendFields;
constexpr unsigned long closeCommand = cmdCloseFields;

// A controller as the fields window sees it: a target on the job thread that sends the
// handed-over updates on cmdSendFields and closes on cmdCloseFields, never in the middle of a send.
struct Controller : TsEventTarget, TsHandler {
    explicit Controller(std::shared_ptr<QKFieldsSendState> s) : state(std::move(s)) {
        handleEventsFor(this);
    }
    ~Controller() override { retire(); }
    bool dispatchHandlerEvent(TsEvent& e) override {
        if (e.kind != TsEvent::Command)
            return false;
        if (e.id == sendCommand) {
            sFieldUpdate* list = state->takeList().list;
            sendFieldUpdates(
                list,
                [&](const sFieldUpdate& u) {
                    sent.push_back(u.objectName.str());
                    // The pause keeps each send running longer, so more hand-overs meet a running
                    // send and are refused.
                    std::this_thread::sleep_for(std::chrono::microseconds(50));
                    return 0;
                },
                [&] { return state->cancelRequested(); }, {});
            if (state->endSend())
                closed = true;
        } else if (e.id == closeCommand) {
            if (state->closeOrDefer())
                closed = true;
        }
        if (closed)
            TsThread::current()->quit();
        return true;
    }
    std::shared_ptr<QKFieldsSendState> state;
    std::vector<std::string> sent;
    bool closed = false;
};

struct Outcome {
    std::vector<std::string> sent;
};

TEST(FieldsSendThreadTest, TwoFieldsWindowsSendingAtOnceKeepTheirOwnUpdates) {
    constexpr int rounds = 300;
    auto run = [](std::string object) {
        auto state = std::make_shared<QKFieldsSendState>();
        std::promise<TsTargetHandle> ready;
        std::promise<Outcome> done;
        auto result = done.get_future();
        // The thread keeps its own copy of the state pointer. ready and done are captured by
        // reference, which holds because run waits on result before it returns.
        TsThread::start([&, state] {
            Controller c(state);
            ready.set_value(TsTargetHandle(&c));
            TsThread::current()->runMessageLoop();
            done.set_value({c.sent});
        });
        TsTargetHandle controller = ready.get_future().get();
        int accepted = 0;
        for (int i = 0; i < rounds; ++i) {
            sFieldUpdate* list = nullptr;
            for (int k = 0; k < 3; ++k) {
                auto* u = new sFieldUpdate;
                u->objectName = object;
                u->next = list;
                list = u;
            }
            // A refused list is still owned here and is freed, and each accepted list gets exactly
            // one send command.
            if (state->handOver(list, 3)) {
                ++accepted;
                controller.postCommand(sendCommand);
            } else {
                freeFieldUpdates(list); // "An update is already in progress"
            }
        }
        controller.postCommand(closeCommand); // may arrive while the last send runs
        Outcome o = result.get();
        // No cancel is ever requested, so every accepted list of three arrives in full and carries
        // only this window's object name.
        EXPECT_EQ(o.sent.size(), static_cast<std::size_t>(accepted) * 3) << object;
        for (const auto& s : o.sent)
            EXPECT_EQ(s, object);
        EXPECT_FALSE(state->sendRunning());
        return accepted;
    };
    auto a = std::async(std::launch::async, run, "RTR-A");
    auto b = std::async(std::launch::async, run, "RTR-B");
    EXPECT_GT(a.get(), 0);
    EXPECT_GT(b.get(), 0);
}

} // namespace
