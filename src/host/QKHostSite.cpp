#include "host/QKHostSite.h"

#include <atomic>

namespace {
std::atomic<QKHostSite*> installed{nullptr};
std::atomic<QKHostSite*> mainSite{nullptr};
} // namespace

QKHostSite* hostSite() {
    if (QKHostSite* s = installed.load())
        return s;
    return mainSite.load();
}
void setHostSite(QKHostSite* s) {
    installed.store(s);
}
void setMainHostSite(QKHostSite* s) {
    mainSite.store(s);
}
