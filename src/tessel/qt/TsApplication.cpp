#include "tessel/qt/TsApplication.h"

#include "tessel/core/TsThread.h"
#include "tessel/qt/TsFrameWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <mutex>

namespace {
std::mutex appMutex;
QApplication* app = nullptr;
// One wake-up in Qt's queue at a time: the drain takes everything queued by then, and a
// task that arrives during the drain queues the next wake-up.
std::atomic<bool> wakePending{false};
int argcStore = 1;
char arg0[] = "koralt";
char* argvStore[] = {arg0, nullptr};

void drain() {
    wakePending.store(false);
    if (auto g = TsThread::gui())
        g->processMessages();
}
} // namespace

void TsApplication::ensure() {
    std::lock_guard<std::mutex> lock(appMutex);
    if (app)
        return;
    if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance()))
        app = existing;
    else
        app = new QApplication(argcStore, argvStore);
    app->setQuitOnLastWindowClosed(false);
    QApplication* target = app;
    // A modal window opened by a task of the drain runs its loop inside the delivery that
    // ran the drain, and the toolkit does not deliver that kind of wake-up again until
    // the window closes: a worker sending to the GUI thread meanwhile would wait for it.
    // So every wake-up goes two ways, a posted event and a byte on a pipe, which the
    // toolkit delivers separately; whichever comes first drains the queue.
    static int wakePipe[2] = {-1, -1};
    if (::pipe2(wakePipe, O_NONBLOCK | O_CLOEXEC) == 0) {
        auto* notifier = new QSocketNotifier(wakePipe[0], QSocketNotifier::Read, app);
        QObject::connect(notifier, &QSocketNotifier::activated, app, [] {
            char bytes[64];
            while (::read(wakePipe[0], bytes, sizeof bytes) > 0) {
            }
            drain();
        });
    }
    TsThread::setGuiThread([target] {
        if (!wakePending.exchange(true)) {
            QMetaObject::invokeMethod(target, &drain, Qt::QueuedConnection);
            if (wakePipe[1] >= 0) {
                const char byte = 1;
                [[maybe_unused]] auto n = ::write(wakePipe[1], &byte, 1);
            }
        }
    });
}

bool TsApplication::exists() {
    std::lock_guard<std::mutex> lock(appMutex);
    return app != nullptr;
}

int TsApplication::run(TsWindow* until) {
    ensure();
    QEventLoop loop;
    bool ended = false;
    if (auto* frame = dynamic_cast<TsFrameWindow*>(until))
        frame->whenClosed([&] {
            ended = true;
            loop.quit();
        });
    QObject::connect(app, &QCoreApplication::aboutToQuit, &loop, &QEventLoop::quit);
    if (!ended)
        loop.exec();
    drain();
    return 0;
}

void TsApplication::quit() {
    if (app)
        QMetaObject::invokeMethod(
            app, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

void TsApplication::processEvents() {
    ensure();
    drain();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    drain();
}

bool TsApplication::waitUntil(const std::function<bool()>& cond, int timeoutMs) {
    ensure();
    QElapsedTimer t;
    t.start();
    while (!cond()) {
        if (t.elapsed() > timeoutMs)
            return cond();
        processEvents();
        if (!cond())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}
