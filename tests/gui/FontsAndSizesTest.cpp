// What the fonts of the Settings menu change, and the sizes the main window and the card
// editor open at: through the menus and the mouse of the shown main window.
#include "MainWindowFixture.h"

#include "gui/QKCardEditor.h"
#include "gui/core/QKCardEditorRules.h"
#include "gui/core/QKSettingsProfile.h"
#include "model/core/QKIds.h"
#include "support/CardBuilder.h"
#include "support/Operand.h"
#include "support/Operator.h"
#include "tessel/qt/TsCnrCtl.h"
#include "tessel/qt/TsFontDialog.h"
#include "tessel/qt/TsFormParts.h"
#include "tessel/testing/TsDialogScripts.h"
#include "tessel/testing/TsOperatorInput.h"

namespace {

class FontsAndSizes : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        window->show();
        ASSERT_TRUE(tsActivate(*window));
    }
    void TearDown() override {
        TsFontDialogScript::set({});
        MainWindowFixture::TearDown();
    }
    // Chooses the font menu item; the font dialog answers OK with the size.
    void chooseFontSize(unsigned long item, int pointSize) {
        TsFontDialogScript::set([pointSize](TsFont& f, const TsString&) {
            f.pointSize = pointSize;
            return true;
        });
        ASSERT_TRUE(window->menuBar()->selectItem(item));
    }
    std::vector<std::pair<TsCnrCtl*, TsCnrObj*>> builtRows() {
        std::vector<std::pair<TsCnrCtl*, TsCnrObj*>> rows;
        for (TsCnrCtl* tree : {window->resourceBuildTree(), window->viewBuildTree()})
            tree->withTree([&](TsCnrTree& t) {
                t.forEach([&](TsCnrObj* o) { rows.push_back({tree, o}); });
            });
        return rows;
    }
};

// A new container font reaches every row of the built trees, rows drawn, selected or in
// use before the change as well as the others, and the reset takes them all back.
TEST_F(FontsAndSizes, ContainerFontReachesEveryRowAndResetTakesThemBack) {
    fillBuiltTrees();
    TsCnrCtl* tree = window->resourceBuildTree();
    TsCnrObj* r1 = tree->childrenOf(nullptr).front();
    tree->expand(r1);
    ASSERT_TRUE(tsClickObject(*tree, tree->childrenOf(r1).front()));
    tree->setInUse(tree->childrenOf(r1).back());
    const int smallHeight = tree->rowHeight(r1);
    ASSERT_GT(smallHeight, 0);

    chooseFontSize(cmdFontContainers, 24);
    for (auto [t, row] : builtRows()) {
        EXPECT_EQ(t->rowFont(row).pointSize, 24) << row->iconText().str();
        EXPECT_GT(t->rowHeight(row), smallHeight) << row->iconText().str();
    }
    EXPECT_TRUE(tree->rowFont(tree->childrenOf(r1).back()).italic) << "the row in use stays so";

    ASSERT_TRUE(window->menuBar()->selectItem(cmdFontReset));
    for (auto [t, row] : builtRows()) {
        EXPECT_EQ(t->rowFont(row).pointSize, defaultContainerFont().pointSize)
            << row->iconText().str();
        EXPECT_EQ(t->rowHeight(row), smallHeight) << row->iconText().str();
    }
}

// The editor opens large enough for every row in the font of the dialogs, whatever its
// size; grown by the operator, it keeps its rows at the top.
TEST_F(FontsAndSizes, EditorShowsEveryRowInTheDialogFontAndKeepsThemAtTheTop) {
    for (int pointSize : {0, 20}) {
        SCOPED_TRACE(pointSize);
        if (pointSize) {
            chooseFontSize(cmdFontDialogs, pointSize);
            EXPECT_EQ(window->statusCombo()->font().pointSize, pointSize);
        }
        QKControlCard* c =
            CardBuilder("IP_ROUTER")
                .description("Router")
                .type(objResource)
                .instance()
                .text("Router - R1")
                .operand("MAIN_ZYP_CARD", {.label = "Name", .value = "R1"})
                .operand("DESC", {.label = "Description", .value = "core router"})
                .operand("TIER", {.label = "Tier", .kind = kindSpin, .value = "X", .choices = "X|Y|Z"})
                .operand("SITE", {.label = "Site", .kind = kindTextRO, .value = "CHI"})
                .operand("MONITOR", {.label = "Monitor", .kind = kindCheckbox, .value = "Y"})
                .build();
        window->resourceBuildTree()->addObject(c);

        ASSERT_TRUE(Operator::act([&] {
            TsThread::gui()->post(
                [&] { tsClickObject(*window->resourceBuildTree(), c, TsClick::doubleLeft); });
            auto* e = Operator::waitForFrame<QKCardEditorWindow>(QKCardEditorWindow::frameId);
            ASSERT_NE(e, nullptr);
            TsWindow& port = *e->grid().parent();
            EXPECT_FALSE(tsScrollBarShown(port, true));
            EXPECT_FALSE(tsScrollBarShown(port, false));
            const int expected =
                pointSize ? pointSize : window->settings().get(&QKSettings::mainFont).pointSize;
            for (std::size_t i = 0; i < e->operandCount(); ++i) {
                EXPECT_TRUE(tsWhollyShown(*e->label(i))) << i;
                EXPECT_TRUE(tsWhollyShown(*e->inputControl(i))) << i;
                EXPECT_EQ(e->inputControl(i)->font().pointSize, expected) << i;
            }
            for (TsWindow* b : {&e->okButton(), &e->cancelButton(), &e->helpButton()})
                EXPECT_TRUE(tsWhollyShown(*b));

            const TsPoint first = tsPositionIn(*e->label(0), e->grid());
            const TsPoint last = tsPositionIn(*e->label(e->operandCount() - 1), e->grid());
            const TsSize size = e->size();
            e->sizeTo({size.width + 100, size.height + 200});
            Operator::waitFor([&] { return e->size().height == size.height + 200; });
            EXPECT_EQ(tsPositionIn(*e->label(0), e->grid()), first);
            EXPECT_EQ(tsPositionIn(*e->label(e->operandCount() - 1), e->grid()), last);
            Operator::click(&e->cancelButton());
            EXPECT_TRUE(Operator::waitUntilClosed(QKCardEditorWindow::frameId));
        }));
    }
}

// The main window opens at a size that shows its panes, not at the smallest they allow.
TEST_F(FontsAndSizes, MainWindowOpensAtThreeQuartersOfTheDesktop) {
    const TsSize desktop = tsDesktopSize();
    const TsSize size = window->size();
    EXPECT_GE(size.width, desktop.width * 3 / 4);
    EXPECT_GE(size.height, desktop.height * 3 / 4);
    EXPECT_LE(size.width, desktop.width);
    EXPECT_LE(size.height, desktop.height);
    for (TsCnrCtl* tree :
         {window->resourceTree(), window->resourceBuildTree(), window->viewBuildTree()})
        EXPECT_GE(tree->size().width, desktop.width / 4);
}

} // namespace
