#include "host/QKHostSite.h"

#include <atomic>

namespace {
std::atomic<QKHostSite*> site{nullptr};
} // namespace

QKHostSite* hostSite() { return site.load(); }
void setHostSite(QKHostSite* s) { site.store(s); }
