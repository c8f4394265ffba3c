#include "tessel/qt/TsFormParts.h"

#include "tessel/core/TsIds.h"
#include "tessel/qt/TsWindowImpl.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLayout>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>

#include <algorithm>
#include <utility>

TsViewPort::TsViewPort(unsigned long id, TsWindow* parent)
    : TsWindow(id, parent, [](void* pw) -> void* {
          auto* area = new QScrollArea(static_cast<QWidget*>(pw));
          area->setFrameShape(QFrame::NoFrame);
          // The scrolled window follows the port's size down to its own minimum, below
          // which the port scrolls.
          area->setWidgetResizable(true);
          // The port only shows the controls inside it: Tab goes from the control before
          // it straight to the first one within, and a control that takes the focus, by
          // whatever way it came, is scrolled into view.
          area->setFocusPolicy(Qt::NoFocus);
          QObject::connect(qApp, &QApplication::focusChanged, area,
                           [area](QWidget*, QWidget* now) {
                               if (now && area->widget() && area->widget()->isAncestorOf(now))
                                   area->ensureWidgetVisible(now);
                           });
          return area;
      }) {
    tsOnGui([this] {
        auto* area = static_cast<QScrollArea*>(impl()->w());
        impl()->adopt = [area](QWidget* child) { area->setWidget(child); };
    });
}

TsSeparator::TsSeparator(unsigned long id, TsWindow* parent)
    : TsWindow(id, parent, [](void* pw) -> void* {
          auto* line = new QFrame(static_cast<QWidget*>(pw));
          line->setFrameShape(QFrame::HLine);
          line->setFrameShadow(QFrame::Sunken);
          line->setMinimumSize(0, 0);
          return line;
      }) {}

TsSize tsSmallestSize(const TsWindow& window) {
    return tsOnGui([&] {
        QWidget* w = window.impl() ? window.impl()->w() : nullptr;
        if (!w)
            return TsSize{};
        QSize s = w->layout() ? w->layout()->minimumSize() : w->minimumSizeHint();
        if (!s.isValid())
            s = w->sizeHint();
        return TsSize{s.width(), s.height()};
    });
}

TsSize tsPreferredSize(const TsWindow& window) {
    return tsOnGui([&] {
        QWidget* w = window.impl() ? window.impl()->w() : nullptr;
        if (!w)
            return TsSize{};
        // A rule, for one, likes a height but leaves its width to the layout.
        const QSize s = w->layout() ? w->layout()->sizeHint() : w->sizeHint();
        const QSize least = w->minimumSizeHint();
        return TsSize{std::max(0, s.width() >= 0 ? s.width() : least.width()),
                      std::max(0, s.height() >= 0 ? s.height() : least.height())};
    });
}

int tsScrollBarWidth() {
    return tsOnGui([] { return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent); });
}

bool tsWhollyShown(const TsWindow& window) {
    return tsOnGui([&] {
        QWidget* w = window.impl() ? window.impl()->w() : nullptr;
        if (!w || !w->isVisible())
            return false;
        for (QWidget* p = w->parentWidget(); p; p = p->isWindow() ? nullptr : p->parentWidget())
            if (!p->rect().contains(QRect(w->mapTo(p, QPoint(0, 0)), w->size())))
                return false;
        return true;
    });
}

TsPoint tsPositionIn(const TsWindow& window, const TsWindow& ancestor) {
    return tsOnGui([&] {
        QWidget* w = window.impl() ? window.impl()->w() : nullptr;
        QWidget* a = ancestor.impl() ? ancestor.impl()->w() : nullptr;
        if (!w || !a || !a->isAncestorOf(w))
            return TsPoint{};
        const QPoint p = w->mapTo(a, QPoint(0, 0));
        return TsPoint{p.x(), p.y()};
    });
}

bool tsScrollBarShown(const TsWindow& viewPort, bool vertical) {
    return tsOnGui([&] {
        auto* area = qobject_cast<QAbstractScrollArea*>(viewPort.impl()->w());
        if (!area)
            return false;
        QScrollBar* bar = vertical ? area->verticalScrollBar() : area->horizontalScrollBar();
        return bar->isVisible();
    });
}

TsSize tsDesktopSize() {
    return tsOnGui([] {
        QScreen* s = QGuiApplication::primaryScreen();
        if (!s)
            return TsSize{1024, 768};
        QRect r = s->availableGeometry();
        return TsSize{r.width(), r.height()};
    });
}

void tsSetVisibleRows(TsComboBox& box, int rows) {
    tsOnGui([&] {
        if (auto* c = qobject_cast<QComboBox*>(box.impl()->w()))
            c->setMaxVisibleItems(rows);
    });
}

int tsVisibleRows(const TsComboBox& box) {
    return tsOnGui([&] {
        auto* c = qobject_cast<QComboBox*>(box.impl()->w());
        return c ? c->maxVisibleItems() : 0;
    });
}

namespace {
// Esc that closes an open pop-up (a drop-down list) has done its work there: the window's
// own Esc, which the same key may still reach once the pop-up is gone, must not act on it.
class EscOverPopupWatch : public QObject {
public:
    static EscOverPopupWatch& instance() {
        static auto* watch = [] {
            auto* w = new EscOverPopupWatch;
            qApp->installEventFilter(w);
            return w;
        }();
        return *watch;
    }
    // Whether the Esc now being handled closed a pop-up; asking clears it.
    bool takeClosedPopup() { return std::exchange(closedPopup_, false); }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        // The list closes on the key's shortcut check already, before the window's
        // shortcuts are looked up; the key's release ends it.
        const QEvent::Type t = e->type();
        if (t == QEvent::ShortcutOverride || t == QEvent::KeyPress || t == QEvent::KeyRelease) {
            auto* k = static_cast<QKeyEvent*>(e);
            if (k->key() == Qt::Key_Escape)
                closedPopup_ = t != QEvent::KeyRelease &&
                               (closedPopup_ || QApplication::activePopupWidget() != nullptr);
        }
        return false;
    }

private:
    bool closedPopup_ = false;
};
} // namespace

void tsAddCancelKey(TsFrameWindow& frame) {
    TsFrameWindow* f = &frame;
    tsOnGui([f] {
        QWidget* w = f->impl()->w();
        EscOverPopupWatch::instance();
        auto* key = new QShortcut(QKeySequence(Qt::Key_Escape), w);
        key->setContext(Qt::WindowShortcut);
        QObject::connect(key, &QShortcut::activated, w, [f] {
            if (f->isClosed() || !f->state()->alive())
                return;
            // Esc over an open drop-down list closes the list, not the window.
            if (QWidget* popup = QApplication::activePopupWidget()) {
                popup->close();
                return;
            }
            if (EscOverPopupWatch::instance().takeClosedPopup())
                return;
            TsEvent e = TsEvent::command(tsCancelKey, 2);
            f->dispatchEvent(e);
        });
    });
}

TsTextSelection tsSelection(const TsMultiLineEdit& edit) {
    return tsOnGui([&] {
        auto* e = qobject_cast<QPlainTextEdit*>(edit.impl()->w());
        if (!e)
            return TsTextSelection{};
        QTextCursor c = e->textCursor();
        return TsTextSelection{static_cast<unsigned long>(c.selectionStart()),
                               static_cast<unsigned long>(c.selectionEnd() - c.selectionStart())};
    });
}

void tsBlockOtherWindows(TsFrameWindow& frame) {
    tsOnGui([&] {
        if (QWidget* w = frame.impl()->w(); w && !w->isVisible())
            w->setWindowModality(Qt::ApplicationModal);
    });
}
