// The pop-up menus of the main window's trees: which menu, which items, and what the
// main window is told the menu is about.
#include "gui/QKMainWindow.h"
#include "gui/QKTreeMenuHandler.h"
#include "model/QKControlCard.h"

#include <gtest/gtest.h>

namespace {

using Items = std::vector<std::pair<unsigned long, TsString>>;

// The shown menu's items, separators as id 0 with empty text, disabled items marked "-".
Items shownItems() {
    Items out;
    for (const auto& i : TsPopupMenu::lastShown().items)
        out.emplace_back(i.id, i.separator ? TsString() : (i.enabled ? i.text : "-" + i.text));
    return out;
}

QKControlCard* card(unsigned char type, unsigned char subtype = 0) {
    auto* c = new QKControlCard("Card", "S", "", "", "N/A", "", "", "", 0, sObjType{type, 0});
    c->setObjType(objKeep, subtype);
    return c;
}

class TreeMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (TsCnrCtl* t : trees())
            handler.handleEventsFor(t);
        handler.setOwner(&main);
        TsPopupMenu::clearLastShown();
    }
    std::vector<TsCnrCtl*> trees() {
        return {main.resourceTree(), main.resourceBuildTree(), main.viewBuildTree(),
                main.tarqTree()};
    }
    bool request(TsCnrCtl* tree, TsCnrObj* obj) { return TsCnrMenuHandler::requestMenu(tree, obj); }

    QKMainWindow main;
    QKTreeMenuHandler handler;
};

TEST_F(TreeMenuTest, EmptyAreaOffersExpandAndCollapseEverywhere) {
    for (TsCnrCtl* t : trees()) {
        main.setCurrentObject(card(objResource)); // anything; the menu clears it
        ASSERT_TRUE(request(t, nullptr));
        EXPECT_EQ(shownItems(), (Items{{4001, "&Expand"}, {4002, "&Collapse"}}));
        EXPECT_EQ(main.currentContainer(), t);
        EXPECT_EQ(main.currentObject(), nullptr);
    }
}

TEST_F(TreeMenuTest, ResourceRootGetNamesFollowsItsTemplates) {
    TsCnrCtl* res = main.resourceTree();
    TsCnrObj* root = res->addObject(card(objRootFolder));
    auto* t = card(objResource);
    t->setTarqClass("\"\"");
    res->addObject(t, root);
    ASSERT_TRUE(request(res, root));
    EXPECT_EQ(TsPopupMenu::lastShown().menuId, 4000u);
    EXPECT_EQ(shownItems().back(),
              (std::pair<unsigned long, TsString>{4006, "-Get names in &TARQ"}));

    t->setTarqClass("LtRouter");
    ASSERT_TRUE(request(res, root));
    EXPECT_EQ(shownItems().back(),
              (std::pair<unsigned long, TsString>{4006, "Get names in &TARQ"}));
}

TEST_F(TreeMenuTest, TemplateWithoutQueryHasNoMenuButIsSelected) {
    TsCnrCtl* res = main.resourceTree();
    auto* t = card(objResource);
    res->addObject(t);
    main.setCurrentContainer(nullptr);
    EXPECT_FALSE(request(res, t));
    EXPECT_TRUE(t->isSelected());
    EXPECT_EQ(main.currentContainer(), nullptr) << "no menu changes nothing";

    t->setTarqViewQuery("\"*\"");
    ASSERT_TRUE(request(res, t));
    EXPECT_EQ(shownItems(), (Items{{4006, "Get names in &TARQ"}}));
    EXPECT_EQ(main.currentObject(), t);
}

TEST_F(TreeMenuTest, TarqObjectsShowTheirId) {
    // A located object under its template in the resource tree.
    auto* located = card(objResource, objSubtypeTarqObject);
    located->setObjectId("0x1F");
    main.resourceTree()->addObject(located);
    ASSERT_TRUE(request(main.resourceTree(), located));
    EXPECT_EQ(shownItems(), (Items{{4022, "Object ID: 0x1F"},
                                   {0, ""},
                                   {4007, "Show &fields in TARQ"},
                                   {4019, "&Delete this object from TARQ"}}));

    auto* noId = card(objTarqObject, objSubtypeTarqObject);
    main.tarqTree()->addObject(noId);
    ASSERT_TRUE(request(main.tarqTree(), noId));
    EXPECT_EQ(shownItems(), (Items{{4007, "Show &fields in TARQ"}}));

    auto* cls = card(objTarqClass);
    cls->setObjectId("C7");
    main.tarqTree()->addObject(cls);
    ASSERT_TRUE(request(main.tarqTree(), cls));
    EXPECT_EQ(shownItems().front(), (std::pair<unsigned long, TsString>{4022, "C7"}))
        << "the bare id";
}

TEST_F(TreeMenuTest, BuiltStatementMenusAndTheChosenCommand) {
    TsCnrCtl* b = main.resourceBuildTree();
    auto* agg = card(objAggregate);
    b->addObject(agg);
    ASSERT_TRUE(request(b, agg));
    EXPECT_EQ(shownItems(), (Items{{4003, "&Settings"}, {0, ""}, {4004, "&Delete"}}));
    b->addObject(card(objAggregateChild), agg);
    ASSERT_TRUE(request(b, agg));
    EXPECT_EQ(shownItems(), (Items{{4001, "&Expand"},
                                   {4002, "&Collapse"},
                                   {4003, "&Settings"},
                                   {0, ""},
                                   {4004, "&Delete"}}));
    EXPECT_EQ(main.currentObject(), agg);
    EXPECT_EQ(main.currentContainer(), b);
    EXPECT_EQ(TsPopupMenu::lastShown().owner, &main) << "commands go to the main window";
}

} // namespace
