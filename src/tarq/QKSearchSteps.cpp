#include "tarq/QKSearchSteps.h"

#include "host/QKObjectList.h"
#include "model/QKControlCard.h"
#include "tarq/core/QKResultSteps.h"
#include "tessel/qt/TsCnrCtl.h"
#include "tessel/qt/TsControls.h"

void QKFindButtons::ready() {
    findNext.setDefault(false).disable();
    findFirst.enable();
    findFirst.setDefault();
}

void QKFindButtons::searching() {
    findFirst.setDefault(false).disable();
    findNext.setDefault(false).disable();
}

void QKFindButtons::browsing() {
    findFirst.enable();
    findNext.enable();
    findFirst.setDefault(false);
    findNext.setDefault();
}

void showFoundObject(TsCnrCtl* tree, TsCnrObj* obj) {
    for (TsCnrObj* p = obj->parent(); p; p = p->parent())
        if (!tree->isExpanded(p))
            tree->expand(p);
    tree->scrollToObject(obj);
    tree->selectOnly(obj);
}

void takeResultList(sQueryResultNode*& pending, sQueryResultNode*& next,
                    sQueryResultNode* arriving) {
    if (!pending) {
        pending = arriving;
        next = arriving;
    } else {
        freeQueryResultList(arriving);
    }
}

bool stepResults(sQueryResultNode*& next, TsCnrCtl* tree) {
    next = nextLiveResult(next, [tree](sQueryResultNode* n) {
        QKControlCard* o = n->liveObject();
        return o && tree && tree->containsObject(o);
    });
    if (!next)
        return false;
    showFoundObject(tree, next->liveObject());
    next = next->next;
    return true;
}
