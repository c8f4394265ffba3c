/*
 * Button states, tree reveal and result stepping for the search windows: a window switches its
 * find buttons between ready, searching and browsing, holds a job's results in QKPendingResults,
 * and step hands each live result to showFoundObject to reveal it in the target tree.
 */
#include "tarq/QKSearchSteps.h"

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

void QKPendingResults::take(QKQueryResults arriving) {
    // A list still pending wins, so beginSearch must clear it before a new search's results can
    // land here.
    if (pending())
        return;
    results_ = std::move(arriving);
    next_ = 0;
}

void QKPendingResults::clear() {
    results_.clear();
    next_ = 0;
}

bool QKPendingResults::step(TsCnrCtl* tree) {
    next_ = nextLiveResult(results_, next_, [tree](const sQueryResult& r) {
        QKControlCard* o = r.liveObject();
        return o && tree && tree->containsObject(o);
    });
    if (next_ == results_.size())
        return false;
    showFoundObject(tree, results_[next_++].liveObject());
    return true;
}
