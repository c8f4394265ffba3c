/*
 * Runs the host side of a fields window. The controller serves the window's commands on the
 * show-fields job's thread, while a send-progress window on its own thread counts each send.
 * QKFieldsShared, guarded by one mutex, holds the fields window's handle, the unlink request and
 * the send numbering through which the two threads find the progress window. A send takes the
 * window's list, numbers itself with startSend, starts the progress thread, sends the updates
 * while ticking the progress window, and then calls endSend, so a progress window that registers
 * late is refused and closes itself. The controller's message loop ends only once close() has set
 * closed_.
 */
#include "tarq/QKFieldsWindowController.h"

#include "host/QKTarqJobs.h"
#include "model/QKMessage.h"
#include "model/core/QKIds.h"
#include "model/core/QKTextIds.h"
#include "tarq/QKFieldsMainSite.h"
#include "tarq/QKFieldsWindow.h"
#include "tessel/core/TsStringTable.h"
#include "tessel/qt/TsDesktop.h"
#include "tessel/qt/TsMessageBox.h"

namespace {

// The y position handed to tsMoveWindow for the progress window; the window is centred only across
// the desktop's width.
constexpr int progressTop = 100;

} // namespace

void QKFieldsShared::setFieldsWindow(TsFrameWindow* w) {
    std::lock_guard lock(mutex_);
    fieldsWindow_ = TsWindowHandle(w);
}

TsWindowHandle QKFieldsShared::fieldsWindow() {
    std::lock_guard lock(mutex_);
    return fieldsWindow_;
}

int QKFieldsShared::startSend() {
    std::lock_guard lock(mutex_);
    return ++sendsStarted_;
}

// A window is refused once its send has ended. For example, after startSend() answered 2 and
// endSend(2) ran, sendsEnded_ is 2, so setProgressWindow(w, 2) answers false and the window closes
// at once.
bool QKFieldsShared::setProgressWindow(QKSendProgressWindow* w, int send) {
    std::lock_guard lock(mutex_);
    if (sendsEnded_ >= send)
        return false;
    progressFrame_ = w;
    progress_ = TsWindowHandle(w);
    return true;
}

// The end is recorded before the handle is answered, so any later setProgressWindow for this
// number is refused. The handle is empty when no window registered in time.
TsWindowHandle QKFieldsShared::endSend(int send) {
    std::lock_guard lock(mutex_);
    sendsEnded_ = send;
    return progress_;
}

// The pointer comparison lets an older window that is being destroyed leave a newer send's
// registration in place.
void QKFieldsShared::clearProgressWindow(QKSendProgressWindow* w) {
    std::lock_guard lock(mutex_);
    if (progressFrame_ == w) {
        progressFrame_ = nullptr;
        progress_ = TsWindowHandle();
    }
}

TsWindowHandle QKFieldsShared::progressWindow() {
    std::lock_guard lock(mutex_);
    return progress_;
}

// ---- controller ------------------------------------------------------------------------

QKFieldsWindowController::QKFieldsWindowController(const sObjectRecord& record,
                                                   const TsString& report,
                                                   const std::shared_ptr<QKFieldsRequest>& request,
                                                   QKFieldsMainSite& site, QKHostSite& host)
    : shared_(std::make_shared<QKFieldsShared>()), site_(site), host_(host) {
    // Events are taken before the window thread starts, because that thread gets this controller
    // as its command target straight away.
    handleEventsFor(this);
    TsThread::start(std::make_shared<QKFieldsWindowThread>(report, record, TsTargetHandle(this),
                                                           shared_, request, site_, host_));
}

void QKFieldsWindowController::run() {
    // Blocks the job thread and dispatches the window's commands until close() sets closed_ and
    // wakes the loop.
    TsThread::current()->runMessageLoop([this] { return closed_; });
}

QKFieldsWindowController::~QKFieldsWindowController() {
    retire();
}

bool QKFieldsWindowController::command(TsEvent& event) {
    switch (event.id) {
    case cmdSendFields:
        sendUpdates();
        return true;
    case cmdCloseFields:
        // When closeOrDefer answers false, sendUpdates closes instead, once state.endSend()
        // reports the deferred close.
        if (shared_->send.closeOrDefer())
            close();
        return true;
    case cmdUnlink:
        // The unlink request is read as it stands at this moment; the window fills it before
        // sending this command, so that order matters.
        TsThread::start(
            std::make_shared<QKUnlinkJob>(host_, shared_->unlinkRequest, shared_->fieldsWindow()));
        return true;
    // Answered as handled, with nothing to do.
    case cmdCloseTransactions:
        return true;
    default:
        return false;
    }
}

