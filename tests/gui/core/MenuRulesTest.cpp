// The tree pop-up menu table, one case per row and the edges between rows.
#include "gui/core/QKDragRules.h"
#include "gui/core/QKMenuRules.h"
#include "model/core/QKIds.h"

#include <gtest/gtest.h>

namespace {

using Id = QKObjectIdItem;
// Short names for the tree ids keep each row of the table on one or two lines.
constexpr unsigned long R = resourceTreeId, B = resourceBuildTreeId, V = viewBuildTreeId,
                        Q = tarqTreeId, FIELDS = 2620;

// One row holds a description, the request, the expected menu id (0 for no menu), what happens to
// the object id item, and whether Get Children is disabled.
struct MenuCase {
    const char* what;
    sMenuRequest in;
    unsigned long menu;
    Id idItem;
    bool disableGetChildren;
};

// Builds a request for a node that has an object, in the given tree with the given type and
// subtype; every other flag keeps its default.
sMenuRequest obj(unsigned long tree, int type, int subtype = 0) {
    sMenuRequest r;
    r.treeId = tree;
    r.hasObject = true;
    r.type = type;
    r.subtype = subtype;
    return r;
}
// Applies one flag setter to a copy, so each row reads as a base node plus the flags that make it
// different.
sMenuRequest with(sMenuRequest r, void (*f)(sMenuRequest&)) {
    f(r);
    return r;
}
void objectId(sMenuRequest& r) {
    r.objectIdSet = true;
}
void linkItem(sMenuRequest& r) {
    r.objectIdSet = r.fieldIdSet = true;
}
void fieldOnly(sMenuRequest& r) {
    r.fieldIdSet = true;
}
void query(sMenuRequest& r) {
    r.tarqViewQuerySet = true;
}
void queryChildren(sMenuRequest& r) {
    r.tarqViewQuerySet = r.hasChildren = true;
}
void classSet(sMenuRequest& r) {
    r.tarqClassSet = true;
}
void classChildren(sMenuRequest& r) {
    r.tarqClassSet = r.hasChildren = true;
}
void children(sMenuRequest& r) {
    r.hasChildren = true;
}
void tarqChild(sMenuRequest& r) {
    r.childHasTarqData = r.hasChildren = true;
}

// A node with both an object id and a field id gets the link menu whatever its tree. A field id
// alone, or a TARQ object without an id, gets the node menu with the id item removed. Only a
// resource root whose children carry no TARQ data disables Get Children.
const MenuCase kCases[] = {
    {"link item in any tree", with(obj(FIELDS, 8, 2), linkItem), menuFieldsLink, Id::labelled,
     false},
    {"TARQ object node with id", with(obj(Q, 8, 2), objectId), menuTarqObject, Id::labelled, false},
    {"TARQ object node in a built tree", with(obj(B, 8, 2), objectId), menuTarqObject, Id::labelled,
     false},
    {"TARQ object node without id", obj(Q, 8, 2), menuTarqObjectNode, Id::removed, false},
    {"field id without object id", with(obj(FIELDS, 8, 2), fieldOnly), menuTarqObjectNode,
     Id::removed, false},
    {"resource root without expandable templates", with(obj(R, 2), children), menuTreeRoot,
     Id::keep, true},
    {"resource root with an expandable template", with(obj(R, 2), tarqChild), menuTreeRoot,
     Id::keep, false},
    {"located object under a template", with(obj(R, 3, 2), objectId), menuTarqObject, Id::labelled,
     false},
    {"located object without id", obj(R, 3, 2), 0, Id::keep, false},
    {"template with query and children", with(obj(R, 3), queryChildren),
     menuQueryTemplateWithChildren, Id::keep, false},
    {"template with query", with(obj(R, 3), query), menuQueryTemplate, Id::keep, false},
    {"template with class only", with(obj(R, 3), classSet), 0, Id::keep, false},
    {"plain template", obj(R, 3), 0, Id::keep, false},
    {"TARQ root", obj(Q, 2), menuTreeRoot, Id::keep, false},
    {"TARQ item with object id", with(obj(Q, 9), objectId), menuTarqObjectNode, Id::bare, false},
    {"TARQ class with children", with(obj(Q, 9), classChildren), menuTarqClassWithChildren,
     Id::keep, false},
    {"TARQ class", with(obj(Q, 9), classSet), menuTarqClass, Id::keep, false},
    {"TARQ node without class", obj(Q, 9), 0, Id::keep, false},
    {"built statement with children", with(obj(B, 4), children), menuStatementWithChildren,
     Id::keep, false},
    {"built statement", obj(V, 6), menuStatement, Id::keep, false},
    {"fields window class item", with(obj(FIELDS, 9), classSet), menuStatement, Id::keep, false},
};

// Get Children is never removed for a node that has an object.
TEST(TreeMenuTable, ChoosesMenuAndAdjustments) {
    for (const MenuCase& c : kCases) {
        sMenuChoice m = chooseTreeMenu(c.in);
        EXPECT_EQ(m.menuId, c.menu) << c.what;
        EXPECT_EQ(m.objectIdItem, c.idItem) << c.what;
        EXPECT_EQ(m.disableGetChildren, c.disableGetChildren) << c.what;
        EXPECT_FALSE(m.removeGetChildren) << c.what;
    }
}

// A request left at its defaults, with no object, stands for a click on empty space.
TEST(TreeMenuTable, EmptyAreaOffersExpandAndCollapseInEveryTree) {
    for (unsigned long tree : {R, B, V, Q, FIELDS}) {
        sMenuRequest r;
        r.treeId = tree;
        sMenuChoice m = chooseTreeMenu(r);
        EXPECT_EQ(m.menuId, menuTreeRoot);
        EXPECT_TRUE(m.removeGetChildren);
    }
}

TEST(TreeMenuTable, TarqClassOfTwoQuotesIsNotSet) {
    // An empty class or a pair of double quotes counts as unset, while a single quote on its own
    // counts as set.
    EXPECT_FALSE(tarqClassIsSet(""));
    EXPECT_FALSE(tarqClassIsSet("\"\""));
    EXPECT_TRUE(tarqClassIsSet("\""));
    EXPECT_TRUE(tarqClassIsSet("ROUTER"));
}

} // namespace
