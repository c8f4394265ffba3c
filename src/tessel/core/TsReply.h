// Typed replies: how a job hands what it made to the window that asked for it.
//
// A window keeps a TsReplySlot<T> as a member, made on its own thread with what it does
// with a value. Each job it starts gets a TsReplyTo<T> from the slot. The job's
// deliver() carries the value to the window's thread and hands it over there, but only
// while the window is open and has not cancelled; deliver() waits until the window has
// handled it, so a job goes on only once its window has taken what it sent. A value
// nobody takes is destroyed before deliver() returns: it never leaks and is never shared.
//
//   class QKSomeWindow : public TsFrameWindow {
//       TsReplySlot<Results> results_{*this, [this](Results r) { show(std::move(r)); }};
//       void start() { TsThread::start(std::make_shared<Job>(results_.replyTo())); }
//   };
//   if (!reply.deliver(std::move(results))) ...   // on the job's thread: nobody took it
//
// Closing the window cancels (a closed target takes nothing), and so do cancel() and the
// slot's end. A cancel reaches only the replies handed out before it: a job started
// afterwards reports again. The slot is made and cancelled on its window's thread, where
// its values arrive, and destroyed there or once its window has closed (a frame window
// closes on the GUI thread), so a value is never handed to a window going away.
#pragma once

#include "tessel/core/TsEventTarget.h"

#include <atomic>
#include <functional>
#include <memory>
#include <utility>

template <class T> class TsReplySlot;

namespace tsReply {
// What one generation of a slot's replies shares with the jobs that carry them.
template <class T> struct Channel {
    TsTargetHandle window;
    std::shared_ptr<TsThread> owner;
    // Read and called on the window's thread only.
    std::function<void(T)>* take = nullptr;
    std::atomic<bool> open{true};

    bool alive() const { return open.load() && window.alive(); }
};
} // namespace tsReply

// The job's side: copyable and safe to use from any thread.
template <class T> class TsReplyTo {
public:
    TsReplyTo() = default;

    // Whether the window would still take a value (open, and not cancelled).
    bool alive() const { return channel_ && channel_->alive(); }

    // The window, for the commands that tell it how the request went (they go to a
    // closed window as to nothing).
    TsTargetHandle window() const { return alive() ? channel_->window : TsTargetHandle(); }

    // Hands the value to the window on its thread and waits until it has handled it;
    // true when it took the value, false when nobody did (the value is then gone).
    bool deliver(T value) const {
        if (!alive())
            return false;
        auto channel = channel_;
        const auto& owner = channel->owner;
        bool taken = false;
        auto hand = [&] {
            if (!channel->alive())
                return;
            taken = true;
            (*channel->take)(std::move(value));
        };
        if (!owner || owner->isCurrent())
            hand();
        else if (!owner->send(hand))
            return false;
        return taken;
    }

private:
    friend class TsReplySlot<T>;
    explicit TsReplyTo(std::shared_ptr<tsReply::Channel<T>> c) : channel_(std::move(c)) {}
    std::shared_ptr<tsReply::Channel<T>> channel_;
};

// The window's side: a member of the window, with what it does with each value.
template <class T> class TsReplySlot {
public:
    using Take = std::function<void(T)>;

    TsReplySlot(TsEventTarget& window, Take take) : window_(window), take_(std::move(take)) {
        renew();
    }
    ~TsReplySlot() { channel_->open.store(false); }
    TsReplySlot(const TsReplySlot&) = delete;
    TsReplySlot& operator=(const TsReplySlot&) = delete;

    // Where a job sends its value.
    TsReplyTo<T> replyTo() const { return TsReplyTo<T>(channel_); }

    // Every reply handed out so far is refused from now on; new ones get through.
    void cancel() {
        channel_->open.store(false);
        renew();
    }

private:
    void renew() {
        channel_ = std::make_shared<tsReply::Channel<T>>();
        channel_->window = TsTargetHandle(&window_);
        channel_->owner = window_.ownerThread();
        channel_->take = &take_;
    }

    TsEventTarget& window_;
    Take take_;
    std::shared_ptr<tsReply::Channel<T>> channel_;
};
