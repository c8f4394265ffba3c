// The TARQ commands on the current object, from the trees' pop-up menus, from opening a
// card and from the fields window: each starts a job on a thread of its own. Without a
// current object nothing starts and the command counts as not handled.
#include "gui/QKCommands.h"
#include "gui/QKMainWindow.h"
#include "gui/QKMainWindowSites.h"
#include "gui/core/QKCommandTable.h"
#include "host/QKTarqJobs.h"
#include "model/QKControlCard.h"
#include "model/core/QKIds.h"

namespace {

bool getChildren(QKMainWindow& w) {
    QKControlCard* obj = w.currentObject();
    if (!obj)
        return false;
    QKMainWindowSites& sites = mainWindowSites(&w);
    TsThread::start(std::make_shared<QKGetChildrenJob>(sites.host, sites.tarq,
                                                       sObjectRecord(obj, w.currentContainer())));
    return true;
}

bool showFields(QKMainWindow& w) {
    QKControlCard* obj = w.currentObject();
    if (!obj)
        return false;
    // The job works on a copy, so the operator may delete the object meanwhile.
    auto* copy = static_cast<QKControlCard*>(obj->objectCopy());
    auto request = w.startFieldsRequest(copy->iconText());
    QKMainWindowSites& sites = mainWindowSites(&w);
    TsThread::start(
        std::make_shared<QKShowFieldsJob>(sites.host, sites.tarq, sites.fieldsWindowSite(),
                                          sObjectRecord(copy, w.currentContainer()), request));
    return true;
}

bool deleteFromTarq(QKMainWindow& w) {
    QKControlCard* obj = w.currentObject();
    if (!obj)
        return false;
    TsThread::start(std::make_shared<QKDeleteObjectJob>(
        mainWindowSites(&w).host, sObjectRecord(obj, w.currentContainer()), &w));
    return true;
}

} // namespace

void addTarqCommands(QKCommandTable& t, QKMainWindow& w) {
    using R = QKEnableRule;
    t.add(cmdGetChildren, R::always, [&w] { return getChildren(w); });
    t.add(cmdShowFields, R::always, [&w] { return showFields(w); });
    t.add(cmdDeleteFromTarq, R::always, [&w] { return deleteFromTarq(w); });
}
