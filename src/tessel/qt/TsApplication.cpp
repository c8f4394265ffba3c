#include "tessel/qt/TsApplication.h"

#include "tessel/core/TsThread.h"
#include "tessel/qt/TsFrameWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <fcntl.h>
#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace {
// A window that goes away while it is the active one hands the keyboard back to the window
// it was opened over, as a window manager does; on a display without one no window would
// be active after a dialog closes, and no key would reach the program.
class ActivationHandBack : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (!o->isWidgetType() || !static_cast<QWidget*>(o)->isWindow())
            return false;
        auto* w = static_cast<QWidget*>(o);
        if (e->type() == QEvent::WindowActivate)
            lastActive_ = w;
        if (e->type() != QEvent::Hide || lastActive_ != w || !w->parentWidget())
            return false;
        // By now the toolkit has taken the activation away; nothing has it yet.
        QPointer<QWidget> owner = w->parentWidget()->window();
        QTimer::singleShot(0, owner.data(), [owner] {
            QWidget* active = QApplication::activeWindow();
            if (owner && owner->isVisible() && (!active || !active->isVisible()))
                owner->activateWindow();
        });
        return false;
    }

private:
    QPointer<QWidget> lastActive_;
};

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
#ifdef __GLIBC__
    // Small blocks that glibc keeps on its fast lists are merged all at once by the next
    // free or allocation of a large block, however many piled up: after emptying a large
    // tree, whose objects are freed a slice at a time on the GUI thread, that single call
    // held the thread for tens of milliseconds. Without the fast lists every free merges
    // its own block, at a small even cost.
    mallopt(M_MXFAST, 0);
#endif
    if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance()))
        app = existing;
    else
        app = new QApplication(argcStore, argvStore);
    app->setQuitOnLastWindowClosed(false);
    app->installEventFilter(new ActivationHandBack(app));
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

int TsApplication::run(TsWindow* until) {
    ensure();
    QEventLoop loop;
    // The loop can end before the frame closes (the application is told to quit); the
    // frame then closes after this call has returned, and its watcher must find neither
    // the loop nor the flag gone.
    struct Watch {
        QPointer<QEventLoop> loop;
        bool ended = false;
    };
    auto watch = std::make_shared<Watch>(Watch{&loop});
    if (auto* frame = dynamic_cast<TsFrameWindow*>(until))
        frame->whenClosed([watch] {
            watch->ended = true;
            if (watch->loop)
                watch->loop->quit();
        });
    QObject::connect(app, &QCoreApplication::aboutToQuit, &loop, &QEventLoop::quit);
    if (!watch->ended)
        loop.exec();
    // A frame that deletes itself once closed and is open still would never go: nothing
    // closes it after the loop. It closes now, while what it shows is still there, and its
    // delete runs with the rest of the queue.
    TsFrameWindow::closeSelfDeletingFrames();
    drain();
    return 0;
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

void TsApplication::runInSlices(const std::function<bool()>& slice,
                                const std::function<void()>& between) {
    auto gui = TsThread::gui();
    if (!gui || gui->isCurrent()) {
        for (bool more = true; more;) {
            more = slice();
            if (between)
                between();
        }
        return;
    }
    struct Turn {
        std::mutex lock;
        std::condition_variable cv;
        bool passed = false;
    };
    for (;;) {
        auto turn = std::make_shared<Turn>();
        const bool more = tsOnGui([&] {
            if (!slice())
                return false;
            // A task sent right after this one would run before anything else that waits
            // in the loop; a timer fires only once the loop has been round.
            auto* timer = new QTimer;
            timer->setSingleShot(true);
            QObject::connect(timer, &QTimer::timeout, [timer, turn] {
                {
                    std::lock_guard l(turn->lock);
                    turn->passed = true;
                }
                turn->cv.notify_all();
                timer->deleteLater();
            });
            timer->start(0);
            return true;
        });
        if (between)
            between();
        if (!more)
            return;
        std::unique_lock l(turn->lock);
        // A program that ends meanwhile never gets round its loop again. One that is ending
        // its workers serves only their sends, not its loop, until they have all ended: the
        // remaining slices go without waiting for a turn, so the job ends while the windows
        // it works on are still there rather than after the program stopped waiting for it.
        while (!turn->passed && !TsThread::endingWorkers()) {
            if (gui->ended())
                return;
            turn->cv.wait_for(l, std::chrono::milliseconds(50));
        }
    }
}
