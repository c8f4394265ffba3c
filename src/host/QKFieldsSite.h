// QKFieldsWindowSite: where the show-fields request hands an object's report.
//
// The fields window and its controller live a layer above the host requests. Once the
// report of an object has arrived, showObjectFields (on the show-fields job's thread)
// calls the site that the job was handed, which builds the controller on that thread and
// runs the thread's message loop until the fields window and the controller have closed:
//
//   TsThread::start(std::make_shared<QKShowFieldsJob>(host, tarq, fieldsWindows, record, request));
//
// The record's object is a copy that the job owns; it lives until runFieldsWindow
// returns.
#pragma once

#include "host/core/QKFieldsRequest.h"
#include "tessel/core/TsString.h"

#include <memory>

struct sObjectRecord;

class QKFieldsWindowSite {
public:
    virtual ~QKFieldsWindowSite() = default;
    virtual void runFieldsWindow(const sObjectRecord& record, const TsString& report,
                                 const std::shared_ptr<QKFieldsRequest>& request) = 0;
};
