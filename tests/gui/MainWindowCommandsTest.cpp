/*
 * Drives the main window's commands through the fixture's command(), whose return value the tests
 * read as whether the command was handled, and checks the trees, settings, menus, status line and
 * help window it leaves behind. Every question the commands ask goes through TsMessageBoxScript:
 * answers() queues the replies a box will get, and shown() returns the boxes shown, with their
 * text, title, buttons, default button and icon, so each test can check both what was asked and
 * what the answer did. Several tests start from fillBuiltTrees() and check object counts against
 * what it builds.
 */
#include "MainWindowFixture.h"

#include "gui/QKHelp.h"
#include "model/core/QKIds.h"
#include "tessel/qt/TsHelpWindow.h"
#include "tessel/testing/TsDialogScripts.h"

#include <initializer_list>

namespace {
using Commands = MainWindowFixture;
} // namespace

TEST_F(Commands, DeleteAsksWithTheObjectsNameAndDeletesOnlyOnYes) {
    // One case per answer. With no current object the question drops the name, and Yes is the only
    // answer that deletes.
    struct Case {
        bool withObject;
        TsAnswer answer;
        const char* question;
        bool deleted;
    };
    const Case cases[] = {
        {true, TsMessageBox::no, "Are you sure you want to delete object R1?", false},
        {true, TsMessageBox::cancel, "Are you sure you want to delete object R1?", false},
        {false, TsMessageBox::yes, "Are you sure you want to delete object?", true},
    };
    for (const auto& c : cases) {
        // Each pass rebuilds the same two-object tree with R1 selected, so a deletion leaves a
        // count of 1 and anything else leaves 2.
        window->resourceBuildTree()->deleteAllObjects();
        auto* r = static_cast<QKControlCard*>(window->resourceBuildTree()->addObject(card("R1")));
        window->resourceBuildTree()->addObject(card("R2"));
        window->resourceBuildTree()->selectOnly(r);
        window->setCurrentContainer(window->resourceBuildTree());
        window->setCurrentObject(c.withObject ? r : nullptr);
        // Cleared here so that a modified value of 1 below can only come from the delete.
        window->document().setModified(false);
        // stop() comes before answers() so that shown() holds only this pass's box, which the size
        // check of 1 relies on.
        TsMessageBoxScript::stop();
        TsMessageBoxScript::answers({c.answer});
        EXPECT_TRUE(command(cmdDeleteSelected));
        auto boxes = TsMessageBoxScript::shown();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.question);
        EXPECT_EQ(boxes[0].title, "Visual KORALT");
        EXPECT_EQ(boxes[0].buttons, TsMessageBox::yesNoCancelButton);
        EXPECT_EQ(boxes[0].defaultButton, 2);
        EXPECT_EQ(window->resourceBuildTree()->objectCount(), c.deleted ? 1u : 2u);
        EXPECT_EQ(window->document().modified(), c.deleted ? 1 : 0);
        // A delete clears the current container; a refused delete leaves it on the built tree.
        EXPECT_EQ(window->currentContainer(), c.deleted ? nullptr : window->resourceBuildTree());
    }
}

// The resource tree is not a built tree: with it focused the key asks nothing and deletes nothing.
// With the view build tree focused and Yes answered, only that tree empties, and the resource
// build tree keeps its 3 objects.
TEST_F(Commands, DeleteKeyActsOnTheFocusedBuiltTreeOnly) {
    window->show();
    fillBuiltTrees();
    window->resourceTree()->addObject(card("T1"));
    window->resourceTree()->setFocus();
    // Focus is checked by waiting, with a 2000 ms limit, rather than assumed at once after
    // setFocus().
    ASSERT_TRUE(TsApplication::waitUntil([&] { return window->resourceTree()->hasFocus(); }, 2000));
    EXPECT_TRUE(command(cmdDeleteKey));
    EXPECT_TRUE(TsMessageBoxScript::shown().empty());

    window->viewBuildTree()->selectOnly(window->viewBuildTree()->childrenOf(nullptr).front());
    window->viewBuildTree()->setFocus();
    ASSERT_TRUE(
        TsApplication::waitUntil([&] { return window->viewBuildTree()->hasFocus(); }, 2000));
    TsMessageBoxScript::answers({TsMessageBox::yes});
    EXPECT_TRUE(command(cmdDeleteKey));
    ASSERT_EQ(TsMessageBoxScript::shown().size(), 1u);
    EXPECT_EQ(TsMessageBoxScript::shown()[0].text, "Are you sure you want to delete object?");
    EXPECT_EQ(window->viewBuildTree()->objectCount(), 0u);
    EXPECT_EQ(window->resourceBuildTree()->objectCount(), 3u);
}

