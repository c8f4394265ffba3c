/*
 * Keeps a handler's list of targets in step with each target's list of handlers, so destroying
 * either side unlinks it from the other.
 */
#include "tessel/core/TsHandler.h"

#include "tessel/core/TsEventTarget.h"

#include <algorithm>

TsHandler::~TsHandler() {
    std::vector<TsEventTarget*> targets;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        targets.swap(targets_);
    }
    for (auto* t : targets)
        t->removeHandler(this);
}

// There is no duplicate check: registering twice makes the target try this handler twice, and
// stopHandlingEventsFor removes both entries.
void TsHandler::handleEventsFor(TsEventTarget* target) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        targets_.push_back(target);
    }
    target->addHandler(this);
}

void TsHandler::stopHandlingEventsFor(TsEventTarget* target) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        targets_.erase(std::remove(targets_.begin(), targets_.end(), target), targets_.end());
    }
    target->removeHandler(this);
}
