#include "tarq/core/QKFieldsRequestSlot.h"

int QKFieldsRequestSlot::attachBusyWindow(const TsTargetHandle& window) {
    std::lock_guard lock(mutex_);
    busyWindow_ = window;
    return endedWith_;
}

void QKFieldsRequestSlot::notify(int code) {
    TsTargetHandle window;
    {
        std::lock_guard lock(mutex_);
        // A window that registers after this sees the code and acts on it itself, so an
        // ended request never leaves its busy window open.
        if (fieldsRequestEnds(code) && endedWith_ == 0)
            endedWith_ = code;
        window = busyWindow_;
    }
    if (window.alive())
        window.send(TsEvent::command(static_cast<unsigned long>(code)));
}
