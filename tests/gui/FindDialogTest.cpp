// The tree Find dialog, opened and driven as the operator does: Ctrl+F, typing, the
// option boxes and the find buttons.
#include "MainWindowFixture.h"

#include "gui/QKFindDialog.h"
#include "gui/QKSettings.h"
#include "gui/core/QKSettingsProfile.h"
#include "model/core/QKIds.h"
#include "tessel/qt/TsFormParts.h"
#include "tessel/testing/TsDialogScripts.h"
#include "tessel/testing/TsOperatorInput.h"

#include "support/Reborn.h"

namespace {

// Shows the main window before each test, so that key presses and clicks reach it as they would
// from the operator.
class FindDialogTest : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        window->show();
    }
    void TearDown() override { MainWindowFixture::TearDown(); }
    // Returns the dialog that the open-window registry holds after Ctrl+F, or null if none is
    // registered.
    QKFindDialog* open() {
        tsPressKey(*window, "Ctrl+F");
        return dynamic_cast<QKFindDialog*>(window->openWindows().get(QKOpenWindow::find));
    }
    // Resource tree: Routers > (IP_ROUTER - rtr01, IP_ROUTER - RTR02); built trees: R1 and
    // the view V1 (fillBuiltTrees). Everything collapsed.
    void fillTrees() {
        auto* folder = window->resourceTree()->addObject(card("Routers"));
        window->resourceTree()->addObject(card("IP_ROUTER - rtr01"), folder);
        window->resourceTree()->addObject(card("IP_ROUTER - RTR02"), folder);
        fillBuiltTrees();
    }
    // Gives the icon text of the one selected row, and "(none)" when no row or several rows are
    // selected.
    TsString selected(TsCnrCtl* tree) {
        auto sel = tree->selectedObjects();
        return sel.size() == 1 ? sel[0]->iconText() : TsString("(none)");
    }
    // Gathers the texts of every message box shown so far, in order.
    std::vector<TsString> boxTexts() {
        std::vector<TsString> out;
        for (auto& b : TsMessageBoxScript::shown())
            out.push_back(b.text);
        return out;
    }
};

TEST_F(FindDialogTest, OneDialogWithItsOptionsAndHistory) {
    // The second history slot is empty, so the drop-down must list only "rtr" and "older".
    histories().find[0] = "rtr";
    histories().find[1] = "";
    histories().find[2] = "older";
    window->settings().set(&QKSettings::findCaseSensitive, true);
    QKFindDialog* d = open();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->text(), "Find");
    EXPECT_EQ(d->findBox().text(), "rtr");
    EXPECT_EQ(d->findBox().items(), (std::vector<TsString>{"rtr", "older"}))
        << "empty history entries are skipped";
    EXPECT_TRUE(d->caseSensitiveBox().isSelected());
    EXPECT_FALSE(d->searchTarqBox().isSelected());
    EXPECT_TRUE(d->bothSidesButton().isSelected());
    EXPECT_TRUE(d->findFirstButton().isDefault());
    // Find next stays disabled until a Find first has made a hit.
    EXPECT_FALSE(d->findNextButton().isEnabled());
    EXPECT_EQ(open(), d) << "Ctrl+F again activates the same dialog";
    // Both a second Ctrl+F and the Find menu item bring back the registered dialog instead of
    // making another.
    EXPECT_TRUE(window->menuBar()->selectItem(cmdFind));
    EXPECT_EQ(window->openWindows().get(QKOpenWindow::find), d);

    tsPressKey(*d, "Esc");
    // Esc closes the dialog and takes it out of the registry, so the next Ctrl+F makes a new one.
    EXPECT_EQ(window->openWindows().get(QKOpenWindow::find), nullptr);
    EXPECT_NE(open(), nullptr) << "after it closed, a new one";
}

