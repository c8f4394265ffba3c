/*
 * Builds the transaction log window on a thread of its own and keeps two registries of it: the
 * newest window for commands from the GUI, and the window each thread built. The window keeps the
 * log with carriage-return line feeds for saving and shows it in its text control with plain line
 * ends. hostTransaction writes through the QKTransactionLog methods under the window's text lock.
 * endTransactionWindow uses the per-thread registry to close the window a given thread built, then
 * waits for that thread to end.
 */
#include "host/QKTransactionWindow.h"

#include "host/QKHostWindowSite.h"
#include "model/core/QKIds.h"
#include "model/core/QKTextIds.h"
#include "tessel/core/TsAtomicFile.h"
#include "tessel/core/TsStringTable.h"
#include "tessel/qt/TsApplication.h"
#include "tessel/qt/TsEditOps.h"
#include "tessel/qt/TsFileDialog.h"
#include "tessel/qt/TsMessageBox.h"
#include "tessel/qt/TsWindowOps.h"

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>

namespace {
// The newest window, and each window by the thread that built it: a program has one, but
// tests build main windows one after the other, each ending its own.
std::atomic<QKTransactionWindow*> theWindow{nullptr};
std::mutex byThreadLock;
// Keyed by the building thread, so endTransactionWindow can find the window of exactly the thread
// it is handed.
std::map<const TsThread*, QKTransactionWindow*> byThread;

QKTransactionWindow* builtBy(const TsThread* t) {
    std::lock_guard lock(byThreadLock);
    auto it = byThread.find(t);
    return it == byThread.end() ? nullptr : it->second;
}
const TsColor kPaleGray{192, 192, 192};

// What the text control shows of a logged text: its line ends as the control's own.
TsString shownLines(const TsString& text) {
    TsString shown(text);
    // Pairs go first: replacing lone "\r" first would turn each "\r\n" into two line ends. For
    // example, "a\r\nb\rc" becomes "a\nb\nc".
    shown.change("\r\n", "\n");
    shown.change("\r", "\n");
    return shown;
}
} // namespace

QKTransactionWindow::QKTransactionWindow(QKHostWindowSite& site, unsigned long id)
    : TsFrameWindow(id, nullptr, nullptr, defaultStyle | noTaskList), site_(site),
      client_(clientId, this), logText_(logTextId, &client_), line_(separatorId, &client_),
      status_(statusId, &client_) {
    handleEventsFor(this);
    closeHandler_.handleEventsFor(this);
    setIcon(iconProgram);
    setClient(&client_);
    client_.addToCell(&logText_, 1, 1).addToCell(&line_, 1, 2).addToCell(&status_, 1, 3);
    client_.setColumnWidth(1, 0, true).setRowHeight(1, 0, true);
    TsSize desktop = tsDesktopSize();
    // With a 1920×1080 desktop this gives 960×810.
    sizeTo({desktop.width / 2, desktop.height * 3 / 4});
    site_.associateHelp(this);

    status_.setBackgroundColor(kPaleGray).setForegroundColor(TsColor::black());
    status_.setFont(site_.mainFont());
    showLoggingStatus(site_.logTransactions());
    logText_.setReadOnly(true);
    logText_.setFont(site_.outputFont());
    tsEditSetCursor(logText_, 0);

    theWindow.store(this);
    {
        std::lock_guard lock(byThreadLock);
        byThread[TsThread::current()] = this;
    }
    site_.setTransactionLogWindow(this);
    setTransactionWindow(this);
    // The constructor returns only once the window has ended, so everything above must be
    // registered before the loop starts.
    TsThread::current()->runMessageLoopWhileOwning();
}

QKTransactionWindow::~QKTransactionWindow() {
    clearTransactionWindow(this);
    QKTransactionWindow* self = this;
    // Clears the newest-window pointer only if it still points here, so a window built later by
    // another thread stays registered.
    theWindow.compare_exchange_strong(self, nullptr);
    {
        std::lock_guard lock(byThreadLock);
        std::erase_if(byThread, [this](const auto& e) { return e.second == this; });
    }
    retire();
    closeHandler_.stopHandlingEventsFor(this);
    stopHandlingEventsFor(this);
}

bool QKTransactionWindow::CloseHandler::dispatchHandlerEvent(TsEvent& e) {
    // Other events go on to the window's other handlers.
    if (e.kind != TsEvent::Close)
        return false;
    window.hide();
    return true;
}

void QKTransactionWindow::showLoggingStatus(bool on) {
    status_.setText(TsStringTable::get(on ? textLoggingActive : textLoggingInactive));
}

// ---- the log as hostTransaction writes it ----

TsString QKTransactionWindow::text() {
    std::lock_guard lock(textLock_);
    return log_;
}

bool QKTransactionWindow::exists() {
    return !isClosed();
}

bool QKTransactionWindow::isVisible() {
    return TsWindow::isVisible();
}

