/*
 * Checks the card definitions loader and the opening of card rows against a real main window. The
 * LoaderOnMainWindow fixture runs the loader on its own thread over the window's card loader site,
 * waits for that thread to end, and then lets queued events run before the tests read the trees,
 * menus and message boxes. The last test uses a Recorder window whose command override holds back
 * event ids once recording is on. It also swaps QKControlCard::editorOpener for a capture, so a
 * test sees which commands an opening sends, or which card the editor would open on, without
 * either one running.
 */
#include "gui/QKMainWindow.h"
#include "gui/QKMainWindowSites.h"
#include "model/QKCardLoader.h"
#include "model/QKControlCard.h"
#include "model/core/QKCardTables.h"
#include "model/core/QKIds.h"
#include "support/AppHarness.h"
#include "support/CardBuilder.h"
#include "support/OwnSettingsWindow.h"
#include "tessel/qt/TsApplication.h"
#include "tessel/qt/TsCnrCtl.h"
#include "tessel/qt/TsMessageBox.h"
#include "tessel/testing/TsDialogScripts.h"
#include "tessel/testing/TsOperatorInput.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Runs the loader the way the program does: on its own thread, reading QKCards.DAT
// from the current directory, against a real main window.
struct LoaderOnMainWindow : AppHarness {
    void TearDown() override {
        AppHarness::TearDown();
        // These roots and templates are globals that point into a window's trees; clearing them
        // after the harness tears down means a later test never reads pointers left over from this
        // one.
        viewObjectsRoot = networkResourcesRoot = selectiveControlsRoot = tarqClassesRoot = nullptr;
        aggChildTemplate = otherResourceTemplate = nullptr;
    }
    void load(QKMainWindow& w) {
        auto thread = startCardDefinitionsLoader(mainWindowSites(&w).cardLoader);
        // The assert stops the test if the loader thread has not ended within waitUntil's limit,
        // so the checks never run against a half-filled window.
        ASSERT_TRUE(TsApplication::waitUntil([&] { return thread->ended(); }));
        // Lets events that are already queued run, so the trees, selection and menus are checked
        // after the window has taken in what the loader did.
        TsApplication::processEvents();
    }
};

// A full card file gives three resource roots with network resources first and selected, the TARQ
// classes expanded, the language version taken from the cards, Open enabled again, IP_HUB findable
// in the resource tree, and no message box.
TEST_F(LoaderOnMainWindow, FillsTheWindowsTrees) {
    startInOwnFolder();
    QKMainWindow& w = openWindow();
    load(w);
    TsCnrTree& res = w.resourceTree()->tree();
    ASSERT_EQ(res.roots().size(), 3u);
    EXPECT_EQ(res.roots()[0], networkResourcesRoot);
    EXPECT_EQ(w.resourceTree()->selectedObjects(), std::vector<TsCnrObj*>{networkResourcesRoot});
    EXPECT_TRUE(w.tarqTree()->isExpanded(tarqClassesRoot));
    EXPECT_EQ(w.session().languageVersion(), "3.2 Lattice");
    EXPECT_TRUE(w.menuBar()->isItemEnabled(cmdOpenFile));
    TsCnrCtl* where = nullptr;
    // findResourceTemplate reports through its last argument the control that holds the template,
    // which is checked next.
    ASSERT_NE(findResourceTemplate("IP_HUB", "", &where), nullptr);
    EXPECT_EQ(where, w.resourceTree());
    EXPECT_TRUE(TsMessageBoxScript::shown().empty());
}

// With no QKCards.DAT in the folder, the tree stays empty, the menus are enabled again and exactly
// one box explains why.
TEST_F(LoaderOnMainWindow, MissingFileIsReportedAndTheMenusComeBack) {
    startInOwnFolder({.cards = false});
    QKMainWindow& w = openWindow();
    load(w);
    EXPECT_TRUE(w.resourceTree()->tree().isEmpty());
    EXPECT_TRUE(w.menuBar()->isItemEnabled(cmdOpenFile));
    auto boxes = TsMessageBoxScript::shown();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Visual KORALT");
    EXPECT_NE(boxes[0].text.indexOf("QKCards.DAT could not be read"), 0u);
}

TEST(CardOpenOnMainWindow, OpeningSendsItsCommandOrOpensTheEditor) {
    // Started in TARQView (/M T), where the TARQ tree shows; the commands an opening sends
    // are taken down, not run, once it records.
    struct Recorder : OwnSettingsWindow {
        Recorder() : OwnSettingsWindow(frameMain, TsString(), TsString(), TsString("T")) {}
        bool command(TsEvent& e) override {
            // Until recording is set, commands run normally, so showing the window and filling the
            // trees work as they do for the operator.
            if (!recording)
                return OwnSettingsWindow::command(e);
            // Once recording is on, the id is kept and reported as handled, so the command is
            // never carried out.
            seen.push_back(e.id);
            return true;
        }
        bool recording = false;
        std::vector<unsigned long> seen;
    } w;
    w.show();
    // This is static because the lambda below captures nothing, yet it still needs somewhere to
    // leave the card it was given.
    static QKControlCard* edited = nullptr;
    QKControlCard::editorOpener = [](QKControlCard* c) { edited = c; };
    // The operator opens the row the cursor is on with Enter, which, unlike a double click,
    // leaves the row's expansion as it was.
    auto open = [](TsCnrCtl* tree, TsCnrObj* obj) {
        ASSERT_TRUE(tsClickObject(*tree, obj));
        ASSERT_TRUE(tsPressKey(*tree, "Enter"));
    };

    auto* cls = CardBuilder().type(objTarqClass).tarqClass("LtRouter").build();
    auto* obj = CardBuilder().type(objTarqObject, objSubtypeTarqObject).build();
    w.tarqTree()->addObject(cls);
    w.tarqTree()->addObject(obj, cls);
    w.recording = true;
    // Opening a collapsed class sends cmdGetChildren, and the expansion check below shows that the
    // opening does not expand the row itself.
    open(w.tarqTree(), cls);
    EXPECT_EQ(w.currentObject(), cls);
    EXPECT_EQ(w.currentContainer(), w.tarqTree());
    EXPECT_FALSE(w.tarqTree()->isExpanded(cls));
    w.tarqTree()->expand(cls);
    open(w.tarqTree(), obj);
    EXPECT_EQ(w.currentObject(), obj);
    // With the three openings, seen must hold exactly two ids: cmdGetChildren for the class and
    // cmdShowFields for the object.
    open(w.tarqTree(), cls); // expanded: nothing
    EXPECT_EQ(w.seen, (std::vector<unsigned long>{cmdGetChildren, cmdShowFields}));

    // Recording stops for the switch to KORALT, so that the switch's own command runs and stays
    // out of seen.
    w.recording = false;
    w.menuBar()->selectItem(cmdToKoralt);
    w.recording = true;
    auto* built = CardBuilder().type(objResource).tarqClass("LtRouter").build();
    w.viewBuildTree()->addObject(built);
    // Opening a built resource card hands it to editorOpener and marks it in use, but sends no
    // command, so seen stays at 2.
    open(w.viewBuildTree(), built);
    EXPECT_EQ(edited, built);
    EXPECT_TRUE(built->isInUse());
    EXPECT_EQ(w.seen.size(), 2u);
    // Resets the opener so that no later test calls a lambda that writes into this test's static.
    QKControlCard::editorOpener = nullptr;
}

} // namespace
