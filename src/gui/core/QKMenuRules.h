// Which pop-up menu a tree shows for an object, without any window.
//
// The tree's menu handler describes the object it was asked about in an sMenuRequest and
// chooseTreeMenu() answers with the menu resource to load and the few changes to make
// to it before it is shown. A menu id of 0 means that the object has no menu.
//
//   sMenuRequest r;
//   r.treeId = resourceTreeId; r.hasObject = true; r.type = 2;
//   r.childHasTarqData = false;
//   sMenuChoice m = chooseTreeMenu(r);          // menuTreeRoot, cmdGetChildren greyed
#pragma once

#include "tessel/core/TsString.h"

// How item cmdObjectIdItem (the object id placeholder) is shown.
enum class QKObjectIdItem {
    keep,     // the menu has no such item
    labelled, // textObjectIdItem "Object ID: %1" with the object id
    bare,     // the object id itself
    removed,  // removed together with the separator cmdObjectIdSeparator
};

struct sMenuRequest {
    unsigned long treeId = 0;
    bool hasObject = false; // false over the tree's empty area
    int type = 0;           // object type and subtype of the card
    int subtype = 0;
    bool fieldIdSet = false;       // non-empty field id
    bool objectIdSet = false;      // non-empty object id
    bool tarqClassSet = false;     // see tarqClassIsSet
    bool tarqViewQuerySet = false; // non-empty TARQView query
    bool hasChildren = false;      // at least one immediate child in the tree
    bool childHasTarqData = false; // an immediate child has a set class or a query
};

struct sMenuChoice {
    unsigned long menuId = 0; // 0: no menu
    QKObjectIdItem objectIdItem = QKObjectIdItem::keep;
    bool removeGetChildren = false;  // over the empty area: only Expand and Collapse
    bool disableGetChildren = false; // a resource root whose templates cannot be expanded
};

// A TARQ class counts as set when it is neither empty nor the two characters "".
bool tarqClassIsSet(const TsString& tarqClass);

sMenuChoice chooseTreeMenu(const sMenuRequest& r);
