// The host jobs of the file, ping and stop requests: each holds the operands of one
// request and runs it on a thread of its own, so windows stay responsive while the
// exchange waits for the host.
//
//   TsThread::start(std::make_shared<QKPutFileJob>(mainWindowSites(this).host, fileName,
//                                                  useSaveDD, QKSaveMode::run));
//
// The starter keeps neither the thread nor the job; the thread holds the only reference
// and the job dies when run() returns. Jobs report back through the site they were
// handed (status line, message boxes, trees and commands to the main window), which
// therefore outlives them: the main window's adapter stays for the whole run and reaches
// nothing once the window has gone, and the window ends its workers before it goes.
#pragma once

#include "host/core/QKHostProtocol.h"
#include "tessel/core/TsString.h"
#include "tessel/core/TsThread.h"

class QKHostSite;

class QKPingJob : public TsThreadFn {
public:
    // The port text is read as a number now (portNumber); a text that is no number gives
    // a port the client refuses with its own message.
    QKPingJob(QKHostSite& site, const TsString& host, const TsString& port, const TsString& user,
              const TsString& password, int flags);
    void run() override;

private:
    QKHostSite& site_;
    TsString host_;
    TsString user_;
    TsString password_;
    int port_;
    int flags_;
};

class QKGetFileJob : public TsThreadFn {
public:
    QKGetFileJob(QKHostSite& site, bool clearTrees, const TsString& file, bool ddFlag)
        : site_(site), clearTrees_(clearTrees), file_(file), ddFlag_(ddFlag) {}
    void run() override;

private:
    QKHostSite& site_;
    bool clearTrees_;
    TsString file_;
    bool ddFlag_;
};

class QKPutFileJob : public TsThreadFn {
public:
    QKPutFileJob(QKHostSite& site, const TsString& file, bool ddFlag, QKSaveMode mode)
        : site_(site), file_(file), ddFlag_(ddFlag), mode_(mode) {}
    void run() override;

private:
    QKHostSite& site_;
    TsString file_;
    bool ddFlag_;
    QKSaveMode mode_;
};

class QKStopServerJob : public TsThreadFn {
public:
    explicit QKStopServerJob(QKHostSite& site) : site_(site) {}
    void run() override;

private:
    QKHostSite& site_;
};