TEST_F(Commands, RemoveChildIconsLeavesTheObjectWithoutChildren) {
    fillBuiltTrees();
    auto* r = static_cast<QKControlCard*>(window->resourceBuildTree()->childrenOf(nullptr).front());
    // Fifty children under the first resource, expanded, so the command has a full, open branch to
    // remove.
    for (int i = 0; i < 50; ++i)
        window->resourceBuildTree()->addObject(card("more"), r);
    window->resourceBuildTree()->expand(r);
    window->setCurrentContainer(window->resourceBuildTree());
    window->setCurrentObject(r);
    TsMessageBoxScript::answers({TsMessageBox::yes});
    // The command is passed on as not handled, as the menu expects.
    EXPECT_FALSE(command(cmdRemoveChildIcons));
    EXPECT_TRUE(window->resourceBuildTree()->childrenOf(r).empty());
    EXPECT_TRUE(window->resourceBuildTree()->containsObject(r));
    // Removing children keeps the object itself and does not mark the document modified. It does
    // clear the current container.
    EXPECT_EQ(window->document().modified(), 0);
    EXPECT_EQ(window->currentContainer(), nullptr);
    EXPECT_EQ(TsMessageBoxScript::shown()[0].text,
              "Are you sure you want to remove the children of this "
              "object?  (Note, they will NOT deleted from TARQ)");
}

TEST_F(Commands, ExpandAndCollapseTheObjectOrTheWholeTree) {
    fillBuiltTrees();
    auto* cnr = window->resourceBuildTree();
    auto* r = static_cast<QKControlCard*>(cnr->childrenOf(nullptr).front());
    window->setCurrentContainer(cnr);
    window->setCurrentObject(r);
    EXPECT_TRUE(command(cmdExpandItem));
    EXPECT_TRUE(cnr->isExpanded(r));
    EXPECT_TRUE(command(cmdCollapseItem));
    EXPECT_FALSE(cnr->isExpanded(r));
    // With no current object, cmdExpandItem still leaves r expanded, just as it does when r is the
    // current object.
    window->setCurrentObject(nullptr);
    EXPECT_TRUE(command(cmdExpandItem));
    EXPECT_TRUE(cnr->isExpanded(r));
    EXPECT_TRUE(command(cmdCollapseAll));
    EXPECT_FALSE(cnr->isExpanded(r));
    EXPECT_TRUE(command(cmdExpandAll));
    EXPECT_TRUE(cnr->isExpanded(r));
}

TEST_F(Commands, PersonalitySwitchMovesPanesMenusAndHint) {
    auto* menu = window->menuBar();
    // The combo's message count is taken first so that a switch to the personality already in
    // force can be shown to add no message.
    std::size_t messages = window->statusCombo()->count();
    // Already KORALT: nothing happens.
    EXPECT_FALSE(command(cmdToKoralt));
    EXPECT_EQ(window->statusCombo()->count(), messages);

    // Both switches return false, passed on as not handled, yet each one still changes the
    // setting, the visible pane, which menu items are enabled and the hint.
    EXPECT_FALSE(command(cmdToTarqView));
    EXPECT_EQ(window->settings().get(&QKSettings::personality), QKPersonality::tarqView);
    EXPECT_TRUE(window->panes().tarqPane.isVisible());
    EXPECT_FALSE(window->panes().koraltPane.isVisible());
    EXPECT_FALSE(menu->isItemEnabled(cmdToTarqView));
    EXPECT_TRUE(menu->isItemEnabled(cmdToKoralt));
    EXPECT_EQ(window->statusCombo()->text(), " Start by right-clicking on a class.");

    EXPECT_FALSE(command(cmdToKoralt));
    EXPECT_EQ(window->settings().get(&QKSettings::personality), QKPersonality::koralt);
    EXPECT_TRUE(window->panes().koraltPane.isVisible());
    EXPECT_TRUE(menu->isItemEnabled(cmdToTarqView));
    EXPECT_FALSE(menu->isItemEnabled(cmdToKoralt));
    EXPECT_EQ(window->statusCombo()->text(),
              " Start by dragging resources from the left to the right.");
}

