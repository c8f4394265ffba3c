#include "tessel/qt/TsDesktop.h"

#include "tessel/qt/TsWindowImpl.h"

#include <QGuiApplication>
#include <QScreen>

TsSize tsDesktopSize() {
    return tsOnGui([] {
        QScreen* s = QGuiApplication::primaryScreen();
        if (!s)
            return TsSize{1024, 768};
        QRect r = s->availableGeometry();
        return TsSize{r.width(), r.height()};
    });
}

void tsMoveWindow(TsWindow* window, int x, int y) {
    tsOnGui([&] {
        if (window && window->impl() && window->impl()->w())
            window->impl()->w()->move(x, y);
    });
}
