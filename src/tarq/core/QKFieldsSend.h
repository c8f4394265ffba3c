// Sending a fields window's changes: the changed fields (sFieldUpdate), the state that a
// fields window and its controller share while they hand a list of changes over, and
// the send loop itself.
//
// The fields window and its controller run on different threads. The window builds a
// list of updates and hands it over; the controller takes it when the window's command
// arrives, sends one request per update and ends the send. While a send runs the window
// can hand nothing over, and a close that the window asks for waits until the send ended:
//
//   // fields window
//   if (!state->handOver(list, count)) show573();   // a send is running; list not taken
//   // controller, on the window's command
//   QKFieldUpdateList taken = state->takeList();
//   int highest = sendFieldUpdates(taken.list, send, [&] { return state->cancelRequested(); },
//   tick); if (state->endSend()) close();                   // a close was deferred
//
// Every operation is safe from any thread.
#pragma once

#include "tessel/core/TsString.h"

#include <atomic>
#include <functional>
#include <mutex>

// One changed field, as the set-field request sends it.
struct sFieldUpdate {
    sFieldUpdate* next = nullptr;
    TsString objectId;
    TsString objectName;
    TsString className;
    TsString fieldName;
    TsString typeKeyword;
    TsString value;
};

void freeFieldUpdates(sFieldUpdate* list);

// A list of updates and how many it holds.
struct QKFieldUpdateList {
    sFieldUpdate* list = nullptr;
    int count = 0;
};

class QKFieldsSendState {
public:
    QKFieldsSendState() = default;
    QKFieldsSendState(const QKFieldsSendState&) = delete;
    QKFieldsSendState& operator=(const QKFieldsSendState&) = delete;
    ~QKFieldsSendState();

    // Window side. False while a send runs (the list stays the caller's); otherwise the
    // send is marked running and the list belongs to the controller.
    bool handOver(sFieldUpdate* list, int count);
    bool sendRunning() const { return sendRunning_.load() != 0; }

    // Controller side: the list handed over (null when none), now the caller's.
    QKFieldUpdateList takeList();
    // The operator cancelled the send in the progress window.
    void cancel() { cancelRequested_.store(1); }
    bool cancelRequested() const { return cancelRequested_.load() != 0; }
    // The send has ended: clears the running and cancel flags. True when the window asked
    // to close meanwhile, so the controller closes now.
    bool endSend();
    // The window asks the controller to close: true to close now; false while a send runs
    // (the close is deferred to endSend).
    bool closeOrDefer();

private:
    std::mutex mutex_;
    sFieldUpdate* list_ = nullptr;
    int count_ = 0;
    bool closeDeferred_ = false;
    std::atomic<int> sendRunning_{0};
    std::atomic<int> cancelRequested_{0};
};

// Sends the updates in list order with send() until cancelled() answers true; sent() is
// called after each update that went out. Frees every update, sent or not. Answers the
// highest return code of the updates sent (signed; 0 when none was higher).
int sendFieldUpdates(sFieldUpdate* list, const std::function<int(const sFieldUpdate&)>& send,
                     const std::function<bool()>& cancelled, const std::function<void()>& sent);
