// The jobs of the TARQ object requests: each holds the operands of one request and runs
// it on a thread of its own, so the windows stay responsive while the exchange waits for
// the host.
//
//   TsThread::start(std::make_shared<QKGetChildrenJob>(sObjectRecord(card, tree)));
//   TsThread::start(std::make_shared<QKLocateJob>(value, field, personality, results_.replyTo()));
//
// The starter keeps neither the thread nor the job; the thread holds the only reference
// and the job dies when run() returns. Records of an object and its container are made
// by the starter on the GUI thread (sObjectRecord knows when either has gone). The
// requester of a locate or query job gets the results in its reply slot or command
// cmdRequestFailed (model/core/QKIds.h); a requester that has closed gets nothing.
#pragma once

#include "host/QKTarqRequests.h"
#include "tessel/core/TsEventTarget.h"
#include "tessel/core/TsString.h"
#include "tessel/core/TsThread.h"
#include "tessel/qt/TsWindow.h"

#include <memory>
#include <utility>

class QKControlCard;

class QKGetChildrenJob : public TsThreadFn {
public:
    explicit QKGetChildrenJob(const sObjectRecord& record) : record_(record) {}
    void run() override;

private:
    sObjectRecord record_;
};

class QKDeleteObjectJob : public TsThreadFn {
public:
    // owner: the window that asks (the main window, or a fields window).
    QKDeleteObjectJob(const sObjectRecord& record, TsWindow* owner)
        : record_(record), owner_(owner) {}
    void run() override;

private:
    sObjectRecord record_;
    TsWindowHandle owner_;
};

class QKShowFieldsJob : public TsThreadFn {
public:
    // The record's object is a copy of the object shown (QKControlCard::objectCopy, in no
    // tree); the job owns it and deletes it when it ends, after the fields window closed.
    QKShowFieldsJob(const sObjectRecord& record, std::shared_ptr<QKFieldsRequest> request);
    ~QKShowFieldsJob() override;
    void run() override;

private:
    sObjectRecord record_;
    std::unique_ptr<QKControlCard> copy_;
    std::shared_ptr<QKFieldsRequest> request_;
};

class QKUnlinkJob : public TsThreadFn {
public:
    // Copies the request: the fields window refills its own for the next unlink.
    // owner: a handle, since the fields window that asks closes on a thread of its own.
    QKUnlinkJob(const sUnlinkRequest& request, const TsWindowHandle& owner)
        : request_(request), owner_(owner) {}
    void run() override;

private:
    sUnlinkRequest request_;
    TsWindowHandle owner_;
};

class QKLocateJob : public TsThreadFn {
public:
    QKLocateJob(const TsString& value, const TsString& field, QKPersonality personality,
                QKResultsReply requester)
        : value_(value), field_(field), requester_(std::move(requester)),
          personality_(personality) {}
    void run() override;

private:
    TsString value_;
    TsString field_;
    QKResultsReply requester_;
    QKPersonality personality_;
};

class QKQueryJob : public TsThreadFn {
public:
    QKQueryJob(const TsString& queryText, QKPersonality personality, QKResultsReply requester)
        : queryText_(queryText), requester_(std::move(requester)), personality_(personality) {}
    void run() override;

private:
    TsString queryText_;
    QKResultsReply requester_;
    QKPersonality personality_;
};
