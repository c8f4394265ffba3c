#include "host/QKHostTransaction.h"

#include "model/core/QKTextIds.h"
#include "tessel/core/TsAtomicFile.h"

#include "host/QKHostSite.h"
#include "host/core/QKHostClient.h"
#include "tessel/core/TsStringTable.h"

#include <atomic>

namespace {
std::atomic<int> requestCounter{0};
std::atomic<QKTransactionLog*> window{nullptr};

// Writes the window's text and the end-of-file byte, replacing the file as a whole and
// readable by its owner alone (the log holds the host's replies). A file that cannot be
// written loses this part of the log but never the request.
void rollOver(QKTransactionLog& log) {
    TsString text = log.text();
    text += '\x1A';
    writeFileAtomically(transactionLogFile, text.view(), QKFileOps::system(), 0600);
    log.removeAll();
}

// Appends one block (empty line, header, text) under the lock, rolling the text over
// first when it would grow too long.
void logBlock(const TsString& header, const TsString& text, std::size_t incoming) {
    std::lock_guard lock(transactionLogLock());
    QKTransactionLog* log = window.load();
    if (!log || !log->exists())
        return;
    bool redrawOff = log->isVisible();
    if (redrawOff)
        log->setRedraw(false);
    if (log->textLength() + incoming > transactionLogLimit)
        rollOver(*log);
    log->addLine(TsString());
    log->addLine(header);
    log->addLine(text);
    if (redrawOff)
        log->setRedraw(true);
    log->setCursorToLine(log->numberOfLines());
}

QKHost::sHostReply transact(QKHostSite& site, const TsString& host, int port,
                            const TsString& request, const TsString& logText) {
    const int n = ++requestCounter;
    if (site.logTransactions())
        logBlock(TsStringTable::format(textSentRequest, TsString(n)), logText, request.size());
    QKHost::sHostReply reply = QKHost::hostExchange(host, port, request);
    if (site.logTransactions()) {
        TsString shown(reply.text);
        shown.change("\r", "\r\n");
        logBlock(TsStringTable::format(textReceivedResponse, TsString(n)), shown, 0);
    }
    if (reply.rc != 0) {
        std::size_t blank = reply.text.indexOf(' ');
        site.messageBox(hostBox(TsStringTable::get(textProgramTitle),
                                blank ? reply.text.subString(blank + 1) : TsString(),
                                sHostBox::Information));
    }
    return reply;
}
} // namespace

std::mutex& transactionLogLock() {
    // Built on first use and never destroyed, so a job thread that outlives main's
    // return still finds it.
    static std::mutex* lock = new std::mutex;
    return *lock;
}

void setTransactionWindow(QKTransactionLog* w) {
    std::lock_guard lock(transactionLogLock());
    window.store(w);
}

void clearTransactionWindow(QKTransactionLog* w) {
    std::lock_guard lock(transactionLogLock());
    QKTransactionLog* expected = w;
    window.compare_exchange_strong(expected, nullptr);
}

int lastRequestNumber() {
    return requestCounter.load();
}

QKHost::sHostReply hostTransaction(QKHostSite& site, const TsString& host, int port,
                                   const QKHost::QKHostRequest& request) {
    return transact(site, host, port, request.text(), request.logText());
}

QKHost::sHostReply hostTransaction(QKHostSite& site, const TsString& host, int port,
                                   const TsString& request, int hideWord) {
    return transact(site, host, port, request,
                    QKHost::removeWord(request, hideWord > 0 ? hideWord : 0));
}
