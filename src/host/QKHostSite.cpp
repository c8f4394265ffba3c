#include "host/QKHostSite.h"

#include "host/QKMainHostSite.h"

#include <atomic>

namespace {
std::atomic<QKHostSite*> site{nullptr};
} // namespace

QKHostSite* hostSite() {
    if (QKHostSite* s = site.load())
        return s;
    return mainHostSite();
}
void setHostSite(QKHostSite* s) {
    site.store(s);
}
