// Takes an object's report in the fields window's place, so that a test reads what
// arrived (from the show-fields job's thread) and the request hears that it was shown.
#pragma once

#include "host/QKFieldsSite.h"
#include "host/core/QKFieldsRequest.h"

#include <atomic>
#include <memory>
#include <mutex>

class FakeFieldsWindowSite : public QKFieldsWindowSite {
public:
    std::atomic<int> count{0};
    std::mutex m;
    TsString last;
    void runFieldsWindow(const sObjectRecord&, const TsString& report,
                         const std::shared_ptr<QKFieldsRequest>& request) override {
        {
            std::lock_guard l(m);
            last = report;
        }
        request->notify(QKFieldsProgress::done);
        ++count;
    }
};
