/*
 * Grabs a window's picture into a PNG file on the GUI thread, and counts the distinct colours of a
 * PNG so that tests can tell a drawn window from a blank one.
 */
#include "tessel/qt/TsScreenshot.h"

#include "tessel/qt/TsWindowImpl.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWindow>

#include <set>

bool tsGrabWindow(TsWindow* window, const TsString& pngPath) {
    return tsOnGui([&] {
        QWidget* w = window && window->impl() ? window->impl()->w() : nullptr;
        if (!w)
            return false;
        QPixmap picture;
        QScreen* screen = w->screen();
        // The offscreen platform has no screen to copy from, so the picture comes from the
        // widget's own rendering instead.
        if (screen && QGuiApplication::platformName() != "offscreen")
            picture = screen->grabWindow(0, w->frameGeometry().x(), w->frameGeometry().y(),
                                         w->frameGeometry().width(), w->frameGeometry().height());
        if (picture.isNull())
            picture = w->grab();
        return picture.save(toQ(pngPath), "PNG");
    });
}

int tsImageColorCount(const TsString& pngPath, int limit) {
    QImage image;
    if (!image.load(toQ(pngPath)))
        return 0;
    std::set<QRgb> colors;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            colors.insert(image.pixel(x, y));
            // Counting stops at limit: a picture with 5000 colours and limit 1000 answers 1000.
            if (static_cast<int>(colors.size()) >= limit)
                return limit;
        }
    return static_cast<int>(colors.size());
}
