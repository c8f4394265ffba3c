// QKFieldsWindowSite: where the show-fields request hands an object's report.
//
// The fields window and its controller live a layer above the host requests. Once the
// report of an object has arrived, showObjectFields (on the show-fields job's thread)
// calls the site installed here, which builds the controller on that thread and runs the
// thread's message loop until the fields window and the controller have closed:
//
//   setFieldsWindowSite(&controllerFactory);   // once, at start-up
//
// The record's object is a copy that the job owns; it lives until runFieldsWindow
// returns. Until a site is installed, a placeholder keeps the last report (for tests and
// for a program without a fields window) and tells the request that the fields were
// shown.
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

// The site installed, else the placeholder.
QKFieldsWindowSite& fieldsWindowSite();
void setFieldsWindowSite(QKFieldsWindowSite* site);
// The last report that reached the placeholder, and how many did.
TsString lastPlaceholderReport();
int placeholderReports();
