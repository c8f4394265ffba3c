/*
 * Builds a QScrollArea that does not size its content and reports each of its own resizes to the
 * view port's handlers, which size the view window. The constructor hooks the area so that a child
 * window's widget, placed by the TsWindow constructor through adopt, becomes the scrolled widget.
 */
#include "tessel/qt/TsScrollViewPort.h"

#include "tessel/qt/TsWindowImpl.h"

#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>

namespace {
class ScrollArea : public QScrollArea {
public:
    // With widgetResizable off, the area leaves the content's size to the resize handlers.
    explicit ScrollArea(QWidget* parent) : QScrollArea(parent) { setWidgetResizable(false); }
    TsScrollViewPort* port = nullptr;

protected:
    void resizeEvent(QResizeEvent* e) override {
        QScrollArea::resizeEvent(e);
        if (port) {
            TsEvent ev;
            ev.kind = TsEvent::Other;
            ev.id = kResizeEvent;
            // The room the content has when no scroll bar shows.
            QSize room = maximumViewportSize();
            ev.param1 = static_cast<std::uintptr_t>(room.width());
            ev.param2 = static_cast<std::uintptr_t>(room.height());
            port->dispatchEvent(ev);
        }
    }
};
} // namespace

TsScrollViewPort::TsScrollViewPort(unsigned long id, TsWindow* parent)
    : TsWindow(id, parent, [](void* parentWidget) -> void* {
          return static_cast<QWidget*>(new ScrollArea(static_cast<QWidget*>(parentWidget)));
      }) {
    tsOnGui([&] {
        auto* area = static_cast<ScrollArea*>(impl()->w());
        // Set only after the TsWindow constructor has built the area; resizes that come before
        // this are not forwarded.
        area->port = this;
        // A child window's widget becomes the scrolled widget.
        impl()->adopt = [area](QWidget* child) {
            area->setWidget(child);
            child->show();
        };
    });
}

TsWindow* TsScrollViewPort::viewWindow() const {
    auto kids = children();
    return kids.empty() ? nullptr : kids.front();
}

int TsScrollViewPort::verticalScrollBarWidth() const {
    return tsOnGui([&] {
        // The bar's size hint, whether or not the bar is showing.
        return static_cast<QScrollArea*>(impl()->w())->verticalScrollBar()->sizeHint().width();
    });
}

int TsScrollViewPort::horizontalScrollBarHeight() const {
    return tsOnGui([&] {
        return static_cast<QScrollArea*>(impl()->w())->horizontalScrollBar()->sizeHint().height();
    });
}
