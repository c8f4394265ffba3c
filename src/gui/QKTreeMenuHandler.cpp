/*
 * Builds the pop-up menu for a tree and handles opening an object in it. makeMenu gathers facts
 * about the clicked object into an sMenuRequest, and chooseTreeMenu picks and trims the menu.
 * makeMenu then adjusts the menu's items and records the tree and card as the main window's
 * current container and object, so the TARQ commands sent from the menu act on them. openObject
 * records the same pair and sends cmdShowFields or cmdGetChildren, according to the card's open
 * action.
 */
#include "gui/QKTreeMenuHandler.h"

#include "gui/QKMainWindow.h"
#include "gui/core/QKMenuRules.h"
#include "model/QKControlCard.h"
#include "model/core/QKIds.h"
#include "model/core/QKTextIds.h"
#include "tessel/core/TsStringTable.h"
#include "tessel/qt/TsCnrCtl.h"

namespace {

// A root folder offers "Get names" only when one of its templates can be expanded from
// the host.
bool someChildHasTarqData(TsCnrCtl* tree, TsCnrObj* obj) {
    // Only children that are control cards are checked; any other child is skipped.
    for (TsCnrObj* child : tree->childrenOf(obj))
        if (auto* c = dynamic_cast<QKControlCard*>(child))
            if (tarqClassIsSet(c->tarqClass()) || !c->tarqViewQuery().isEmpty())
                return true;
    return false;
}

} // namespace

QKTreeMenuHandler::QKTreeMenuHandler(QKMainWindow* owner) : owner_(owner) {}

bool QKTreeMenuHandler::makeMenu(TsCnrMenuEvent& event) {
    TsCnrCtl* tree = event.container();
    TsCnrObj* obj = event.object();
    QKMainWindow* main = owner_;

    sMenuRequest r;
    r.treeId = tree->id();
    r.hasObject = obj != nullptr;
    QKControlCard* card = dynamic_cast<QKControlCard*>(obj);
    if (obj) {
        // Makes the clicked object the only selection, so what is selected matches the object the
        // menu acts on.
        tree->selectOnly(obj);
        r.hasChildren = !tree->childrenOf(obj).empty();
        if (card) {
            r.type = card->objType().type;
            r.subtype = card->objType().subtype;
            r.fieldIdSet = !card->fieldId().isEmpty();
            r.objectIdSet = !card->objectId().isEmpty();
            r.tarqClassSet = tarqClassIsSet(card->tarqClass());
            r.tarqViewQuerySet = !card->tarqViewQuery().isEmpty();
        }
        if (r.type == 2)
            r.childHasTarqData = someChildHasTarqData(tree, obj);
    }
    const sMenuChoice choice = chooseTreeMenu(r);
    // A menu id of 0 means this click gets no menu; returning false leaves the event unhandled.
    if (choice.menuId == 0)
        return false;

    auto* menu = new TsPopupMenu(choice.menuId, tree);
    if (choice.removeGetChildren)
        menu->removeItem(cmdGetChildren);
    if (choice.disableGetChildren)
        menu->disableItem(cmdGetChildren);
    // The object-id item shows the card's object id, either inside the labelled text or on its
    // own. With no card, it gets an empty text.
    switch (choice.objectIdItem) {
    case QKObjectIdItem::labelled:
        menu->setItemText(
            cmdObjectIdItem,
            TsStringTable::format(textObjectIdItem, card ? card->objectId() : TsString()));
        break;
    case QKObjectIdItem::bare:
        menu->setItemText(cmdObjectIdItem, card ? card->objectId() : TsString());
        break;
    case QKObjectIdItem::removed:
        menu->removeItem(cmdObjectIdItem).removeItem(cmdObjectIdSeparator);
        break;
    case QKObjectIdItem::keep:
        break;
    }
    // Recorded before the menu is shown, so a command chosen from it finds this tree and card as
    // current; a click on an empty area sets the current object to null.
    if (main) {
        main->setCurrentContainer(tree);
        main->setCurrentObject(card);
    }
    menu->show();
    return true;
}

bool QKTreeMenuHandler::openObject(TsCnrCtl* container, TsCnrObj* obj) {
    auto* card = dynamic_cast<QKControlCard*>(obj);
    // Objects that are not control cards, and a handler without an owner, leave the open
    // unhandled, as do open actions other than these two.
    if (!card || !owner_)
        return false;
    const QKControlCard::OpenAction action = card->openActionIn(container);
    if (action != QKControlCard::OpenAction::showFields &&
        action != QKControlCard::OpenAction::getChildren)
        return false;
    owner_->setCurrentContainer(container);
    owner_->setCurrentObject(card);
    TsTargetHandle(owner_).sendCommand(action == QKControlCard::OpenAction::showFields
                                           ? cmdShowFields
                                           : cmdGetChildren);
    return true;
}
