/*
 * Moves a window's widget to x, y on the GUI thread; a null window, impl or widget is skipped.
 */
#include "tessel/qt/TsDesktop.h"

#include "tessel/qt/TsWindowImpl.h"

void tsMoveWindow(TsWindow* window, int x, int y) {
    tsOnGui([&] {
        if (window && window->impl() && window->impl()->w())
            window->impl()->w()->move(x, y);
    });
}
