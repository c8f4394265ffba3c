/*
 * Hands an update list from the window to the controller under one mutex, sends it, and ends the
 * send. Sharing the mutex makes the running checks in handOver and closeOrDefer atomic with
 * endSend's reset.
 */
#include "tarq/core/QKFieldsSend.h"

void freeFieldUpdates(sFieldUpdate* list) {
    while (list) {
        sFieldUpdate* next = list->next;
        delete list;
        list = next;
    }
}

QKFieldsSendState::~QKFieldsSendState() {
    freeFieldUpdates(list_);
}

bool QKFieldsSendState::handOver(sFieldUpdate* list, int count) {
    std::lock_guard lock(mutex_);
    if (sendRunning_.load())
        return false;
    sendRunning_.store(1);
    freeFieldUpdates(list_); // a list never taken (the controller had gone)
    list_ = list;
    count_ = count;
    return true;
}

QKFieldUpdateList QKFieldsSendState::takeList() {
    std::lock_guard lock(mutex_);
    QKFieldUpdateList taken{list_, count_};
    list_ = nullptr;
    count_ = 0;
    return taken;
}

bool QKFieldsSendState::endSend() {
    std::lock_guard lock(mutex_);
    // Clearing the cancel flag here keeps the next send from starting out cancelled.
    cancelRequested_.store(0);
    sendRunning_.store(0);
    bool close = closeDeferred_;
    closeDeferred_ = false;
    return close;
}

bool QKFieldsSendState::closeOrDefer() {
    std::lock_guard lock(mutex_);
    if (!sendRunning_.load())
        return true;
    closeDeferred_ = true;
    return false;
}

int sendFieldUpdates(sFieldUpdate* list, const std::function<int(const sFieldUpdate&)>& send,
                     const std::function<bool()>& cancelled, const std::function<void()>& sent) {
    int highest = 0;
    while (list) {
        sFieldUpdate* next = list->next;
        // Once cancelled, the remaining updates are only freed; next is read before the delete.
        if (!cancelled()) {
            int rc = send(*list);
            // highest starts at 0, so a negative code never shows in the result.
            if (rc > highest)
                highest = rc;
            if (sent)
                sent();
        }
        delete list;
        list = next;
    }
    return highest;
}
