#include "tessel/qt/TsStandIn.h"

#include <atomic>

namespace {
// Read by workers that show boxes while a test may be putting the stand-in in.
std::atomic<TsStandIn*> current{nullptr};
} // namespace

TsStandIn* tsStandIn() {
    return current.load(std::memory_order_acquire);
}

void tsSetStandIn(TsStandIn* standIn) {
    current.store(standIn, std::memory_order_release);
}
