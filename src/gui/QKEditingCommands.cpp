// The Edit menu's search windows (Find, TARQ Locate, TARQ Query), and the trees' editing:
// a card's settings, deleting objects (the pop-up's Delete and the Delete key) and
// removing an object's children. The search windows wait while a worker holds the trees.
#include "gui/QKCommands.h"
#include "gui/QKFindDialog.h"
#include "gui/QKMainWindow.h"
#include "gui/QKMainWindowSites.h"
#include "gui/core/QKCommandTable.h"
#include "model/QKControlCard.h"
#include "model/QKMessage.h"
#include "model/core/QKIds.h"
#include "model/core/QKTextIds.h"
#include "tarq/QKLocateDialog.h"
#include "tarq/QKQueryWindow.h"
#include "tessel/core/TsStringTable.h"
#include "tessel/qt/TsMessageBox.h"

namespace {

// A search window of each kind: the open one comes to the front, else a new one takes the
// slot. Each deletes itself when it closes, which empties its slot.
bool activateOrCreate(QKMainWindow& w, QKOpenWindow slot,
                      const std::function<TsFrameWindow*()>& make) {
    QKOpenWindows& windows = w.openWindows();
    if (auto* open = dynamic_cast<TsFrameWindow*>(windows.get(slot))) {
        open->activate();
        return true;
    }
    TsFrameWindow* made = make();
    windows.set(slot, made);
    made->setAutoDeleteObject();
    return true;
}
bool find(QKMainWindow& w) {
    return activateOrCreate(w, QKOpenWindow::find,
                            [&w] { return new QKFindDialog(&w, frameFind, &w); });
}
bool locate(QKMainWindow& w) {
    return activateOrCreate(w, QKOpenWindow::locate, [&w] {
        QKMainWindowSites& sites = mainWindowSites(&w);
        return new QKLocateDialog(sites.tarq, sites.host, sites.tarq,
                                  w.openWindows().locateMemory(), frameLocate);
    });
}
bool query(QKMainWindow& w) {
    return activateOrCreate(w, QKOpenWindow::query, [&w] {
        QKMainWindowSites& sites = mainWindowSites(&w);
        return new QKQueryWindow(sites.tarq, sites.host, sites.tarq, frameQuery);
    });
}

bool openSettings(QKMainWindow& w) {
    if (QKControlCard* obj = w.currentObject())
        obj->openEditor();
    return true;
}

bool yesTo(QKMainWindow& w, const TsString& question) {
    return showProgramMessage(&w, question, TsMessageBox::yesNoCancelButton,
                              TsMessageBox::queryIcon, 2) == TsMessageBox::yes;
}

bool deleteSelected(QKMainWindow& w) {
    TsString question = TsStringTable::get(textDeleteObjectQuestion);
    if (QKControlCard* obj = w.currentObject())
        question.change("%1", obj->description().view());
    else
        question.change(" %1", "");
    if (!yesTo(w, question))
        return true;
    TsCnrCtl* cnr = w.currentContainer();
    if (!cnr)
        return true;
    w.document().setModified(true);
    cnr->deleteSelectedObjects();
    cnr->refresh();
    w.panes().buildSplit.refresh();
    w.panes().leftPane.refresh();
    w.setCurrentContainer(nullptr);
    return true;
}

// The Delete key deletes in the focused tree, the resource tree excepted.
bool deleteKey(QKMainWindow& w) {
    for (TsCnrCtl* cnr : {w.resourceBuildTree(), w.viewBuildTree(), w.tarqTree()}) {
        if (cnr->hasFocus()) {
            w.setCurrentContainer(cnr);
            w.setCurrentObject(nullptr);
            TsTargetHandle(&w).sendCommand(cmdDeleteSelected);
            break;
        }
    }
    return true;
}

// Counts as not handled, as the pop-up menu expects.
bool removeChildIcons(QKMainWindow& w) {
    if (!yesTo(w, TsStringTable::get(textRemoveChildrenQuestion)))
        return false;
    TsCnrCtl* cnr = w.currentContainer();
    QKControlCard* obj = w.currentObject();
    if (!cnr)
        return false;
    if (obj && cnr->isExpanded(obj))
        cnr->collapse(obj);
    cnr->setRefreshOn(false);
    for (auto children = cnr->childrenOf(obj); obj && !children.empty();
         children = cnr->childrenOf(obj))
        for (TsCnrObj* child : children)
            cnr->deleteObject(child);
    cnr->setRefreshOn(true);
    cnr->refresh();
    w.setCurrentContainer(nullptr);
    return false;
}

} // namespace

void addEditingCommands(QKCommandTable& t, QKMainWindow& w) {
    using R = QKEnableRule;
    t.add(cmdFind, R::whenIdle, [&w] { return find(w); });
    t.add(cmdLocate, R::whenIdle, [&w] { return locate(w); });
    t.add(cmdQuery, R::whenIdle, [&w] { return query(w); });
    t.add(cmdOpenSettings, R::always, [&w] { return openSettings(w); });
    t.add(cmdDeleteSelected, R::always, [&w] { return deleteSelected(w); });
    t.add(cmdDeleteKey, R::always, [&w] { return deleteKey(w); });
    t.add(cmdRemoveChildIcons, R::always, [&w] { return removeChildIcons(w); });
}
