// QKTransactionWindow: the program's log of host traffic.
//
// A window with a read-only text in which hostTransaction writes every request and reply
// while logging is on, and a status line that says whether logging is on. The operator
// shows and hides it, clears it, searches it, saves it to a file and reaches the host
// communications settings from it. It is built once, hidden, by QKLogWindowThread when
// the main window starts, and lives until the program ends; closing it only hides it.
//
//   auto thread = TsThread::start(std::make_shared<QKLogWindowThread>(site));
//   ...
//   sendToTransactionWindow(cmdShowTransactions);                  // from the GUI thread
//   ...
//   endTransactionWindow(thread);                                    // at exit
//
// The window keeps the log text exactly as it is written to a file (lines ended by a
// carriage return and a line feed, a request's own carriage returns kept) and shows it
// in its text control, where the text Find dialog searches it. hostTransaction writes to
// it from job threads under transactionLogLock; Clear and Save as come from the window's
// menu and do not take that lock, only the window's own, so a Clear or Save as may fall
// between two lines of one request but never inside one.
#pragma once

#include "host/QKHostTransaction.h"
#include "model/core/QKIds.h"
#include "tessel/core/TsHandler.h"
#include "tessel/core/TsThread.h"
#include "tessel/qt/TsCanvas.h"
#include "tessel/qt/TsControls.h"
#include "tessel/qt/TsFormParts.h"
#include "tessel/qt/TsFrameWindow.h"

#include <memory>
#include <mutex>

class QKHostWindowSite;

class QKTransactionWindow : public TsFrameWindow, public TsCommandHandler, public QKTransactionLog {
public:
    enum Id : unsigned long {
        frameId = frameTransactions,
        logTextId = 2083,
        statusId = 2084,
        clientId = 13001,
        separatorId = 13002,
    };
    // Builds the window hidden, enters it where hostTransaction and the main window find
    // it, and then runs the calling thread's message loop until the window is ended.
    QKTransactionWindow(QKHostWindowSite& site, unsigned long id = frameId);
    ~QKTransactionWindow() override;

    TsMultiLineEdit& logText() { return logText_; }
    TsStaticText& statusText() { return status_; }
    // The log as it is saved: lines ended by carriage return and line feed.
    TsString text() override;

    // ---- QKTransactionLog, for hostTransaction ----
    bool exists() override;
    bool isVisible() override;
    void setRedraw(bool on) override;
    std::size_t textLength() override;
    void addLine(const TsString& line) override;
    std::size_t numberOfLines() override;
    void setCursorToLine(std::size_t line) override;
    void removeAll() override;

protected:
    bool command(TsEvent& event) override;

private:
    void saveAs();
    void showLoggingStatus(bool on);

    QKHostWindowSite& site_;
    TsMultiCellCanvas client_;
    TsMultiLineEdit logText_;
    TsSeparator line_;
    TsStaticText status_;
    std::mutex textLock_;
    TsString log_;
    // The title bar's close only hides the window.
    class CloseHandler : public TsHandler {
    public:
        explicit CloseHandler(QKTransactionWindow& w) : window(w) {}
        bool dispatchHandlerEvent(TsEvent& e) override;
        QKTransactionWindow& window;
    } closeHandler_{*this};
};

// Runs on a thread of its own: builds the transaction window and serves it until the
// program ends it.
class QKLogWindowThread : public TsThreadFn {
public:
    explicit QKLogWindowThread(QKHostWindowSite& site) : site_(site) {}
    void run() override;

private:
    QKHostWindowSite& site_;
};

// The transaction window, or null before it is built and after it has ended.
QKTransactionWindow* transactionWindowFrame();
// Sends a command to the transaction window (it waits until the window has handled it);
// nothing when there is no window.
void sendToTransactionWindow(unsigned long command);
// Ends the transaction window that the thread built (or is building) and waits until the
// thread is done, serving the calling thread's messages meanwhile.
void endTransactionWindow(const std::shared_ptr<TsThread>& thread);
