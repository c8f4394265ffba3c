// A window that asked for objects, as the Locate dialog and the Query window are: keeps
// the texts of each list it receives ("-" for an object gone meanwhile), or refuses them.
#pragma once

#include "host/QKObjectList.h"
#include "host/QKTarqRequests.h"
#include "model/QKControlCard.h"
#include "model/core/QKIds.h"
#include "tessel/core/TsEventTarget.h"
#include "tessel/core/TsReply.h"

#include <vector>

class Requester : public TsEventTarget {
public:
    std::vector<std::vector<TsString>> lists; // texts of the objects of each list
    int failures = 0;

    // Where a job hands its results.
    QKResultsReply reply() const { return slot_.replyTo(); }
    // The replies handed out so far are refused, as when the window cancelled.
    void refuse() { slot_.cancel(); }

    bool dispatchEvent(TsEvent& e) override {
        if (e.kind == TsEvent::Command && e.id == cmdRequestFailed) {
            ++failures;
            return true;
        }
        return false;
    }

private:
    TsReplySlot<QKQueryResults> slot_{
        *this, [this](QKQueryResults results) {
            std::vector<TsString> texts;
            for (const sQueryResult& r : results)
                texts.push_back(r.liveObject() ? r.liveObject()->iconText() : TsString("-"));
            lists.push_back(texts);
        }};
};
