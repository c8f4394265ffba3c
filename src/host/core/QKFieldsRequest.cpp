#include "host/core/QKFieldsRequest.h"

#include <algorithm>

std::optional<QKFieldsProgress>
QKFieldsRequest::attachBusyWindow(const TsReplyTo<QKFieldsProgress>& window) {
    std::lock_guard lock(mutex_);
    busyWindow_ = window;
    return endedWith_;
}

void QKFieldsRequest::notify(QKFieldsProgress progress) {
    TsReplyTo<QKFieldsProgress> window;
    {
        std::lock_guard lock(mutex_);
        // A window that registers after this sees the end and acts on it itself, so an
        // ended request never leaves its busy window open.
        if (endsFieldsRequest(progress) && !endedWith_)
            endedWith_ = progress;
        window = busyWindow_;
    }
    // No lock while the busy window takes it: its thread may be asking the request.
    window.deliver(progress);
}

TsTargetHandle QKFieldsRequest::busyWindow() const {
    std::lock_guard lock(mutex_);
    return busyWindow_.window();
}

bool QKFieldsRequest::wanted() const {
    std::lock_guard lock(mutex_);
    return !endedWith_ && !cancelled_.load() && !abandoned_.load();
}

std::shared_ptr<QKFieldsRequest> QKFieldsRequests::add() {
    auto request = std::make_shared<QKFieldsRequest>();
    std::lock_guard lock(mutex_);
    std::erase_if(requests_, [](const auto& r) { return r.expired(); });
    requests_.push_back(request);
    return request;
}

std::shared_ptr<QKFieldsRequest> QKFieldsRequests::latest() const {
    std::lock_guard lock(mutex_);
    return requests_.empty() ? nullptr : requests_.back().lock();
}

void QKFieldsRequests::abandonAll() {
    std::lock_guard lock(mutex_);
    for (const auto& r : requests_)
        if (auto request = r.lock())
            request->abandon();
    requests_.clear();
}
