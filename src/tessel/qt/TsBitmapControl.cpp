/*
 * Shows a PNG from the program's resources in a centred label and passes the label's mouse
 * presses, releases and double clicks to a callback. The constructor gives the label a report hook
 * on the GUI thread; the hook calls mouse(), which runs the stored onMouse_ callback there, and
 * when there is no callback or it answers false the label's own handling runs. setBitmap looks the
 * bytes up before going to the GUI thread, so a missing bitmap throws on the caller's thread.
 */
#include "tessel/qt/TsBitmapControl.h"

#include "tessel/core/TsException.h"
#include "tessel/core/TsResources.h"
#include "tessel/qt/TsWindowImpl.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>

namespace {
class BitmapLabel : public QLabel {
public:
    using QLabel::QLabel;
    std::function<bool(TsMouseEvent::Action, int)> report;

protected:
    static int buttonOf(Qt::MouseButton b) {
        // Any button other than right or middle, such as an extra side button, counts as 1, the
        // left one.
        return b == Qt::RightButton ? 2 : b == Qt::MiddleButton ? 3 : 1;
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (!(report && report(TsMouseEvent::buttonDown, buttonOf(e->button()))))
            QLabel::mousePressEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (!(report && report(TsMouseEvent::buttonUp, buttonOf(e->button()))))
            QLabel::mouseReleaseEvent(e);
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        if (!(report && report(TsMouseEvent::doubleClick, buttonOf(e->button()))))
            QLabel::mouseDoubleClickEvent(e);
    }
};
} // namespace

TsBitmapControl::TsBitmapControl(unsigned long id, TsWindow* parent)
    : TsWindow(id, parent, [](void* parentWidget) -> void* {
          auto* l = new BitmapLabel(static_cast<QWidget*>(parentWidget));
          l->setAlignment(Qt::AlignCenter);
          return static_cast<QWidget*>(l);
      }) {
    tsOnGui([&] {
        // The hook captures this, so it must not outlive the control; if the widget is not a
        // BitmapLabel no hook is set and presses never reach mouse().
        if (auto* l = dynamic_cast<BitmapLabel*>(impl()->w()))
            l->report = [this](TsMouseEvent::Action a, int button) { return mouse(a, button); };
    });
}

TsBitmapControl& TsBitmapControl::setBitmap(unsigned long bitmapId) {
    bool found = false;
    auto bytes = TsResources::find("bitmaps/" + std::to_string(bitmapId) + ".png", &found);
    if (!found)
        throw TsResourceError(TsString("bitmap ") + TsString(bitmapId) +
                              " not in the program's resources");
    tsOnGui([&] {
        QPixmap pm;
        // If the data does not load, pm stays null and the label shows nothing with a minimum size
        // of zero.
        pm.loadFromData(reinterpret_cast<const uchar*>(bytes.data()),
                        static_cast<uint>(bytes.size()), "PNG");
        if (auto* l = dynamic_cast<QLabel*>(impl()->w())) {
            l->setPixmap(pm);
            l->setMinimumSize(pm.size());
        }
    });
    // Recorded only after the lookup succeeded, so a throw leaves the previous id.
    bitmap_ = bitmapId;
    return *this;
}

TsBitmapControl& TsBitmapControl::onMouse(std::function<bool(TsMouseEvent&)> fn) {
    // Assigned on the GUI thread, where mouse() reads it, so the two never overlap.
    tsOnGui([&] { onMouse_ = std::move(fn); });
    return *this;
}

bool TsBitmapControl::mouse(TsMouseEvent::Action action, int button) {
    return tsOnGui([&] {
        if (!onMouse_)
            return false;
        TsMouseEvent e{action, button};
        // The callback may replace or clear itself (a closing box detaches it).
        auto fn = onMouse_;
        return fn(e);
    });
}
