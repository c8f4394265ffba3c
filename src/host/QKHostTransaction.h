// hostTransaction: the one door through which the program's host requests go.
//
// It numbers each request, writes the request and the reply into the host transaction
// window while the site's logging is on, runs the exchange, and shows a transport failure
// in a message box of the site the request was handed. When the window's text would grow
// past 60000 characters, the text is written to QKHostTX.LOG in the current directory and
// the window starts afresh.
//
//   QKHost::sHostReply r = hostTransaction(site, host, port,
//                                          QKHost::getFileRequest(user, pw, file, false));
//   // r.rc and r.text as hostExchange hands them back
//
// The password never reaches the log: a request built with QKHostRequest leaves out the
// operand it marked secret, whatever blanks the other operands hold. The older form
// with a word number (hideWord) is kept for callers whose request text is not built
// that way.
//
// Any number of job threads may call it at once. transactionLogLock serialises the
// writing of one block (empty line, header, text) into the window; it is not held during
// the exchange, so a slow host holds up no other request.
#pragma once

#include "host/core/QKHostClient.h"
#include "host/core/QKHostProtocol.h"
#include "tessel/core/TsString.h"

#include <cstddef>
#include <mutex>

class QKHostSite;

// What hostTransaction needs of the host transaction window's multi-line text. The
// window enters itself with setTransactionWindow when it is built and leaves when it
// goes; the calls arrive under transactionLogLock.
class QKTransactionLog {
public:
    virtual ~QKTransactionLog() = default;
    virtual bool exists() = 0;
    virtual bool isVisible() = 0;
    virtual void setRedraw(bool on) = 0;
    virtual std::size_t textLength() = 0;
    virtual void addLine(const TsString& line) = 0;
    virtual std::size_t numberOfLines() = 0;
    // Puts the cursor at the start of a line (from 1), which scrolls it into view.
    virtual void setCursorToLine(std::size_t line) = 0;
    // The whole text, as written to the log file at a rollover.
    virtual TsString text() = 0;
    virtual void removeAll() = 0;
};

// The limit past which the window's text is rolled over into the log file.
inline constexpr std::size_t transactionLogLimit = 60000;
inline constexpr const char* transactionLogFile = "QKHostTX.LOG";

std::mutex& transactionLogLock();
// Sets or clears (null) the transaction window; takes transactionLogLock.
void setTransactionWindow(QKTransactionLog* window);
// Clears it when it is still this window (a newer one may have taken its place).
void clearTransactionWindow(QKTransactionLog* window);

// The number of the last request of this run (0 before the first).
int lastRequestNumber();

QKHost::sHostReply hostTransaction(QKHostSite& site, const TsString& host, int port,
                                   const QKHost::QKHostRequest& request);
QKHost::sHostReply hostTransaction(QKHostSite& site, const TsString& host, int port,
                                   const TsString& request, int hideWord);
