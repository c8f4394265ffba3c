/*
 * Each job's run() passes the operands it stored to the matching request function, on the thread
 * that runs the job. QKShowFieldsJob's unique_ptr takes ownership of the record's object copy and
 * frees it when the job is destroyed.
 */
#include "host/QKTarqJobs.h"

#include "model/QKControlCard.h"

void QKGetChildrenJob::run() {
    retrieveChildrenOfSelection(host_, tarq_, record_);
}

void QKDeleteObjectJob::run() {
    deleteObject(host_, record_, owner_);
}

QKShowFieldsJob::QKShowFieldsJob(QKHostSite& host, QKTarqSite& tarq,
                                 QKFieldsWindowSite& fieldsWindows, const sObjectRecord& record,
                                 std::shared_ptr<QKFieldsRequest> request)
    : host_(host), tarq_(tarq), fieldsWindows_(fieldsWindows), record_(record),
      copy_(record.object), request_(std::move(request)) {}

QKShowFieldsJob::~QKShowFieldsJob() = default;

void QKShowFieldsJob::run() {
    // A job built from a record with no object copy shows nothing and opens no fields window.
    if (copy_)
        showObjectFields(host_, tarq_, fieldsWindows_, record_, request_);
}

void QKUnlinkJob::run() {
    unlinkObjects(host_, request_, owner_);
}

void QKLocateJob::run() {
    locateObjects(host_, tarq_, value_, field_, personality_, requester_);
}

void QKQueryJob::run() {
    queryObjects(host_, tarq_, queryText_, personality_, requester_);
}
