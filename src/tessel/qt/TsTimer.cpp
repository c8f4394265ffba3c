/*
 * Keeps one QTimer that is created and used only on the GUI thread, so ticks run there while
 * start, stop and the destructor may be called from any thread.
 */
#include "tessel/qt/TsTimer.h"

#include "tessel/qt/TsApplication.h"
#include "tessel/qt/TsWindow.h"

#include <QTimer>

struct TsTimer::Impl {
    QTimer* timer = nullptr;
};

TsTimer::TsTimer() : d_(std::make_unique<Impl>()) {
    TsApplication::ensure();
    tsOnGui([&] { d_->timer = new QTimer(); });
}

TsTimer::~TsTimer() {
    tsOnGui([&] { delete d_->timer; });
}

void TsTimer::start(unsigned long intervalMs, std::function<void()> tick) {
    tsOnGui([&] {
        // Drops the previous tick function, so a second start replaces it instead of calling both.
        QObject::disconnect(d_->timer, &QTimer::timeout, nullptr, nullptr);
        QObject::connect(d_->timer, &QTimer::timeout, d_->timer, [tick] { tick(); });
        d_->timer->start(int(intervalMs));
    });
}

void TsTimer::stop() {
    tsOnGui([&] { d_->timer->stop(); });
}

bool TsTimer::isStarted() const {
    return tsOnGui([&] { return d_->timer->isActive(); });
}
