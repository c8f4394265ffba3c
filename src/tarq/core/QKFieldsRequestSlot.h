// What one show-fields request shares with its busy window: the window, once it exists,
// and the operator's cancel flag.
//
// The request table (gui/core/QKFieldsRequests.h) keeps one slot per request in progress
// and the busy window holds the same slot by reference, so the window never needs an
// address into the table and its slot stays valid after the request has left it.
//
//   int ended = slot->attachBusyWindow(TsTargetHandle(this)); // act on it when not 0
//   slot->cancel();                                          // the operator cancelled
#pragma once

#include "tessel/core/TsEventTarget.h"

#include <atomic>
#include <mutex>

// Codes sent to a request's busy window.
enum : int {
    fieldsRequestFailed = 1034,
    fieldsRequestReplied = 1037, // show "Preparing for display..."
    fieldsRequestDone = 1038,
};

class QKFieldsRequestSlot {
public:
    // The busy window registers once it exists. Answers the code (failed or done) that
    // ended the request before there was a window to tell, so that the window acts on it
    // itself; 0 while the request runs.
    int attachBusyWindow(const TsTargetHandle& window);
    // Sends the code to the busy window, synchronously, when one is attached and still
    // open; remembers a code that ends the request.
    void notify(int code);
    // The window registered last (empty before the window exists).
    TsTargetHandle busyWindow() {
        std::lock_guard lock(mutex_);
        return busyWindow_;
    }
    void cancel() { cancelled_.store(1); }
    bool isCancelled() const { return cancelled_.load() != 0; }

private:
    std::mutex mutex_;
    TsTargetHandle busyWindow_;
    int endedWith_ = 0;
    std::atomic<int> cancelled_{0};
};

inline bool fieldsRequestEnds(int code) {
    return code == fieldsRequestFailed || code == fieldsRequestDone;
}
