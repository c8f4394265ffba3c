// The pop-up menus of the main window's trees, opened by the operator's right click: which
// menu, which items, what the main window is told the menu is about, and where the chosen
// command goes.
#include "gui/QKMainWindow.h"
#include "gui/QKTreeMenuHandler.h"
#include "model/QKControlCard.h"
#include "model/core/QKIds.h"
#include "support/AppHarness.h"
#include "support/CardBuilder.h"
#include "tessel/qt/TsApplication.h"
#include "tessel/qt/TsCnrCtl.h"
#include "tessel/qt/TsFrameWindow.h"
#include "tessel/qt/TsMessageBox.h"
#include "tessel/testing/TsDialogScripts.h"
#include "tessel/testing/TsOperatorInput.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using Items = std::vector<std::pair<unsigned long, TsString>>;

// The open menu's items, separators as id 0 with empty text, disabled items marked "-".
Items shownItems() {
    Items out;
    for (const auto& i : tsShownMenu().items)
        out.emplace_back(i.command, i.separator ? TsString() : (i.enabled ? i.text : "-" + i.text));
    return out;
}

// Every card shares the same name, description and aggregate child type "N/A". The tests vary only
// its type and subtype.
QKControlCard* card(unsigned char type, unsigned char subtype = 0) {
    return CardBuilder("S").description("Card").aggChildType("N/A").type(type, subtype).build();
}

class TreeMenuTest : public AppHarness {
protected:
    // The handler is created once the window exists and is attached to each of the four trees
    // before the window is shown, so the first right click in any tree already reaches it.
    void SetUp() override {
        AppHarness::SetUp();
        openWindow();
        handler.emplace(window.get());
        for (TsCnrCtl* t : trees())
            handler->handleEventsFor(t);
        main().show();
    }
    // The last menu a test looked at is still open; the operator's Escape closes it. The
    // handler goes before the trees it handles.
    void TearDown() override {
        dismiss();
        handler.reset();
        AppHarness::TearDown();
    }
    QKMainWindow& main() { return *window; }
    // The order is resource, resource build, view build, then TARQ. Only the last is clicked in
    // the TARQView personality, as request decides.
    std::vector<TsCnrCtl*> trees() {
        return {main().resourceTree(), main().resourceBuildTree(), main().viewBuildTree(),
                main().tarqTree()};
    }
    // The operator's right click on the object (the empty area for null), in the view that
    // shows the tree; true when a menu opened. A menu still open is dismissed first.
    bool request(TsCnrCtl* tree, TsCnrObj* obj) {
        dismiss();
        // The TARQ tree is clicked in TARQView and every other tree in KORALT. The menu bar is
        // used only when the current personality differs: for example, a click on the resource
        // tree while in TARQView first selects cmdToKoralt.
        const bool tarq = tree == main().tarqTree();
        if ((main().settings().get(&QKSettings::personality) == QKPersonality::tarqView) != tarq)
            main().menuBar()->selectItem(tarq ? cmdToTarqView : cmdToKoralt);
        // Events from a personality switch are handled before the click, so the tree is in place
        // in its view when the click lands.
        TsApplication::processEvents();
        // A click that lands but opens no menu gives false, as for a template without a query
        // below.
        return tsClickObject(*tree, obj, TsClick::right) && tsPopupOpen();
    }
    static void dismiss() {
        if (tsPopupOpen())
            tsPressKey("Esc");
        // Because every request and TearDown go through here, a menu that Escape fails to close
        // fails the test that opened it.
        EXPECT_FALSE(tsPopupOpen()) << "Escape closes the menu";
    }

    // An optional, so that the handler can be built after the window in SetUp and destroyed
    // explicitly in TearDown.
    std::optional<QKTreeMenuHandler> handler;
};

TEST_F(TreeMenuTest, EmptyAreaOffersExpandAndCollapseEverywhere) {
    for (TsCnrCtl* t : trees()) {
        main().setCurrentObject(card(objResource)); // anything; the menu clears it
        ASSERT_TRUE(request(t, nullptr));
        EXPECT_EQ(shownItems(),
                  (Items{{cmdExpandItem, "&Expand"}, {cmdCollapseItem, "&Collapse"}}));
        // Whichever tree was clicked becomes the current container, and the empty area leaves no
        // current object.
        EXPECT_EQ(main().currentContainer(), t);
        EXPECT_EQ(main().currentObject(), nullptr);
    }
}

TEST_F(TreeMenuTest, ResourceRootGetNamesFollowsItsTemplates) {
    TsCnrCtl* res = main().resourceTree();
    TsCnrObj* root = res->addObject(card(objRootFolder));
    auto* t = card(objResource);
    // With this two-quote class the root's last item shows disabled ("-" prefix). The named class
    // at the second click enables it.
    t->setTarqClass("\"\"");
    res->addObject(t, root);
    ASSERT_TRUE(request(res, root));
    EXPECT_EQ(tsShownMenu().menuId, menuTreeRoot);
    EXPECT_EQ(shownItems().back(),
              (std::pair<unsigned long, TsString>{cmdGetChildren, "-Get names in &TARQ"}));

    t->setTarqClass("LtRouter");
    ASSERT_TRUE(request(res, root));
    EXPECT_EQ(shownItems().back(),
              (std::pair<unsigned long, TsString>{cmdGetChildren, "Get names in &TARQ"}));
}