TEST_F(Commands, PromptItemsFlipTheirCheckAndFlag) {
    struct Case {
        unsigned long item;
        // A pointer to a bool member of QKWindowSettings, so that one loop can read each item's
        // flag through settings().get.
        bool QKWindowSettings::*flag;
    };
    const Case cases[] = {{cmdRemindAtStartup, &QKWindowSettings::remindAtStartup},
                          {cmdPromptOnExit, &QKWindowSettings::promptOnExit}};
    for (const auto& c : cases) {
        bool before = window->menuBar()->isItemChecked(c.item);
        EXPECT_TRUE(command(c.item));
        EXPECT_EQ(window->menuBar()->isItemChecked(c.item), !before);
        EXPECT_EQ(window->settings().get(c.flag), !before);
        // A second command puts the flag back to its value before the first one.
        EXPECT_TRUE(command(c.item));
        EXPECT_EQ(window->settings().get(c.flag), before);
    }
}

TEST_F(Commands, CommandsWithoutActionOrObjectAreNotHandled) {
    window->setCurrentObject(nullptr);
    // These commands return false without an action or a current object, and 9999 stands for an id
    // that no command uses. None of them shows a box.
    for (unsigned long id : std::initializer_list<unsigned long>{
             cmdAltBackspace, cmdShiftInsert, cmdGetChildren, cmdGetChildrenToo, cmdShowFields,
             cmdDeleteFromTarq, 9999})
        EXPECT_FALSE(command(id)) << id;
    EXPECT_TRUE(TsMessageBoxScript::shown().empty());
}

TEST_F(Commands, StopServerAnsweredNoStartsNothing) {
    // Only the question is checked: its text, the Yes/No buttons and the default button 2.
    TsMessageBoxScript::answers({TsMessageBox::no});
    EXPECT_TRUE(command(cmdStopServer));
    auto boxes = TsMessageBoxScript::shown();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Are you sure?  The server can only be re-started from Skarda.");
    EXPECT_EQ(boxes[0].buttons, TsMessageBox::yesNoButton);
    EXPECT_EQ(boxes[0].defaultButton, 2);
}

// A help panel reads as the file's paragraphs, wrapped by the window and not where the file
// breaks its lines, with its indented table as written; Esc puts the window away.
TEST_F(Commands, HelpPanelsWrapTheirParagraphsAndEscPutsThemAway) {
    ASSERT_NE(window->helpWindow(), nullptr);
    window->show();
    ASSERT_TRUE(window->menuBar()->selectItem(cmdGeneralHelp)); // Help > General help
    ASSERT_TRUE(window->helpWindow()->isShown());
    ASSERT_EQ(window->helpWindow()->currentPanel(), helpPanelUsing);
    const TsString text = window->helpWindow()->shownText();
    EXPECT_TRUE(text.includes("without writing them by hand, exchanges the source with the host"))
        << text;
    EXPECT_TRUE(text.includes("\n  TARQView  the TARQ classes and objects found on the host.\n"))
        << text;
    // Pending events are processed before Esc is pressed.
    TsApplication::processEvents();
    ASSERT_TRUE(tsPressKey("Esc"));
    EXPECT_FALSE(window->helpWindow()->isShown());
}

TEST_F(Commands, HelpShowsItsPanelsOrSaysItIsUnavailable) {
    ASSERT_NE(window->helpWindow(), nullptr);
    EXPECT_TRUE(command(cmdHelpUsing));
    EXPECT_EQ(window->helpWindow()->currentPanel(), helpPanelUsing);
    EXPECT_TRUE(command(cmdHelpContents));
    // Contents shows panel 0, where Help using showed helpPanelUsing, and neither one shows a box.
    EXPECT_EQ(window->helpWindow()->currentPanel(), 0u);
    EXPECT_TRUE(TsMessageBoxScript::shown().empty());
    window->helpWindow()->hide();

    // Once help is marked unavailable, each of the four help commands is still handled, and each
    // one shows the same error box, four boxes in all.
    window->setHelpAvailable(false);
    for (unsigned long id : {cmdHelpUsing, cmdHelpContents, cmdHelpIndex, cmdGeneralHelp})
        EXPECT_TRUE(command(id));
    auto boxes = TsMessageBoxScript::shown();
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(
        boxes[0].text,
        "Help is unavailable.  Ensure that the file Koralt.hlp is present on your HELP path.");
    EXPECT_EQ(boxes[0].icon, TsMessageBox::errorIcon);
}
