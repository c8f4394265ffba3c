/*
 * Wraps a QProgressBar without text as a row of ticks: tick n is bar value n, and the tick count
 * is the maximum plus one. Every call runs on the GUI thread, and does nothing or answers 0 once
 * the widget is gone.
 */
#include "tessel/qt/TsProgressIndicator.h"

#include "tessel/qt/TsWindowImpl.h"

#include <QProgressBar>

namespace {
QProgressBar* bar(const TsWindow* w) {
    return static_cast<QProgressBar*>(w->impl()->w());
}
} // namespace

TsProgressIndicator::TsProgressIndicator(unsigned long id, TsWindow* parent)
    : TsWindow(id, parent, [](void* pw) -> void* {
          auto* b = new QProgressBar(static_cast<QWidget*>(pw));
          b->setTextVisible(false);
          // A range of 0 to 0 makes the bar a busy indicator until setTicks is called.
          b->setRange(0, 0);
          return b;
      }) {}

// The last tick is the bar's maximum: an arm on it shows the bar full.
TsProgressIndicator& TsProgressIndicator::setTicks(int ticks) {
    tsOnGui([&] {
        if (auto* b = bar(this)) {
            // setTicks(4) gives a range of 0 to 3, and ticks() answers 4; 0 or 1 tick gives a
            // range of 0 to 1, so ticks() then answers 2.
            b->setRange(0, ticks > 1 ? ticks - 1 : 1);
            b->setValue(0);
        }
    });
    return *this;
}

int TsProgressIndicator::ticks() const {
    return tsOnGui([&] { return bar(this) ? bar(this)->maximum() + 1 : 0; });
}

TsProgressIndicator& TsProgressIndicator::moveArmToTick(int tick) {
    tsOnGui([&] {
        if (auto* b = bar(this))
            b->setValue(tick);
    });
    return *this;
}

int TsProgressIndicator::armTick() const {
    return tsOnGui([&] { return bar(this) ? bar(this)->value() : 0; });
}