TEST_F(FindDialogTest, FindsThroughBothSidesExpandingCollapsedBranchesThenStartsAgain) {
    fillTrees();
    QKFindDialog* d = open();
    ASSERT_NE(d, nullptr);
    // Case-insensitive "r" matches, in order: Routers, rtr01 and RTR02 inside the collapsed
    // folder, and then R1 on the right side.
    d->caseSensitiveBox().deselect();
    d->findBox().setText("r");
    d->findFirstButton().click();
    EXPECT_EQ(selected(window->resourceTree()), "Routers");
    EXPECT_EQ(window->statusCombo()->text(), "Found r");
    EXPECT_TRUE(d->findNextButton().isEnabled());
    EXPECT_TRUE(d->findNextButton().isDefault());
    EXPECT_FALSE(d->findFirstButton().isDefault());
    // Enter in the text presses Find next, now the default button.
    tsPressKey(d->findBox(), "Enter");
    EXPECT_EQ(selected(window->resourceTree()), "IP_ROUTER - rtr01");
    auto* folder = window->resourceTree()->childrenOf(nullptr).front();
    EXPECT_TRUE(window->resourceTree()->isExpanded(folder)) << "the hit's branch was collapsed";
    d->findNextButton().click();
    EXPECT_EQ(selected(window->resourceTree()), "IP_ROUTER - RTR02");
    d->findNextButton().click();
    EXPECT_EQ(selected(window->resourceBuildTree()), "R1") << "then the right side";
    EXPECT_TRUE(boxTexts().empty());
    // Past the last hit, a box titled "Find" and the status line report the end, Find next is
    // disabled again and Find first becomes the default.
    d->findNextButton().click();
    EXPECT_EQ(boxTexts(), (std::vector<TsString>{"No (more) occurrences of \"r\"."}));
    EXPECT_EQ(TsMessageBoxScript::shown()[0].title, "Find");
    EXPECT_EQ(window->statusCombo()->text(), "No (more) occurrences of \"r\".");
    EXPECT_FALSE(d->findNextButton().isEnabled());
    EXPECT_TRUE(d->findFirstButton().isDefault());
    // Find first restarts from the top without showing another box, so there is still exactly one.
    d->findFirstButton().click();
    EXPECT_EQ(selected(window->resourceTree()), "Routers") << "a new search from the top";
    EXPECT_EQ(boxTexts().size(), 1u);
}

TEST_F(FindDialogTest, FindNextLooksAtANewObjectMadeWhereADeletedOneWas) {
    TsCnrCtl* tree = window->resourceTree();
    // Reborn lets a new card take the memory of a deleted one, which the ASSERT_EQ below makes
    // sure of.
    auto reborn = [](const char* name) {
        auto* c = new Reborn<QKControlCard>(name, "IP_ROUTER", "", "", "", "", "", "", true,
                                            sObjType{objResource, 0});
        c->setIconText(name);
        return c;
    };
    auto* folder = tree->addObject(card("Routers"));
    TsCnrObj* hit = tree->addObject(reborn("IP_ROUTER - rtr01"), folder);
    tree->addObject(card("IP_ROUTER - RTR02"), folder);
    QKFindDialog* d = open();
    ASSERT_NE(d, nullptr);
    d->caseSensitiveBox().deselect();
    d->findBox().setText("rtr");
    d->findFirstButton().click();
    EXPECT_EQ(selected(tree), "IP_ROUTER - rtr01");

    // The operator deletes the hit, and a new object takes its place in memory.
    tree->deleteObject(hit);
    TsCnrObj* made = tree->addObject(reborn("IP_ROUTER - rtr03"), folder);
    ASSERT_EQ(made, hit);
    // Even at the same address, the new card is not taken as the old hit: the search goes on to
    // RTR02, then reaches rtr03, which was added after it.
    d->findNextButton().click();
    EXPECT_EQ(selected(tree), "IP_ROUTER - RTR02");
    d->findNextButton().click();
    EXPECT_EQ(selected(tree), "IP_ROUTER - rtr03");
    EXPECT_TRUE(boxTexts().empty());
}

