/*
 * Delivers events to a target's handlers and lets other threads reach the target through handles
 * that share its TsTargetState. After retire clears that shared flag, dispatch stops between
 * handlers, and every handle's send and post return false.
 */
#include "tessel/core/TsEventTarget.h"

#include <algorithm>

TsEventTarget::TsEventTarget(std::shared_ptr<TsThread> owner)
    : state_(std::make_shared<TsTargetState>(owner ? owner : TsThread::currentRef())) {}

TsEventTarget::~TsEventTarget() {
    retire();
    // Handlers are taken out under this target's lock, and each handler's lock is taken only
    // afterwards, so neither this path nor TsHandler's destructor holds both mutexes at once.
    std::vector<TsHandler*> hs;
    {
        std::lock_guard<std::mutex> lock(handlersMutex_);
        hs.swap(handlers_);
    }
    for (auto* h : hs) {
        std::lock_guard<std::mutex> lock(h->mutex_);
        h->targets_.erase(std::remove(h->targets_.begin(), h->targets_.end(), this),
                          h->targets_.end());
    }
}

void TsEventTarget::retire() {
    state_->kill();
}

void TsEventTarget::addHandler(TsHandler* h) {
    std::lock_guard<std::mutex> lock(handlersMutex_);
    handlers_.push_back(h);
}

void TsEventTarget::removeHandler(TsHandler* h) {
    std::lock_guard<std::mutex> lock(handlersMutex_);
    handlers_.erase(std::remove(handlers_.begin(), handlers_.end(), h), handlers_.end());
}

bool TsEventTarget::dispatchEvent(TsEvent& event) {
    std::vector<TsHandler*> hs;
    {
        std::lock_guard<std::mutex> lock(handlersMutex_);
        // Copied so the handlers run without the lock held.
        hs = handlers_;
    }
    // Newest first because addHandler appends. Liveness is checked again before each handler, so a
    // retire during dispatch stops the rest.
    for (auto it = hs.rbegin(); it != hs.rend(); ++it) {
        if (!state_->alive())
            return false;
        if ((*it)->dispatchHandlerEvent(event))
            return true;
    }
    return false;
}

bool TsTargetHandle::send(TsEvent event, std::uintptr_t* result) const {
    if (!alive())
        return false;
    auto owner = state_->owner();
    bool handled = false;
    auto state = state_;
    auto* target = target_;
    auto task = [&handled, &event, state, target] {
        if (state->alive())
            handled = target->dispatchEvent(event);
    };
    // Runs inline when there is no owner or the caller is the owner. An ended owner reached from
    // another thread answers false.
    if (!owner || owner->isCurrent() || owner->ended()) {
        if (owner && owner->ended() && !owner->isCurrent())
            return false;
        task();
    } else if (!owner->send(task)) {
        return false;
    }
    if (result)
        *result = event.result;
    return handled;
}

bool TsTargetHandle::post(TsEvent event) const {
    if (!alive())
        return false;
    auto owner = state_->owner();
    if (!owner)
        return false;
    auto state = state_;
    auto* target = target_;
    // The event is copied into the task, and liveness is checked again when the task runs, since
    // the target may retire after the post. mutable lets dispatchEvent take the copy by non-const
    // reference.
    return owner->post([state, target, event]() mutable {
        if (state->alive())
            target->dispatchEvent(event);
    });
}
