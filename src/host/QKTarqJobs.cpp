#include "host/QKTarqJobs.h"

#include "model/QKControlCard.h"

void QKGetChildrenJob::run() {
    retrieveChildrenOfSelection(record_);
}

void QKDeleteObjectJob::run() {
    deleteObject(record_, owner_);
}

QKShowFieldsJob::QKShowFieldsJob(const sObjectRecord& record,
                                 std::shared_ptr<QKFieldsRequest> request)
    : record_(record), copy_(record.object), request_(std::move(request)) {}

QKShowFieldsJob::~QKShowFieldsJob() = default;

void QKShowFieldsJob::run() {
    if (copy_)
        showObjectFields(record_, request_);
}

void QKUnlinkJob::run() {
    unlinkObjects(request_, owner_);
}

void QKLocateJob::run() {
    locateObjects(value_, field_, personality_, requester_);
}

void QKQueryJob::run() {
    queryObjects(queryText_, personality_, requester_);
}
