#include "gui/core/QKFieldsRequests.h"

sHashTable* showFieldsInProgress = nullptr;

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
    if (!showFieldsInProgress)
        showFieldsInProgress =
            hashCreate(sizeof(sFieldsRequest), 100, fieldsRequestHash, fieldsRequestCompare);
    return showFieldsInProgress;
}
