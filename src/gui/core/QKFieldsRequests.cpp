#include "gui/core/QKFieldsRequests.h"

#include <mutex>

sHashTable* showFieldsInProgress = nullptr;

namespace {

// Guards showFieldsInProgress: even a lookup reorders a chain.
std::mutex tableMutex;

sFieldsRequest* find(std::int32_t id) {
    sFieldsRequest key;
    key.requestId = id;
    return showFieldsInProgress ? static_cast<sFieldsRequest*>(hashFind(showFieldsInProgress, &key))
                                : nullptr;
}

} // namespace

std::uint32_t fieldsRequestHash(std::uint32_t, const void* entry) {
    return static_cast<std::uint32_t>(static_cast<const sFieldsRequest*>(entry)->requestId);
}

std::int32_t fieldsRequestCompare(const void* stored, const void* key) {
    // Compared, not subtracted: ids far apart must not overflow into a false match.
    auto a = static_cast<const sFieldsRequest*>(stored)->requestId;
    auto b = static_cast<const sFieldsRequest*>(key)->requestId;
    return a < b ? -1 : (a > b ? 1 : 0);
}

sHashTable* createShowFieldsTable() {
    std::lock_guard lock(tableMutex);
    if (!showFieldsInProgress)
        showFieldsInProgress =
            hashCreate(sizeof(sFieldsRequest), 100, fieldsRequestHash, fieldsRequestCompare);
    return showFieldsInProgress;
}

std::shared_ptr<QKFieldsRequestSlot> registerFieldsRequest(std::int32_t requestId) {
    createShowFieldsTable();
    std::lock_guard lock(tableMutex);
    if (sFieldsRequest* there = find(requestId); there && there->slot)
        return *there->slot;
    auto slot = std::make_shared<QKFieldsRequestSlot>();
    sFieldsRequest entry;
    entry.requestId = requestId;
    entry.slot = new std::shared_ptr<QKFieldsRequestSlot>(slot);
    if (!hashInsert(showFieldsInProgress, &entry))
        delete entry.slot; // out of memory: the request runs, but reads as cancelled
    return slot;
}

void notifyFieldsRequest(std::int32_t requestId, int code) {
    std::shared_ptr<QKFieldsRequestSlot> slot;
    {
        std::lock_guard lock(tableMutex);
        sFieldsRequest* entry = find(requestId);
        if (!entry || !entry->slot)
            return;
        slot = *entry->slot;
    }
    // No lock while the busy window's thread handles the code: it may be asking the
    // table itself.
    slot->notify(code);
    if (!fieldsRequestEnds(code))
        return;
    std::lock_guard lock(tableMutex);
    if (sFieldsRequest* entry = find(requestId); entry && entry->slot && *entry->slot == slot) {
        delete entry->slot;
        sFieldsRequest key;
        key.requestId = requestId;
        hashRemove(showFieldsInProgress, &key);
    }
}

int isFieldsRequestCancelled(std::int32_t requestId) {
    std::lock_guard lock(tableMutex);
    sFieldsRequest* entry = find(requestId);
    return !entry || !entry->slot || (*entry->slot)->isCancelled() ? 1 : 0;
}

void endFieldsRequests() {
    std::lock_guard lock(tableMutex);
    if (!showFieldsInProgress)
        return;
    // Visits every entry (the predicate never matches) to release the table's references.
    hashFindFirst(
        showFieldsInProgress,
        [](const void* entry, void*) {
            delete static_cast<const sFieldsRequest*>(entry)->slot;
            return 0;
        },
        nullptr);
    hashClear(showFieldsInProgress);
}