TEST_F(FindDialogTest, CaseAndSideOptions) {
    struct Case {
        const char* typed;
        bool caseSensitive;
        int side; // 0 left, 1 right, 2 both
        std::vector<TsString> hits;
    };
    // Cases-sensitive "rtr" misses RTR02. "1" on both sides gives rtr01 on the left, then R1, C1
    // and V1 on the right.
    const Case cases[] = {
        {"rtr", false, 2, {"IP_ROUTER - rtr01", "IP_ROUTER - RTR02"}},
        {"rtr", true, 2, {"IP_ROUTER - rtr01"}},
        {"1", false, 0, {"IP_ROUTER - rtr01"}},
        {"1", false, 1, {"R1", "C1", "V1"}},
        {"1", false, 2, {"IP_ROUTER - rtr01", "R1", "C1", "V1"}},
    };
    fillTrees();
    QKFindDialog* d = open();
    ASSERT_NE(d, nullptr);
    for (const Case& c : cases) {
        d->caseSensitiveBox().select(c.caseSensitive);
        (c.side == 0   ? d->leftSideButton()
         : c.side == 1 ? d->rightSideButton()
                       : d->bothSidesButton())
            .click();
        d->findBox().setText(c.typed);
        std::vector<TsString> hits;
        // Each case starts with no shown boxes, so that only this case's end-of-search box ends
        // the loop below.
        TsMessageBoxScript::stop();
        TsMessageBoxScript::answers({});
        d->findFirstButton().click();
        // The cap of 10 ends the loop even if no box ever appears.
        while (TsMessageBoxScript::shown().empty() && hits.size() < 10) {
            TsString hit;
            for (TsCnrCtl* t :
                 {window->resourceTree(), window->resourceBuildTree(), window->viewBuildTree()})
                if (t->selectedObjects().size() == 1)
                    hit = t->selectedObjects()[0]->iconText();
            hits.push_back(hit);
            for (TsCnrCtl* t :
                 {window->resourceTree(), window->resourceBuildTree(), window->viewBuildTree()})
                t->clearSelection();
            d->findNextButton().click();
        }
        EXPECT_EQ(hits, c.hits) << c.typed << " side " << c.side;
        EXPECT_EQ(window->settings().get(&QKSettings::findCaseSensitive), c.caseSensitive)
            << "stored at each search";
    }
}

TEST_F(FindDialogTest, HistoryTakesANewTextOnceAtTheTop) {
    histories().find[0] = "a";
    histories().find[1] = "b";
    QKFindDialog* d = open();
    ASSERT_NE(d, nullptr);
    // The history starts as [a, b]. "a" equals the top and changes nothing; "b" goes on top,
    // making [b, a, b]; the second "b" equals the top; "c" gives [c, b, a, b].
    for (const char* t : {"a", "b", "b", "c"}) {
        d->findBox().setText(t);
        d->findFirstButton().click();
    }
    EXPECT_EQ(histories().find[0], "c");
    EXPECT_EQ(histories().find[1], "b");
    EXPECT_EQ(histories().find[2], "a");
    EXPECT_EQ(histories().find[3], "b") << "an older equal entry does not stop a text";
    EXPECT_EQ(d->findBox().items(), (std::vector<TsString>{"c", "b", "a", "b"}));
}

TEST_F(FindDialogTest, TarqViewSearchesOnlyTheTarqTreeAndASwitchResets) {
    auto* cls = window->tarqTree()->addObject(card("IP_Router"));
    window->tarqTree()->addObject(card("rtr01"), cls);
    fillTrees();
    TsMessageBoxScript::answers({});
    // In TARQView the dialog hides the TARQ box and the both-sides choice and searches only the
    // TARQ tree, expanding the class to reach rtr01.
    EXPECT_TRUE(window->menuBar()->selectItem(cmdToTarqView)); // to TARQView
    QKFindDialog* d = open();
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->searchTarqBox().isVisible());
    EXPECT_FALSE(d->bothSidesButton().isVisible());
    d->caseSensitiveBox().deselect();
    d->findBox().setText("rtr");
    d->findFirstButton().click();
    EXPECT_EQ(selected(window->tarqTree()), "rtr01");
    EXPECT_TRUE(window->tarqTree()->isExpanded(cls));
    EXPECT_EQ(selected(window->resourceTree()), "(none)");
    EXPECT_TRUE(d->findNextButton().isEnabled());

    // Going back to KORALT shows the options again and resets the search, so Find next is disabled
    // and Find first is the default.
    EXPECT_TRUE(window->menuBar()->selectItem(cmdToKoralt)); // back to KORALT
    EXPECT_TRUE(d->searchTarqBox().isVisible());
    EXPECT_TRUE(d->leftSideButton().isVisible());
    EXPECT_FALSE(d->findNextButton().isEnabled()) << "the search starts afresh";
    EXPECT_TRUE(d->findFirstButton().isDefault());
}

} // namespace
