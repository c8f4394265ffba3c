// TsBitmapControl: a control that shows one of the program's bitmaps (res/bitmaps/<id>.png)
// and reports mouse presses on it.
//
//   TsBitmapControl logo(2062, &canvas);
//   logo.setBitmap(100);
//   logo.onMouse([&](TsMouseEvent& e) { return e.action == TsMouseEvent::buttonDown && flip(); });
//
// The mouse callback runs on the GUI thread; press() lets tests click without a screen.
#pragma once

#include "tessel/qt/TsWindow.h"

#include <functional>

struct TsMouseEvent {
    enum Action { buttonDown, buttonUp, click, doubleClick };
    Action action = buttonDown;
    int button = 1; // 1 left, 2 right, 3 middle
};

class TsBitmapControl : public TsWindow {
public:
    TsBitmapControl(unsigned long id, TsWindow* parent);

    // Shows bitmap id; throws TsResourceError when the program has no such bitmap.
    TsBitmapControl& setBitmap(unsigned long bitmapId);
    unsigned long bitmap() const { return bitmap_; }

    // The callback answers whether it handled the mouse action.
    TsBitmapControl& onMouse(std::function<bool(TsMouseEvent&)> fn);
    TsBitmapControl& clearMouseHandler() { return onMouse(nullptr); }
    // Delivers a mouse action as the operator's mouse would; answers the callback's result.
    bool mouse(TsMouseEvent::Action action, int button = 1);

private:
    unsigned long bitmap_ = 0;
    std::function<bool(TsMouseEvent&)> onMouse_;
};
