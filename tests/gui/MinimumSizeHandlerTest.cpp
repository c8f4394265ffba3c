/*
 * Checks that QKMinimumSizeHandler, attached to a scroll view port, sizes the port's content to
 * the view port but never below the content's minimum. This is checked through direct windowResize
 * calls and through a real resize of the frame.
 */
#include "gui/QKMinimumSizeHandler.h"
#include "tessel/qt/TsApplication.h"
#include "tessel/qt/TsCanvas.h"
#include "tessel/qt/TsFrameWindow.h"
#include "tessel/qt/TsScrollViewPort.h"

#include <gtest/gtest.h>

TEST(MinimumSizeHandlerTest, ContentFollowsTheViewPortButNeverBelowItsMinimum) {
    TsApplication::ensure();
    TsFrameWindow frame(2400, nullptr, nullptr, TsFrameWindow::dialogStyle);
    TsScrollViewPort port(2406, &frame);
    TsMultiCellCanvas content(2407, &port);
    content.setMinimumSize({200, 100});
    frame.setClient(&port);
    QKMinimumSizeHandler sizer;
    sizer.attach(&port);

    struct Case {
        int width, height;
        TsSize expected;
    };
    int vbar = port.verticalScrollBarWidth(), hbar = port.horizontalScrollBarHeight();
    // At 150x300 the width is held at the 200 minimum, which brings up a horizontal bar, so the
    // height loses hbar; 400x80 likewise gives 100 high, with vbar taken off the width.
    const Case cases[] = {
        {400, 300, {400, 300}},
        {150, 300, {200, 300 - hbar}},
        {400, 80, {400 - vbar, 100}},
        {150, 80, {200, 100}},
    };
    for (const auto& c : cases) {
        // windowResize returns false for every case.
        EXPECT_FALSE(sizer.windowResize(&port, c.width, c.height));
        EXPECT_EQ(content.size(), c.expected) << c.width << "x" << c.height;
    }
    // A real resize of the view port reaches the handler.
    frame.show();
    frame.sizeTo({600, 500});
    EXPECT_TRUE(TsApplication::waitUntil(
        [&] { return content.size().width > 300 && content.size().height > 200; }, 2000));
    sizer.detach(&port);
}
