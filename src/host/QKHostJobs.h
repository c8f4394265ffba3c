// The host jobs of the file, ping and stop requests: each holds the operands of one
// request and runs it on a thread of its own, so windows stay responsive while the
// exchange waits for the host.
//
//   TsThread::start(std::make_shared<QKPutFileJob>(fileName, useSaveDD, QKSaveMode::run));
//
// The starter keeps neither the thread nor the job; the thread holds the only reference
// and the job dies when run() returns. Jobs report back through hostSite(): status line,
// message boxes, trees and commands to the main window.
#pragma once

#include "host/core/QKHostProtocol.h"
#include "tessel/core/TsString.h"
#include "tessel/core/TsThread.h"

class QKPingJob : public TsThreadFn {
public:
    // The port text is read as a number now (portNumber); a text that is no number gives
    // a port the client refuses with its own message.
    QKPingJob(const TsString& host, const TsString& port, const TsString& user,
              const TsString& password, int flags);
    void run() override;

private:
    TsString host_;
    TsString user_;
    TsString password_;
    int port_;
    int flags_;
};

class QKGetFileJob : public TsThreadFn {
public:
    QKGetFileJob(bool clearTrees, const TsString& file, bool ddFlag)
        : clearTrees_(clearTrees), file_(file), ddFlag_(ddFlag) {}
    void run() override;

private:
    bool clearTrees_;
    TsString file_;
    bool ddFlag_;
};

class QKPutFileJob : public TsThreadFn {
public:
    QKPutFileJob(const TsString& file, bool ddFlag, QKSaveMode mode)
        : file_(file), ddFlag_(ddFlag), mode_(mode) {}
    void run() override;

private:
    TsString file_;
    bool ddFlag_;
    QKSaveMode mode_;
};

class QKStopServerJob : public TsThreadFn {
public:
    void run() override;
};
