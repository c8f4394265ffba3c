/*
 * Keeps the program's current TARQ site and fields-window site in atomics, so any thread can fetch
 * them without a lock and the GUI can install or remove them at any time. Until something is
 * installed, the getters fall back to local objects: a quiet TARQ site that reports KORALT and has
 * no trees, and a fields site that keeps the last report and a count of reports for inspection.
 */
#include "host/QKTarqSite.h"

#include "host/QKFieldsSite.h"

#include <atomic>
#include <mutex>

namespace {
// Stands in while no main window is there: requests run and place nothing.
class QuietTarqSite : public QKTarqSite {
public:
    QKPersonality personality() override { return QKPersonality::koralt; }
    TsString maxLines() override { return {}; }
    TsString wildcard() override { return {}; }
    bool helpAvailable() override { return false; }
    TsCnrCtl* resourceCtl() override { return nullptr; }
    TsCnrCtl* tarqCtl() override { return nullptr; }
};

std::atomic<QKTarqSite*> installed{nullptr};

// Keeps the report that no fields window took.
class PlaceholderFieldsSite : public QKFieldsWindowSite {
public:
    void runFieldsWindow(const sObjectRecord&, const TsString& report,
                         const std::shared_ptr<QKFieldsRequest>& request) override {
        {
            std::lock_guard l(lock);
            last = report;
            ++count;
        }
        // Reporting done ends the request even though no window showed the report, so its busy
        // window closes instead of waiting.
        request->notify(QKFieldsProgress::done);
    }
    std::mutex lock;
    TsString last;
    int count = 0;
};

// A function-local static is built on first use, so the placeholder exists whenever either getter
// or reader reaches it.
PlaceholderFieldsSite& placeholder() {
    static PlaceholderFieldsSite p;
    return p;
}
std::atomic<QKFieldsWindowSite*> fieldsSite{nullptr};
} // namespace

QKTarqSite& tarqSite() {
    static QuietTarqSite quiet;
    QKTarqSite* s = installed.load();
    // The fallback lives as long as the program, so a reference handed out here stays valid after
    // setTarqSite(nullptr).
    return s ? *s : quiet;
}

void setTarqSite(QKTarqSite* site) {
    installed.store(site);
}

QKFieldsWindowSite& fieldsWindowSite() {
    QKFieldsWindowSite* s = fieldsSite.load();
    return s ? *s : placeholder();
}

void setFieldsWindowSite(QKFieldsWindowSite* site) {
    fieldsSite.store(site);
}

TsString lastPlaceholderReport() {
    std::lock_guard l(placeholder().lock);
    return placeholder().last;
}

int placeholderReports() {
    std::lock_guard l(placeholder().lock);
    return placeholder().count;
}