void QKTransactionWindow::setRedraw(bool) {
    // The control repaints once per pass of the GUI thread's loop whatever is written
    // in between, so a block of lines never shows half written.
}

std::size_t QKTransactionWindow::textLength() {
    std::lock_guard lock(textLock_);
    return log_.size();
}

void QKTransactionWindow::addLine(const TsString& line) {
    std::lock_guard lock(textLock_);
    log_ += line;
    log_ += "\r\n";
    logText_.addAsLast(shownLines(line) + "\n");
}

std::size_t QKTransactionWindow::numberOfLines() {
    std::lock_guard lock(textLock_);
    // An empty log counts as one line, and a log that ends with "\r\n" counts its empty last line:
    // "a\r\n" gives 2.
    return log_.occurrencesOf("\r\n") + 1;
}

void QKTransactionWindow::setCursorToLine(std::size_t line) {
    // The control's lines are those of the log; its own line ends are one character.
    const TsString shown = logText_.text();
    std::size_t at = 0;
    for (std::size_t n = 1; n < line && at < shown.size(); ++n) {
        std::size_t next = shown.indexOf('\n', at + 1);
        if (next == 0) {
            at = shown.size();
            break;
        }
        at = next;
    }
    // Positions of the control count its characters, not the bytes of their encoding.
    std::size_t chars = 0;
    for (std::size_t i = 0; i < at; ++i)
        if ((static_cast<unsigned char>(shown.str()[i]) & 0xC0) != 0x80)
            ++chars;
    tsEditSetCursor(logText_, static_cast<unsigned long>(chars));
    logText_.selectRange(static_cast<unsigned long>(chars), 0);
}

void QKTransactionWindow::removeAll() {
    // Clearing the log and the control under one lock keeps them matched against a concurrent
    // addLine.
    std::lock_guard lock(textLock_);
    log_ = TsString();
    logText_.setText(TsString());
}

// ---- commands ----

void QKTransactionWindow::saveAs() {
    TsFileDialog::Settings s;
    s.title = TsStringTable::get(frameId);
    s.okText = TsStringTable::get(textSaveTitle);
    s.fileName = "*.LOG";
    s.save = true;
    if (!TsFileDialog::choose(s, this))
        return;
    // The host's replies are for the operator alone.
    QKSaveResult r = writeFileAtomically(s.fileName, text().view(), QKFileOps::system(), 0600);
    if (r.ok)
        return;
    TsMessageBox box(this);
    box.setTitle(TsStringTable::get(frameId));
    // The box gives the file name and the reason the write failed, and belongs to this window.
    box.show(TsStringTable::format(textLogSaveFailed, s.fileName, r.reason()),
             TsMessageBox::okButton, TsMessageBox::errorIcon);
}

bool QKTransactionWindow::command(TsEvent& event) {
    switch (event.id) {
    case cmdShowTransactions:
        tsRestore(*this);
        return true;
    case cmdSaveTransactionsAs:
        saveAs();
        return true;
    case cmdCloseTransactions:
        hide();
        return true;
    case cmdClearTransactions:
        removeAll();
        return true;
    case cmdFindTransaction:
        site_.openTextFind(&logText_, true, this);
        return true;
    case cmdLoggingOn:
    case cmdLoggingOff:
        // Both logging commands share a case; the command id picks which status text is shown.
        showLoggingStatus(event.id == cmdLoggingOn);
        return true;
    case cmdTransactionSettings:
        site_.postCommand(cmdHostCommunications);
        return true;
    case cmdFontOutput:
        site_.sendCommand(cmdFontOutput);
        return true;
    case cmdFontChanged:
        logText_.setFont(site_.outputFont());
        status_.setFont(site_.mainFont());
        return true;
    default:
        return false;
    }
}

// ---- the thread and the module's window ----

void QKLogWindowThread::run() {
    // The constructor runs this thread's message loop, so run returns only after the window has
    // ended, and the destructor then removes it from both registries.
    QKTransactionWindow window(site_);
}

QKTransactionWindow* transactionWindowFrame() {
    return theWindow.load();
}

void sendToTransactionWindow(unsigned long command) {
    if (QKTransactionWindow* w = theWindow.load())
        TsTargetHandle(w).sendCommand(command);
}

void endTransactionWindow(const std::shared_ptr<TsThread>& thread) {
    if (!thread)
        return;
    // The window's work is carried to the GUI thread: serve it while waiting.
    auto pump = [] {
        if (TsThread::isGuiThread())
            TsApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    // The first wait ends when the thread has either registered its window or ended without one;
    // in the second case builtBy is null and nothing is closed.
    while (!thread->ended() && !builtBy(thread.get()))
        pump();
    if (QKTransactionWindow* w = builtBy(thread.get()))
        w->closeNow();
    // closeNow does not wait for the thread, so the loop waits on until the message loop has
    // returned and the thread is done.
    while (!thread->ended())
        pump();
}