void QKFieldsWindowController::sendUpdates() {
    // The list and its count are taken out of the shared state, so a later send starts from
    // whatever the window hands over next.
    auto [list, count] = shared_->send.takeList();
    // The send is numbered even without a list, so endSend below always has a number to close.
    const int send = shared_->startSend();
    if (list)
        TsThread::start(std::make_shared<QKSendProgressThread>(shared_, list->objectName, count,
                                                               send, site_.mainFont()));
    QKFieldsSendState& state = shared_->send;
    // sendFieldUpdates is handed three callbacks: one set-field request per update, the cancel
    // test, and a tick to whichever progress window is registered at that moment. Its result is
    // only compared against zero below.
    int highest = sendFieldUpdates(
        list,
        [this](const sFieldUpdate& u) {
            TsString id = u.objectId, cls = u.className;
            return setObjectField(host_, id, u.objectName, cls, u.fieldName, u.typeKeyword,
                                  u.value);
        },
        [&state] { return state.cancelRequested(); },
        [this] { shared_->progressWindow().target().sendCommand(cmdFieldSent); });
    TsWindowHandle progress = shared_->endSend(send);
    // After Cancel the progress window has already closed itself, so only an uncancelled send
    // tells it that all fields were sent.
    if (!state.cancelRequested())
        progress.target().sendCommand(cmdAllFieldsSent);
    // One message covers the whole send; for example, a highest code of 4 from one update among
    // several shows it once.
    if (highest > 0) {
        showProgramMessage(nullptr, TsStringTable::get(textUpdateNonZeroCode),
                           TsMessageBox::okButton, TsMessageBox::informationIcon);
    }
    // endSend answers true when a close was deferred during this send.
    if (state.endSend())
        close();
}

void QKFieldsWindowController::close() {
    // Only the flag and a wake are needed: run()'s loop tests closed_ and returns, which lets
    // runFieldsWindow finish.
    closed_ = true;
    TsThread::current()->wake();
}

// ---- send-progress window --------------------------------------------------------------

QKSendProgressWindow::QKSendProgressWindow(std::shared_ptr<QKFieldsShared> shared,
                                           const TsString& objectName, int updateCount, int send,
                                           const TsFont& font)
    : TsFrameWindow(frameId, nullptr, nullptr, TsFrameWindow::titleBar | TsFrameWindow::noTaskList),
      shared_(std::move(shared)), ticks_(updateCount + 1), client_(clientId, this),
      text_(textId, &client_), indicator_(indicatorId, &client_), cancel_(cancelId, &client_) {
    handleEventsFor(this);
    setText(objectName);
    setClient(&client_);
    client_.setFont(font);
    client_.setBackgroundColor(TsColor::paleGray());
    // Four columns of width 10, with the flag set only for column 3, and seven rows of height 10.
    // Text, indicator and Cancel sit in rows 2, 4 and 6 from column 2, so the odd rows stay empty
    // between them.
    for (unsigned long c = 1; c <= 4; ++c)
        client_.setColumnWidth(c, 10, c == 3);
    for (unsigned long r = 1; r <= 7; ++r)
        client_.setRowHeight(r, 10);
    text_.setText(TsStringTable::get(textSendingUpdates));
    text_.setAlignment(TsStaticText::centered);
    client_.addToCell(&text_, 2, 2, 2, 1);
    indicator_.setBackgroundColor(TsColor::paleGray());
    client_.addToCell(&indicator_, 2, 4, 2, 1);
    cancel_.setText(TsStringTable::get(textCancelButton));
    client_.addToCell(&cancel_, 2, 6);
    // The window is sized to its content, then centred across the desktop's width at progressTop.
    TsSize need = tsSmallestSize(*this);
    sizeTo(need);
    tsMoveWindow(this, (tsDesktopSize().width - size().width) / 2, progressTop);
    setFocus();
    show();
    // ticks_ is one more than the number of updates. With 3 updates there are 4 ticks: the arm
    // starts at tick 0 and reaches tick 3 after the third update is sent.
    indicator_.setTicks(ticks_);
    // Registration comes last, so ticks are sent only to a window that is fully built and shown.
    if (!shared_->setProgressWindow(this, send))
        closeNow(); // its send ended before the window was there to count it
}

QKSendProgressWindow::~QKSendProgressWindow() {
    retire();
    // The window clears its own registration on the way out; after Cancel this was already done
    // and changes nothing.
    shared_->clearProgressWindow(this);
}

bool QKSendProgressWindow::command(TsEvent& event) {
    switch (event.id) {
    case cancelId:
        // Cancel stops the send and drops the registration before closing, so the remaining ticks
        // and cmdAllFieldsSent reach no window.
        shared_->send.cancel();
        shared_->clearProgressWindow(this);
        closeNow();
        return true;
    case cmdFieldSent:
        // Ticks past the last one are ignored, keeping arm_ between 0 and ticks_ - 1.
        if (arm_ < ticks_ - 1)
            indicator_.moveArmToTick(++arm_);
        return true;
    case cmdAllFieldsSent:
        closeNow();
        return true;
    default:
        return false;
    }
}

void QKSendProgressThread::run() {
    // The window lives on this thread's stack, so it is destroyed when the loop returns and run
    // ends.
    QKSendProgressWindow window(shared_, objectName_, updateCount_, send_, font_);
    TsThread::current()->runMessageLoopWhileOwning();
}

// ---- the show-fields request's hand-over -----------------------------------------------

void QKFieldsControllerFactory::runFieldsWindow(const sObjectRecord& record, const TsString& report,
                                                const std::shared_ptr<QKFieldsRequest>& request) {
    // The controller lives on the calling job's stack, so this method returns only after
    // controller.run() ends.
    QKFieldsWindowController controller(record, report, request, site_, host_);
    std::function<void(QKFieldsWindowController&)> watcher;
    {
        // The watcher is copied under the lock and called outside it, so a setWatcher call from
        // another thread does not race with the call and need not wait for it.
        std::lock_guard lock(mutex_);
        watcher = watcher_;
    }
    if (watcher)
        watcher(controller);
    controller.run();
}

void QKFieldsControllerFactory::setWatcher(std::function<void(QKFieldsWindowController&)> w) {
    std::lock_guard lock(mutex_);
    watcher_ = std::move(w);
}
