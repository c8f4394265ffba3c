/*
 * Keeps a list of attached view ports under a mutex and, on each resize event, sizes the content
 * of every listed port from the event's width and height through scrolledContentSize. Attach
 * registers the port before its events are handled, and detach stops the events before the port
 * leaves the list.
 */
#include "gui/QKMinimumSizeHandler.h"

#include "gui/core/QKScrolledContent.h"
#include "tessel/qt/TsScrollViewPort.h"

#include <algorithm>

void QKMinimumSizeHandler::attach(TsScrollViewPort* viewPort) {
    {
        std::lock_guard lock(mutex_);
        ports_.push_back(viewPort);
    }
    handleEventsFor(viewPort);
    if (TsWindow* content = viewPort->viewWindow())
        content->sizeTo({1, 1});
}

void QKMinimumSizeHandler::detach(TsScrollViewPort* viewPort) {
    stopHandlingEventsFor(viewPort);
    std::lock_guard lock(mutex_);
    ports_.erase(std::remove(ports_.begin(), ports_.end(), viewPort), ports_.end());
}

bool QKMinimumSizeHandler::dispatchHandlerEvent(TsEvent& event) {
    if (event.kind != TsEvent::Other || event.id != kResizeEvent)
        return false;
    // The event does not name its view port; an owner attaches one handler per port.
    std::vector<TsScrollViewPort*> ports;
    {
        // Copied under the lock so that the resizing below runs without holding the mutex while
        // attach or detach change the list.
        std::lock_guard lock(mutex_);
        ports = ports_;
    }
    int width = static_cast<int>(event.param1), height = static_cast<int>(event.param2);
    for (TsScrollViewPort* p : ports)
        windowResize(p, width, height);
    return false;
}

bool QKMinimumSizeHandler::windowResize(TsScrollViewPort* viewPort, int width, int height) {
    TsWindow* content = viewPort->viewWindow();
    if (!content)
        return false;
    TsSize m = content->minimumSize();
    QKExtent size = scrolledContentSize({width, height}, {m.width, m.height},
                                        viewPort->verticalScrollBarWidth(),
                                        viewPort->horizontalScrollBarHeight());
    TsSize s = content->size();
    // Sizes only on a change, so a repeated resize to the same extent does nothing.
    if (s.width != size.width || s.height != size.height)
        content->sizeTo({size.width, size.height});
    return false;
}
