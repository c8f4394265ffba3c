/*
 * Each QKOpenWindow kind indexes one TsWindowHandle slot; get, set and closing all lock one mutex,
 * and closing empties every slot that names the window.
 */
#include "gui/QKOpenWindows.h"

#include "tarq/QKLocateDialog.h"

QKOpenWindows::QKOpenWindows() : locateMemory_(std::make_unique<QKLocateMemory>()) {}
QKOpenWindows::~QKOpenWindows() = default;

TsWindow* QKOpenWindows::get(QKOpenWindow which) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return slots_[static_cast<std::size_t>(which)].get();
}

void QKOpenWindows::set(QKOpenWindow which, TsWindow* window) {
    std::lock_guard<std::mutex> lock(mutex_);
    slots_[static_cast<std::size_t>(which)] = TsWindowHandle(window);
}

void QKOpenWindows::closing(TsWindow* window) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Scans every slot, so a window set under two kinds empties both.
    for (TsWindowHandle& slot : slots_)
        if (slot.get() == window)
            slot = TsWindowHandle();
}

QKLocateMemory& QKOpenWindows::locateMemory() {
    return *locateMemory_;
}
