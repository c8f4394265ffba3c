/*
 * Keeps one process-wide QKFieldsMainSite pointer, which any thread reads and sets atomically.
 */
#include "tarq/QKFieldsMainSite.h"

#include <atomic>

namespace {
std::atomic<QKFieldsMainSite*> installed{nullptr};
}

QKFieldsMainSite* fieldsMainSite() {
    return installed.load();
}

void setFieldsMainSite(QKFieldsMainSite* site) {
    installed.store(site);
}
