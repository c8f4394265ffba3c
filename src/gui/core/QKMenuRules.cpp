/*
 * Picks a tree's pop-up menu from a plain description of the object under the pointer, with no
 * window involved.
 */
#include "gui/core/QKMenuRules.h"

#include "gui/core/QKDragRules.h"
#include "model/core/QKIds.h"

bool tarqClassIsSet(const TsString& tarqClass) {
    // The two-character text of a pair of double quotes counts as no class.
    return !tarqClass.isEmpty() && tarqClass != "\"\"";
}

sMenuChoice chooseTreeMenu(const sMenuRequest& r) {
    sMenuChoice m;
    // Over the empty area, the root menu is used with Get children removed.
    if (!r.hasObject) {
        m.menuId = menuTreeRoot;
        m.removeGetChildren = true;
        return m;
    }
    // A type 8, subtype 2 object chooses its menu by these rules whatever tree it is in.
    const bool tarqObject = r.type == 8 && r.subtype == 2;
    if (tarqObject && r.fieldIdSet && r.objectIdSet)
        return {menuFieldsLink, QKObjectIdItem::labelled};
    if (tarqObject && r.objectIdSet)
        return {menuTarqObject, QKObjectIdItem::labelled};
    if (tarqObject)
        return {menuTarqObjectNode, QKObjectIdItem::removed};

    // An object in the resource tree that matches none of the branches keeps menu 0, so it gets no
    // menu.
    if (r.treeId == resourceTreeId) {
        if (r.type == 2) {
            m.menuId = menuTreeRoot;
            // Get children is greyed when no immediate child has a class or a query to expand.
            m.disableGetChildren = !r.childHasTarqData;
        } else if (r.subtype == 2 && r.objectIdSet) {
            m = {menuTarqObject, QKObjectIdItem::labelled};
        } else if (r.tarqViewQuerySet) {
            m.menuId = r.hasChildren ? menuQueryTemplateWithChildren : menuQueryTemplate;
        }
        return m;
    }
    // An object in the TARQ tree without an object id or a set class also gets menu 0.
    if (r.treeId == tarqTreeId) {
        if (r.type == 2)
            m.menuId = menuTreeRoot;
        else if (r.objectIdSet)
            m = {menuTarqObjectNode, QKObjectIdItem::bare};
        else if (r.tarqClassSet)
            m.menuId = r.hasChildren ? menuTarqClassWithChildren : menuTarqClass;
        return m;
    }
    // Every other tree gets the statement menus.
    m.menuId = r.hasChildren ? menuStatementWithChildren : menuStatement;
    return m;
}
