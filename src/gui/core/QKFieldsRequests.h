// The table of show-fields requests in progress. Showing an object's fields takes the
// GUI thread, a busy window on its own thread and the show-fields job; they find each
// other's state through the request id that keys this table. The main window creates
// the table once at start-up; it lives for the whole run.
//
//   createShowFieldsTable();
//   sFieldsRequest r{id, nullptr, 0};
//   hashInsert(showFieldsInProgress, &r);
#pragma once

#include "model/core/QKHashTable.h"

#include <cstdint>

struct sFieldsRequest {
    std::int32_t requestId = 0;
    void* busyWindow = nullptr;
    std::int32_t cancelled = 0;
};

// Hash: the request id (the table reduces it modulo its bucket count).
std::uint32_t fieldsRequestHash(std::uint32_t bucketCount, const void* entry);
// Stored id minus key id; 0 means the same request.
std::int32_t fieldsRequestCompare(const void* stored, const void* key);

extern sHashTable* showFieldsInProgress;

// Creates showFieldsInProgress (100 buckets, the table's default flags) unless it exists.
sHashTable* createShowFieldsTable();
