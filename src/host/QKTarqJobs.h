// The jobs of the TARQ object requests: each holds the operands of one request and runs
// it on a thread of its own, so the windows stay responsive while the exchange waits for
// the host.
//
//   TsThread::start(std::make_shared<QKGetChildrenJob>(host, tarq, sObjectRecord(card, tree)));
//   TsThread::start(std::make_shared<QKLocateJob>(host, tarq, value, field, personality,
//                                                 results_.replyTo()));
//
// The starter keeps neither the thread nor the job; the thread holds the only reference
// and the job dies when run() returns. The sites a job is handed (QKHostSite, QKTarqSite,
// QKFieldsWindowSite) are the main window's, or a test's, and outlive it: the main
// window's adapter stays for the whole run, reaching nothing once the window has gone.
// Records of an object and its container are made by the starter on the GUI thread
// (sObjectRecord knows when either has gone). The requester of a locate or query job gets
// the results in its reply slot or command cmdRequestFailed (model/core/QKIds.h); a
// requester that has closed gets nothing.
#pragma once

#include "host/QKTarqRequests.h"
#include "tessel/core/TsEventTarget.h"
#include "tessel/core/TsString.h"
#include "tessel/core/TsThread.h"
#include "tessel/qt/TsWindow.h"

#include <memory>
#include <utility>

class QKControlCard;
class QKFieldsWindowSite;
class QKHostSite;
class QKTarqSite;

class QKGetChildrenJob : public TsThreadFn {
public:
    QKGetChildrenJob(QKHostSite& host, QKTarqSite& tarq, const sObjectRecord& record)
        : host_(host), tarq_(tarq), record_(record) {}
    void run() override;

private:
    QKHostSite& host_;
    QKTarqSite& tarq_;
    sObjectRecord record_;
};

class QKDeleteObjectJob : public TsThreadFn {
public:
    // owner: the window that asks (the main window, or a fields window).
    QKDeleteObjectJob(QKHostSite& host, const sObjectRecord& record, TsWindow* owner)
        : host_(host), record_(record), owner_(owner) {}
    void run() override;

private:
    QKHostSite& host_;
    sObjectRecord record_;
    TsWindowHandle owner_;
};

class QKShowFieldsJob : public TsThreadFn {
public:
    // The record's object is a copy of the object shown (QKControlCard::objectCopy, in no
    // tree); the job owns it and deletes it when it ends, after the fields window closed.
    // The report goes to fieldsWindows.
    QKShowFieldsJob(QKHostSite& host, QKTarqSite& tarq, QKFieldsWindowSite& fieldsWindows,
                    const sObjectRecord& record, std::shared_ptr<QKFieldsRequest> request);
    ~QKShowFieldsJob() override;
    void run() override;

private:
    QKHostSite& host_;
    QKTarqSite& tarq_;
    QKFieldsWindowSite& fieldsWindows_;
    sObjectRecord record_;
    std::unique_ptr<QKControlCard> copy_;
    std::shared_ptr<QKFieldsRequest> request_;
};

class QKUnlinkJob : public TsThreadFn {
public:
    // Copies the request: the fields window refills its own for the next unlink.
    // owner: a handle, since the fields window that asks closes on a thread of its own.
    QKUnlinkJob(QKHostSite& host, const sUnlinkRequest& request, const TsWindowHandle& owner)
        : host_(host), request_(request), owner_(owner) {}
    void run() override;

private:
    QKHostSite& host_;
    sUnlinkRequest request_;
    TsWindowHandle owner_;
};

class QKLocateJob : public TsThreadFn {
public:
    QKLocateJob(QKHostSite& host, QKTarqSite& tarq, const TsString& value, const TsString& field,
                QKPersonality personality, QKResultsReply requester)
        : host_(host), tarq_(tarq), value_(value), field_(field), requester_(std::move(requester)),
          personality_(personality) {}
    void run() override;

private:
    QKHostSite& host_;
    QKTarqSite& tarq_;
    TsString value_;
    TsString field_;
    QKResultsReply requester_;
    QKPersonality personality_;
};

class QKQueryJob : public TsThreadFn {
public:
    QKQueryJob(QKHostSite& host, QKTarqSite& tarq, const TsString& queryText,
               QKPersonality personality, QKResultsReply requester)
        : host_(host), tarq_(tarq), queryText_(queryText), requester_(std::move(requester)),
          personality_(personality) {}
    void run() override;

private:
    QKHostSite& host_;
    QKTarqSite& tarq_;
    TsString queryText_;
    QKResultsReply requester_;
    QKPersonality personality_;
};
