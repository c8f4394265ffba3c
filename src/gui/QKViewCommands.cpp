// The View menu and the trees' Expand and Collapse: unfolding the trees, and the switch
// between the KORALT and TARQView personalities. Only the other personality can be chosen,
// and none while a worker holds the trees.
#include "gui/QKCommands.h"
#include "gui/QKMainWindow.h"
#include "gui/core/QKCommandTable.h"
#include "model/QKControlCard.h"
#include "model/core/QKIds.h"
#include "model/core/QKTextIds.h"

namespace {

void expandOrCollapseAllOf(TsCnrCtl* cnr, bool expand) {
    if (cnr->objectCount() > 0)
        expand ? cnr->expandAll() : cnr->collapseAll();
}

// The current object, or without one all of the current container.
bool expandOrCollapse(QKMainWindow& w, bool expand) {
    TsCnrCtl* cnr = w.currentContainer();
    if (!cnr)
        return true;
    if (QKControlCard* obj = w.currentObject()) {
        if (cnr->isExpanded(obj) != expand)
            expand ? cnr->expand(obj) : cnr->collapse(obj);
    } else {
        expandOrCollapseAllOf(cnr, expand);
    }
    return true;
}
bool expandItem(QKMainWindow& w) {
    return expandOrCollapse(w, true);
}
bool collapseItem(QKMainWindow& w) {
    return expandOrCollapse(w, false);
}

// Every tree of the personality shown.
bool expandOrCollapseAll(QKMainWindow& w, bool expand) {
    if (w.settings().get(&QKSettings::personality) == QKPersonality::tarqView) {
        expandOrCollapseAllOf(w.tarqTree(), expand);
    } else {
        expandOrCollapseAllOf(w.viewBuildTree(), expand);
        expandOrCollapseAllOf(w.resourceBuildTree(), expand);
        expandOrCollapseAllOf(w.resourceTree(), expand);
    }
    return true;
}
bool expandAll(QKMainWindow& w) {
    return expandOrCollapseAll(w, true);
}
bool collapseAll(QKMainWindow& w) {
    return expandOrCollapseAll(w, false);
}

// Counts as not handled, switched or not.
bool switchPersonality(QKMainWindow& w, QKPersonality personality) {
    if (w.settings().get(&QKSettings::personality) == personality)
        return false;
    w.settings().set(&QKSettings::personality, personality);
    w.placePersonalityPane();
    bool koralt = personality == QKPersonality::koralt;
    (koralt ? w.resourceTree() : w.tarqTree())->setFocus();
    w.setStatusTextFromResource(koralt ? textKoraltStartHint : textTarqStartHint);
    for (TsWindow* other :
         {w.openWindows().get(QKOpenWindow::find), w.openWindows().get(QKOpenWindow::locate),
          w.openWindows().get(QKOpenWindow::query)})
        if (other)
            TsTargetHandle(other).sendCommand(koralt ? cmdSwitchedToKoralt : cmdSwitchedToTarqView);
    return false;
}
bool toKoralt(QKMainWindow& w) {
    return switchPersonality(w, QKPersonality::koralt);
}
bool toTarqView(QKMainWindow& w) {
    return switchPersonality(w, QKPersonality::tarqView);
}

} // namespace

void addViewCommands(QKCommandTable& t, QKMainWindow& w) {
    using R = QKEnableRule;
    t.add(cmdExpandItem, R::always, [&w] { return expandItem(w); });
    t.add(cmdCollapseItem, R::always, [&w] { return collapseItem(w); });
    t.add(cmdExpandAll, R::always, [&w] { return expandAll(w); });
    t.add(cmdCollapseAll, R::always, [&w] { return collapseAll(w); });
    t.add(menuPersonality, R::whenIdle);
    t.add(cmdToKoralt, R::inTarqView, [&w] { return toKoralt(w); });
    t.add(cmdToTarqView, R::inKoralt, [&w] { return toTarqView(w); });
}
