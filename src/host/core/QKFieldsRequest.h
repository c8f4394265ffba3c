// One show-fields request, as the threads that take part in it share it: the command
// that starts it (GUI thread), its busy window (a thread of its own), the show-fields
// job and the fields window. Each holds the request itself, so none needs a number to
// look the others up by, and the request lives as long as the last of them.
//
//   auto request = requests.add();                        // cmdShowFields
//   request->attachBusyWindow(progress_.replyTo());       // the busy window, once it exists
//   request->notify(QKFieldsProgress::replied);           // job: the reply arrived
//   if (!request->wanted()) ...                           // job and fields window
//   request->notify(QKFieldsProgress::done);              // fields window shown
//
// The busy window takes the progress as a typed reply (tessel/core/TsReply.h) on its
// thread, and the job or fields window that tells it waits until it has.
#pragma once

#include "tessel/core/TsEventTarget.h"
#include "tessel/core/TsReply.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

enum class QKFieldsProgress {
    failed,  // handled like Cancel
    replied, // the reply arrived: "Preparing for display..."
    done,    // the fields window is shown
};

inline bool endsFieldsRequest(QKFieldsProgress p) {
    return p != QKFieldsProgress::replied;
}

class QKFieldsRequest {
public:
    // The busy window registers once it exists. Answers how the request ended before
    // there was a window to tell, so that the window acts on it itself; none while the
    // request runs.
    std::optional<QKFieldsProgress> attachBusyWindow(const TsReplyTo<QKFieldsProgress>& window);
    // Hands the progress to the busy window when one is attached and still open, and
    // waits until it has taken it; remembers a progress that ends the request.
    void notify(QKFieldsProgress progress);
    // The busy window registered last (empty before the window exists, and once it has
    // closed).
    TsTargetHandle busyWindow() const;

    // The operator cancelled.
    void cancel() { cancelled_.store(true); }
    bool isCancelled() const { return cancelled_.load(); }
    // Whether the job and the fields window should still go on: not cancelled, not
    // ended, and its main window still there.
    bool wanted() const;

private:
    friend class QKFieldsRequests;
    void abandon() { abandoned_.store(true); }

    mutable std::mutex mutex_;
    TsReplyTo<QKFieldsProgress> busyWindow_;
    std::optional<QKFieldsProgress> endedWith_;
    std::atomic<bool> cancelled_{false};
    std::atomic<bool> abandoned_{false};
};

// The show-fields requests of one main window: it abandons those still under way when
// it goes, so that a job still asking reads its request as no longer wanted.
class QKFieldsRequests {
public:
    ~QKFieldsRequests() { abandonAll(); }
    std::shared_ptr<QKFieldsRequest> add();
    // The request added last, while someone still holds it.
    std::shared_ptr<QKFieldsRequest> latest() const;
    void abandonAll();

private:
    mutable std::mutex mutex_;
    std::vector<std::weak_ptr<QKFieldsRequest>> requests_;
};
