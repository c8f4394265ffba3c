// QKAsyncReplyHandler: turns a reply that another thread delivers into a virtual call on
// the receiving window's own thread.
//
// Host jobs hand their result lists to the tree Find, Locate and Query windows as user
// event 0x401 (sent: the job waits until the window has taken the list), and the fields
// Find dialog tells its fields window which row to show with user event 0x40f (posted).
// A receiving window derives from this handler with the mode of the event it expects,
// attaches it to itself, and overrides replyArrived to read parameter 1.
//
//   class QKLocateDialog : public TsFrameWindow, public QKAsyncReplyHandler {
//   public:
//       QKLocateDialog() : QKAsyncReplyHandler(QKAsyncReplyHandler::resultList) {
//           handleEventsFor(this);
//       }
//       bool replyArrived(TsEvent& e) override {
//       keep(reinterpret_cast<sQueryResultNode*>(e.param1)); return true; }
//   };
#pragma once

#include "tessel/core/TsHandler.h"

constexpr unsigned long kResultListEvent = 0x401;
constexpr unsigned long kFoundRowEvent = 0x40f;

class QKAsyncReplyHandler : public TsHandler {
public:
    enum Mode { resultList = 1, foundRow = 2 };

    explicit QKAsyncReplyHandler(int mode) : mode_(mode) {}
    ~QKAsyncReplyHandler() override = default;

    bool dispatchHandlerEvent(TsEvent& event) override;

    // The event of the handler's mode arrived; true when it was handled. The default
    // handles nothing.
    virtual bool replyArrived(TsEvent& event) { return false; }

    int mode() const { return mode_; }

private:
    int mode_;
};
