#include "gui/core/QKMenuRules.h"

#include "gui/core/QKDragRules.h"

bool tarqClassIsSet(const TsString& tarqClass) {
    return !tarqClass.isEmpty() && tarqClass != "\"\"";
}

sMenuChoice chooseTreeMenu(const sMenuRequest& r) {
    sMenuChoice m;
    if (!r.hasObject) {
        m.menuId = 4000;
        m.removeGetChildren = true;
        return m;
    }
    const bool tarqObject = r.type == 8 && r.subtype == 2;
    if (tarqObject && r.fieldIdSet && r.objectIdSet)
        return {4017, QKObjectIdItem::labelled};
    if (tarqObject && r.objectIdSet)
        return {4016, QKObjectIdItem::labelled};
    if (tarqObject)
        return {4012, QKObjectIdItem::removed};

    if (r.treeId == resourceTreeId) {
        if (r.type == 2) {
            m.menuId = 4000;
            m.disableGetChildren = !r.childHasTarqData;
        } else if (r.subtype == 2 && r.objectIdSet) {
            m = {4016, QKObjectIdItem::labelled};
        } else if (r.tarqViewQuerySet) {
            m.menuId = r.hasChildren ? 4009 : 4008;
        }
        return m;
    }
    if (r.treeId == tarqTreeId) {
        if (r.type == 2)
            m.menuId = 4000;
        else if (r.objectIdSet)
            m = {4012, QKObjectIdItem::bare};
        else if (r.tarqClassSet)
            m.menuId = r.hasChildren ? 4015 : 4014;
        return m;
    }
    m.menuId = r.hasChildren ? 4011 : 4010;
    return m;
}