TEST_F(TreeMenuTest, TemplateWithoutQueryHasNoMenuButIsSelected) {
    TsCnrCtl* res = main().resourceTree();
    auto* t = card(objResource);
    res->addObject(t);
    // The container is cleared first, so the check below can show that a click with no menu leaves
    // it unset.
    main().setCurrentContainer(nullptr);
    EXPECT_FALSE(request(res, t));
    EXPECT_TRUE(t->isSelected());
    EXPECT_EQ(main().currentContainer(), nullptr) << "no menu changes nothing";

    // Once the template has a view query, the same click opens a menu with a single item.
    t->setTarqViewQuery("\"*\"");
    ASSERT_TRUE(request(res, t));
    EXPECT_EQ(shownItems(), (Items{{cmdGetChildren, "Get names in &TARQ"}}));
    EXPECT_EQ(main().currentObject(), t);
}

TEST_F(TreeMenuTest, TarqObjectsShowTheirId) {
    // A located object under its template in the resource tree.
    auto* located = card(objResource, objSubtypeTarqObject);
    // The id becomes the text of the first item, prefixed "Object ID: ", followed by a separator.
    located->setObjectId("0x1F");
    main().resourceTree()->addObject(located);
    ASSERT_TRUE(request(main().resourceTree(), located));
    EXPECT_EQ(shownItems(), (Items{{cmdObjectIdItem, "Object ID: 0x1F"},
                                   {0, ""},
                                   {cmdShowFields, "Show &fields in TARQ"},
                                   {cmdDeleteFromTarq, "&Delete this object from TARQ"}}));

    // An object with no id gets only the show-fields item, with no id line and no delete.
    auto* noId = card(objTarqObject, objSubtypeTarqObject);
    main().tarqTree()->addObject(noId);
    ASSERT_TRUE(request(main().tarqTree(), noId));
    EXPECT_EQ(shownItems(), (Items{{cmdShowFields, "Show &fields in TARQ"}}));

    auto* cls = card(objTarqClass);
    cls->setObjectId("C7");
    main().tarqTree()->addObject(cls);
    ASSERT_TRUE(request(main().tarqTree(), cls));
    EXPECT_EQ(shownItems().front(), (std::pair<unsigned long, TsString>{cmdObjectIdItem, "C7"}))
        << "the bare id";
}

TEST_F(TreeMenuTest, RemoveChildIconsFreesTheObjectsItTakesOut) {
    // A TARQ object that counts its end.
    struct Counted : QKControlCard {
        explicit Counted(int& gone)
            : QKControlCard("Obj", "S", "", "", "N/A", "", "", "", false,
                            sObjType{objTarqObject, 0}),
              gone_(gone) {}
        ~Counted() override { ++gone_; }
        int& gone_;
    };
    int gone = 0;
    TsCnrCtl* tarq = main().tarqTree();
    auto* cls = card(objTarqClass);
    cls->setTarqClass("LtRouter");
    tarq->addObject(cls);
    // Two children go under the class and one grandchild under the first child, so three Counted
    // objects should end.
    TsCnrObj* first = tarq->addObject(new Counted(gone), cls);
    tarq->addObject(new Counted(gone), first);
    tarq->addObject(new Counted(gone), cls);
    // watched holds a reference to the first child, to show what happens to it once the child is
    // freed.
    TsCnrObjRef watched(first);

    ASSERT_TRUE(request(tarq, cls));
    // The command asks for confirmation; the scripted message box answers yes.
    TsMessageBoxScript::answers({TsMessageBox::yes});
    ASSERT_TRUE(tsChooseMenuItem(cmdRemoveChildIcons));
    // The command reaches the window only after the menu closes, so the test waits for the
    // children to go.
    EXPECT_TRUE(TsApplication::waitUntil([&] { return tarq->childrenOf(cls).empty(); }));
    TsMessageBoxScript::stop();
    EXPECT_TRUE(tarq->containsObject(cls));
    EXPECT_EQ(gone, 3) << "the children and theirs are freed, not only taken out";
    EXPECT_EQ(watched.get(), nullptr) << "what watched them hears they are gone";
}

TEST_F(TreeMenuTest, BuiltStatementMenusAndTheChosenCommand) {
    TsCnrCtl* b = main().resourceBuildTree();
    auto* agg = card(objAggregate);
    b->addObject(agg);
    // An aggregate with no children gets no Expand or Collapse items. Adding a child below brings
    // both to the front.
    ASSERT_TRUE(request(b, agg));
    EXPECT_EQ(shownItems(),
              (Items{{cmdOpenSettings, "&Settings"}, {0, ""}, {cmdDeleteSelected, "&Delete"}}));
    b->addObject(card(objAggregateChild), agg);
    ASSERT_TRUE(request(b, agg));
    EXPECT_EQ(shownItems(), (Items{{cmdExpandItem, "&Expand"},
                                   {cmdCollapseItem, "&Collapse"},
                                   {cmdOpenSettings, "&Settings"},
                                   {0, ""},
                                   {cmdDeleteSelected, "&Delete"}}));
    EXPECT_EQ(main().currentObject(), agg);
    EXPECT_EQ(main().currentContainer(), b);

    // The chosen command reaches the main window once the menu has closed: by the keys,
    // then by the mouse.
    ASSERT_FALSE(b->isExpanded(agg));
    // Chosen by the keyboard; the click at the second request covers the mouse.
    ASSERT_TRUE(tsChooseMenuItem(cmdExpandItem));
    EXPECT_FALSE(tsPopupOpen());
    EXPECT_TRUE(TsApplication::waitUntil([&] { return b->isExpanded(agg); }))
        << "commands go to the main window";
    ASSERT_TRUE(request(b, agg));
    ASSERT_TRUE(tsClickMenuItem(cmdCollapseItem));
    EXPECT_FALSE(tsPopupOpen());
    EXPECT_TRUE(TsApplication::waitUntil([&] { return !b->isExpanded(agg); }));
}

} // namespace
