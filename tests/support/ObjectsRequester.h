// A window that asked for objects, as the Locate dialog and the Query window are: keeps
// the texts of each list it receives ("-" for an object gone meanwhile), or refuses them.
#pragma once

#include "host/QKObjectList.h"
#include "host/QKTarqRequests.h"
#include "model/QKControlCard.h"
#include "model/core/QKIds.h"
#include "tessel/core/TsEventTarget.h"

#include <vector>

class Requester : public TsEventTarget {
public:
    bool takeLists = true;
    std::vector<std::vector<TsString>> lists; // texts of the objects of each list
    int failures = 0;
    bool dispatchEvent(TsEvent& e) override {
        if (e.kind == TsEvent::User && e.id == QKObjectsFoundEvent) {
            if (!takeLists)
                return false;
            auto* head = reinterpret_cast<sQueryResultNode*>(e.param1);
            std::vector<TsString> texts;
            for (auto* n = head; n; n = n->next)
                texts.push_back(n->liveObject() ? n->liveObject()->iconText() : TsString("-"));
            lists.push_back(texts);
            freeQueryResultList(head);
            return true;
        }
        if (e.kind == TsEvent::Command && e.id == cmdRequestFailed) {
            ++failures;
            return true;
        }
        return false;
    }
};
