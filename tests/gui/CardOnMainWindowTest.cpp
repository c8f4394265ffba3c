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
        viewObjectsRoot = networkResourcesRoot = selectiveControlsRoot = tarqClassesRoot = nullptr;
        aggChildTemplate = otherResourceTemplate = nullptr;
    }
    void load(QKMainWindow& w) {
        auto thread = startCardDefinitionsLoader(mainWindowSites(&w).cardLoader);
        ASSERT_TRUE(TsApplication::waitUntil([&] { return thread->ended(); }));
        TsApplication::processEvents();
    }
};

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
    ASSERT_NE(findResourceTemplate("IP_HUB", "", &where), nullptr);
    EXPECT_EQ(where, w.resourceTree());
    EXPECT_TRUE(TsMessageBoxScript::shown().empty());
}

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
    struct Recorder : OwnSettingsWindow {
        Recorder() : OwnSettingsWindow(frameMain) {}
        bool command(TsEvent& e) override {
            seen.push_back(e.id);
            return true;
        }
        std::vector<unsigned long> seen;
    } w;
    static QKControlCard* edited = nullptr;
    QKControlCard::editorOpener = [](QKControlCard* c) { edited = c; };

    auto* cls = CardBuilder().type(objTarqClass).tarqClass("LtRouter").build();
    auto* obj = CardBuilder().type(objTarqObject, objSubtypeTarqObject).build();
    w.tarqTree()->addObject(cls);
    w.tarqTree()->addObject(obj, cls);
    w.tarqTree()->openObject(cls);
    EXPECT_EQ(w.currentObject(), cls);
    EXPECT_EQ(w.currentContainer(), w.tarqTree());
    w.tarqTree()->openObject(obj);
    EXPECT_EQ(w.currentObject(), obj);
    w.tarqTree()->expand(cls);
    w.tarqTree()->openObject(cls); // expanded: nothing
    EXPECT_EQ(w.seen, (std::vector<unsigned long>{cmdGetChildren, cmdShowFields}));

    auto* built = CardBuilder().type(objResource).tarqClass("LtRouter").build();
    w.viewBuildTree()->addObject(built);
    w.viewBuildTree()->openObject(built);
    EXPECT_EQ(edited, built);
    EXPECT_TRUE(built->isInUse());
    EXPECT_EQ(w.seen.size(), 2u);
    QKControlCard::editorOpener = nullptr;
}

} // namespace
