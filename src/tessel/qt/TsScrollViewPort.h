// TsScrollViewPort: a view port whose content is sized by its handlers, not by itself.
//
// It shows part of a larger window (its view window) and scrolls.
//
// The view window is the one window created with the view port as its parent. The view
// port does not size it: a handler on the view port's resize events does (see
// QKMinimumSizeHandler), so scroll bars appear only when the content needs them.
//
//   TsScrollViewPort port(2406, &frame);
//   TsMultiCellCanvas grid(2407, &port);     // the view window
//   sizer.attach(&port);
//
// Resize events reach the view port's handlers on the GUI thread as TsEvent kind Other,
// id kResizeEvent, with the new width in param1 and the new height in param2.
#pragma once

#include "tessel/qt/TsWindow.h"

constexpr unsigned long kResizeEvent = 5;

class TsScrollViewPort : public TsWindow {
public:
    TsScrollViewPort(unsigned long id, TsWindow* parent);

    // The window that scrolls inside the view port, or none.
    TsWindow* viewWindow() const;
    int verticalScrollBarWidth() const;
    int horizontalScrollBarHeight() const;
};
