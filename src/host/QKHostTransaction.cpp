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

int transact(QKHostSite& site, const TsString& host, int port, const TsString& request,
             const TsString& logText, TsString& reply) {
    const int n = ++requestCounter;
    if (site.logTransactions())
        logBlock(TsStringTable::format(textSentRequest, TsString(n)), logText, request.size());
    int rc = QKHost::hostExchange(host, port, request, reply);
    if (site.logTransactions()) {
        TsString shown(reply);
        shown.change("\r", "\r\n");
        logBlock(TsStringTable::format(textReceivedResponse, TsString(n)), shown, 0);
    }
    if (rc != 0) {
        std::size_t blank = reply.indexOf(' ');
        site.messageBox(hostBox(TsStringTable::get(textProgramTitle),
                                blank ? reply.subString(blank + 1) : TsString(),
                                sHostBox::Information));
    }
    return rc;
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

int hostTransaction(QKHostSite& site, const TsString& host, int port,
                    const QKHost::QKHostRequest& request, TsString& reply) {
    return transact(site, host, port, request.text(), request.logText(), reply);
}

int hostTransaction(QKHostSite& site, const TsString& host, int port, const TsString& request,
                    TsString& reply, int hideWord) {
    return transact(site, host, port, request,
                    QKHost::removeWord(request, hideWord > 0 ? hideWord : 0), reply);
}
