// Handlers that several windows share.
//
// QKMinimumSizeHandler keeps the content of a view port at least as large as the
// content's minimum size and otherwise exactly as large as the view port, so scroll bars
// appear only when needed (the card editor and the fields window use it).
// QKSystemCommandHandler turns the main window's title-bar close into the program's exit
// request, which may ask about unsaved changes first. QKAsyncReplyHandler (its own
// header) carries a job's reply to the receiving window's thread.
//
//   QKMinimumSizeHandler sizer;
//   sizer.attach(&viewPort);            // and sizer.detach(&viewPort) before it goes
//   QKSystemCommandHandler closer(mainWindow);
#pragma once

#include "host/QKAsyncReplyHandler.h"
#include "tessel/core/TsThread.h"

class TsFrameWindow;
class TsScrollViewPort;

class QKMinimumSizeHandler : public TsHandler {
public:
    ~QKMinimumSizeHandler() override = default;

    // Handles the view port's resizes and sizes its content to 1 x 1, so the next resize
    // sizes it afresh.
    void attach(TsScrollViewPort* viewPort);
    void detach(TsScrollViewPort* viewPort);

    bool dispatchHandlerEvent(TsEvent& event) override;
    // Sizes the content for the view port's new size; never handles the event, so the
    // platform and other handlers still see it.
    bool windowResize(TsScrollViewPort* viewPort, int width, int height);

private:
    std::vector<TsScrollViewPort*> ports_;
    std::mutex mutex_;
};

class QKSystemCommandHandler : public TsHandler {
public:
    explicit QKSystemCommandHandler(TsFrameWindow* frame);
    ~QKSystemCommandHandler() override;

    bool dispatchHandlerEvent(TsEvent& event) override;
    // The frame's close goes to the exit request, which closes the frame itself when the
    // operator agrees; everything else is left to the platform.
    bool systemCommand(TsEvent& event);

private:
    TsFrameWindow* frame_;
};
