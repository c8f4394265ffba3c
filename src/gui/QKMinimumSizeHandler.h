// QKMinimumSizeHandler keeps the content of a view port at least as large as the
// content's minimum size and otherwise exactly as large as the view port, so scroll bars
// appear only when needed.
//
//   QKMinimumSizeHandler sizer;
//   sizer.attach(&viewPort);            // and sizer.detach(&viewPort) before it goes
#pragma once

#include "tessel/core/TsHandler.h"

#include <mutex>
#include <vector>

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
