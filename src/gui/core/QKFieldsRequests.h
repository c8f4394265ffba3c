// The table of show-fields requests in progress. Showing an object's fields takes the
// GUI thread, a busy window on its own thread, the show-fields job and the fields window;
// they find each other's state through the request id that keys this table. The main
// window creates the table once at start-up; it lives for the whole run.
//
//   auto slot = registerFieldsRequest(id);          // GUI thread, cmdShowFields
//   slot->attachBusyWindow(TsTargetHandle(&busy));  // the busy window, once it exists
//   notifyFieldsRequest(id, fieldsRequestReplied);  // job: the reply arrived
//   if (isFieldsRequestCancelled(id)) ...           // job and fields window
//   notifyFieldsRequest(id, fieldsRequestDone);     // fields window shown: entry removed
//
// Four threads share it, so every use of the table takes its lock, and no thread keeps an
// address into it: a table entry moves when the table grows. What a request shares with
// its busy window (the window and the cancel flag) lives in a slot of its own that the
// entry and the busy window hold by reference, so a busy window never reaches into the
// table, and a slot outlives its entry for as long as the window needs it.
#pragma once

#include "model/core/QKHashTable.h"
#include "tarq/core/QKFieldsRequestSlot.h"

#include <cstdint>
#include <memory>

struct sFieldsRequest {
    std::int32_t requestId = 0;
    // The table's own reference to the request's slot; released when the entry goes.
    std::shared_ptr<QKFieldsRequestSlot>* slot = nullptr;
};

// Hash: the request id (the table reduces it modulo its bucket count).
std::uint32_t fieldsRequestHash(std::uint32_t bucketCount, const void* entry);
// Stored id compared with key id; 0 means the same request.
std::int32_t fieldsRequestCompare(const void* stored, const void* key);

extern sHashTable* showFieldsInProgress;

// Creates showFieldsInProgress (100 buckets, the table's default flags) unless it exists.
sHashTable* createShowFieldsTable();

// Enters a request with a fresh slot and answers the slot, for its busy window. An id
// that is already in the table keeps its entry, and the answer is that entry's slot.
std::shared_ptr<QKFieldsRequestSlot> registerFieldsRequest(std::int32_t requestId);
// Tells the request's busy window how the request goes; failed and done remove the entry.
// An id that is not in the table is ignored.
void notifyFieldsRequest(std::int32_t requestId, int code);
// 1 when the id is not in the table or its request was cancelled, else 0.
int isFieldsRequestCancelled(std::int32_t requestId);
// Drops every request in progress: the main window that numbered them has gone. A job
// still asking reads its request as cancelled, and the ids of the next main window, which
// start again at 0, meet no entry of an earlier one.
void endFieldsRequests();
