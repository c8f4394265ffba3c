// TsHandler: event processing added to an event target. A target tries its handlers
// newest first and stops at the first that answers true, so a handler that answers false
// leaves the event to the handlers before it.
//
//   class Sizer : public TsHandler { bool dispatchHandlerEvent(TsEvent& e) override; };
//   sizer.handleEventsFor(&window);          // and stopHandlingEventsFor before it goes
#pragma once

#include "tessel/core/TsEvent.h"

#include <mutex>
#include <vector>

class TsEventTarget;

// A handler adds event processing to a target; a target tries its handlers newest first
// and stops at the first that answers true.
class TsHandler {
public:
    virtual ~TsHandler();
    virtual bool dispatchHandlerEvent(TsEvent& event) = 0;
    void handleEventsFor(TsEventTarget* target);
    void stopHandlingEventsFor(TsEventTarget* target);

private:
    friend class TsEventTarget;
    std::vector<TsEventTarget*> targets_;
    std::mutex mutex_;
};
