// Event targets: what receives events on its owner thread, and the handles through which
// other threads reach it safely.
//
// A target belongs to the thread that made it. A TsTargetHandle's send runs its handlers on
// that thread and waits; post queues them. The handle knows when its target has gone away,
// so a worker that outlives the window it reports to sends into nothing instead of into
// freed memory.
//
//   TsTargetHandle reply(window);
//   TsThread::start([reply] { ...; reply.postUser(foundRowEvent, row); });
#pragma once

#include "tessel/core/TsEvent.h"
#include "tessel/core/TsHandler.h"
#include "tessel/core/TsThread.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

// An event target's liveness, shared by every handle to it. A target clears it when it
// goes away; sends through a handle whose target is gone do nothing.
class TsTargetState {
public:
    explicit TsTargetState(std::shared_ptr<TsThread> owner) : owner_(std::move(owner)) {}
    bool alive() const { return alive_.load(); }
    void kill() { alive_.store(false); }
    std::shared_ptr<TsThread> owner() const { return owner_; }

private:
    std::atomic<bool> alive_{true};
    std::shared_ptr<TsThread> owner_;
};

// Something that receives events on its owner thread: a window, or a hidden target such
// as a controller that runs on a worker.
class TsEventTarget {
public:
    // The owner is the calling thread unless given.
    explicit TsEventTarget(std::shared_ptr<TsThread> owner = nullptr);
    virtual ~TsEventTarget();
    TsEventTarget(const TsEventTarget&) = delete;
    TsEventTarget& operator=(const TsEventTarget&) = delete;

    std::shared_ptr<TsTargetState> state() const { return state_; }
    std::shared_ptr<TsThread> ownerThread() const { return state_->owner(); }

    // Runs the handlers on this thread (the caller must be on the owner thread).
    virtual bool dispatchEvent(TsEvent& event);

    // Call first thing in a derived destructor so no event reaches a half-destroyed
    // object; idempotent.
    void retire();

private:
    friend class TsHandler;
    void addHandler(TsHandler* h);
    void removeHandler(TsHandler* h);
    std::shared_ptr<TsTargetState> state_;
    std::mutex handlersMutex_;
    std::vector<TsHandler*> handlers_;
};

// A handle to a target that knows when the target has gone away. Copyable, and safe to
// use from any thread.
class TsTargetHandle {
public:
    TsTargetHandle() = default;
    explicit TsTargetHandle(TsEventTarget* t) : target_(t), state_(t ? t->state() : nullptr) {}
    bool alive() const { return state_ && state_->alive(); }
    TsEventTarget* get() const { return alive() ? target_ : nullptr; }
    // send waits for the handler and answers whether some handler took the event; post
    // queues it. Both do nothing (false, "not handled") once the target has gone away.
    bool send(TsEvent event, std::uintptr_t* result = nullptr) const;
    bool post(TsEvent event) const;
    bool sendCommand(unsigned long id) const { return send(TsEvent::command(id)); }
    bool postCommand(unsigned long id) const { return post(TsEvent::command(id)); }
    bool sendUser(unsigned long id, std::uintptr_t p1 = 0, std::uintptr_t p2 = 0) const {
        return send(TsEvent::user(id, p1, p2));
    }
    bool postUser(unsigned long id, std::uintptr_t p1 = 0, std::uintptr_t p2 = 0) const {
        return post(TsEvent::user(id, p1, p2));
    }
    bool operator==(const TsTargetHandle& o) const { return state_ == o.state_; }

private:
    TsEventTarget* target_ = nullptr;
    std::shared_ptr<TsTargetState> state_;
};
