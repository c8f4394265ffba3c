// The main window as the operator reaches it: through its menus and keys, with the
// window shown and active, not by calling its handler.
#include "MainWindowFixture.h"

#include "gui/QKCardEditor.h"
#include "gui/QKHelp.h"
#include "gui/QKSourceWindow.h"
#include "gui/QKTextFindDialog.h"
#include "model/core/QKIds.h"
#include "model/core/QKTextIds.h"
#include "tessel/core/TsStringTable.h"
#include "tessel/qt/TsEditOps.h"
#include "tessel/qt/TsHelpWindow.h"
#include "tessel/testing/TsDialogScripts.h"
#include "tessel/testing/TsOperatorInput.h"

namespace {

class OperatorRoads : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        window->show();
        ASSERT_TRUE(tsActivate(*window));
    }
    std::size_t dialogsShown() {
        std::lock_guard lock(FileDialogScript::state().mutex);
        return FileDialogScript::state().shown.size();
    }
    // Runs act while the generated-source window is shown from the menu; the window is
    // closed afterwards by its F3 key if act left it open.
    void withSourceWindow(const std::function<void(QKSourceWindow&)>& act) {
        QKSourceWindow::setShownHook([&](QKSourceWindow& s) {
            tsActivate(s);
            act(s);
            if (!s.isClosed() && tsActivate(s))
                tsPressKey("F3");
        });
        ASSERT_TRUE(window->menuBar()->selectItem(cmdShowSource));
        QKSourceWindow::setShownHook(nullptr);
    }
};

// A check item chosen from the menu flips once: its mark and the flag it stands for.
TEST_F(OperatorRoads, PromptItemsSwitchOffAndOnFromTheMenu) {
    for (unsigned long item : {cmdRemindAtStartup, cmdPromptOnExit}) {
        const bool before = window->menuBar()->isItemChecked(item);
        ASSERT_TRUE(window->menuBar()->selectItem(item));
        EXPECT_EQ(window->menuBar()->isItemChecked(item), !before) << item;
        const int flag = item == cmdRemindAtStartup
                             ? window->settings().get(&QKSettings::remindAtStartup)
                             : window->settings().get(&QKSettings::promptOnExit);
        EXPECT_EQ(flag != 0, !before) << item;
        ASSERT_TRUE(window->menuBar()->selectItem(item));
        EXPECT_EQ(window->menuBar()->isItemChecked(item), before) << item;
    }
}

// While a worker has the file commands disabled, their keys do nothing either.
TEST_F(OperatorRoads, KeysOfDisabledCommandsDoNothing) {
    window->setWorkerRunning(true);
    ASSERT_FALSE(window->menuBar()->isItemEnabled(cmdOpenFile));
    for (const char* key : {"Ctrl+O", "Ctrl+S"})
        ASSERT_TRUE(tsPressKey(key));
    EXPECT_EQ(dialogsShown(), 0u) << "no file dialog, no second worker";

    window->setWorkerRunning(false);
    ASSERT_TRUE(tsPressKey("Ctrl+O")); // enabled again: the key opens the file dialog
    EXPECT_EQ(dialogsShown(), 1u);
}

// The status line shows messages; the operator cannot type into it.
TEST_F(OperatorRoads, StatusLineTakesNoTyping) {
    window->setStatusText("Ready");
    window->statusCombo()->setFocus();
    tsTypeText("xyz");
    EXPECT_EQ(window->statusCombo()->text(), "Ready");
}

// A re-import that emptied the trees leaves them changed: with the prompt on, leaving the
// program by F3 twice still asks first.
TEST_F(OperatorRoads, ExitAfterEmptyingReimportStillAsks) {
    fillBuiltTrees();
    window->settings().set(&QKSettings::promptOnExit, true);
    TsMessageBoxScript::answers({TsMessageBox::cancel});
    withSourceWindow([&](QKSourceWindow& s) {
        s.textControl().setText("* nothing\n");
        ASSERT_TRUE(s.menuBar()->selectItem(cmdReimportText));
        ASSERT_TRUE(tsPressKey("F3"));
        EXPECT_TRUE(s.isClosed());
    });
    EXPECT_EQ(builtCount(), 0u);
    ASSERT_TRUE(tsActivate(*window));
    ASSERT_TRUE(tsPressKey("F3"));
    auto boxes = TsMessageBoxScript::shown();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().text, "Exit Visual KORALT?");
    EXPECT_FALSE(window->isClosed());
}

// Text Find opened from the (modal) source window takes the typing, leaves with Esc and
// keeps its case option.
TEST_F(OperatorRoads, TextFindFromTheSourceWindowTakesTypingAndEsc) {
    fillBuiltTrees();
    window->settings().set(&QKSettings::textFindCaseSensitive, false);
    withSourceWindow([&](QKSourceWindow& s) {
        const TsString source = s.textControl().text();
        ASSERT_TRUE(tsPressKey("Ctrl+F"));
        QKTextFindDialog* dialog = nullptr;
        for (TsWindow* w = tsFocusWindow(); w && !dialog; w = w->parent())
            dialog = dynamic_cast<QKTextFindDialog*>(w);
        ASSERT_NE(dialog, nullptr) << "the new dialog has the keyboard";
        TsWindowHandle handle(dialog);
        tsTypeText("R1");
        EXPECT_EQ(dialog->findText().text(), "R1");
        EXPECT_EQ(s.textControl().text(), source) << "nothing typed into the source";
        ASSERT_TRUE(tsPressKey("Tab"));
        ASSERT_TRUE(tsPressKey("Space"));
        EXPECT_TRUE(dialog->caseSensitive().isSelected());
        ASSERT_TRUE(tsPressKey("Esc"));
        EXPECT_TRUE(!handle.alive() || dialog->isClosed()) << "Esc closes Text Find";
        EXPECT_FALSE(s.isClosed()) << "and only Text Find";
    });
    EXPECT_TRUE(window->settings().get(&QKSettings::textFindCaseSensitive));
}

// Closing the source window over hand edits that never reached the trees asks first;
// after a re-import it closes without a question.
TEST_F(OperatorRoads, SourceWindowAsksBeforeDroppingHandEdits) {
    fillBuiltTrees();
    TsMessageBoxScript::answers({TsMessageBox::no});
    withSourceWindow([&](QKSourceWindow& s) {
        s.textControl().setFocus();
        tsTypeText("* a note");
        ASSERT_TRUE(tsPressKey("F3"));
        ASSERT_EQ(TsMessageBoxScript::shown().size(), 1u);
        EXPECT_EQ(TsMessageBoxScript::shown()[0].text, TsStringTable::get(textHandEditsQuestion));
        EXPECT_FALSE(s.isClosed()) << "No keeps the window and its text";

        ASSERT_TRUE(s.menuBar()->selectItem(cmdReimportText));
        ASSERT_TRUE(tsActivate(s));
        ASSERT_TRUE(tsPressKey("F3"));
        EXPECT_TRUE(s.isClosed());
        EXPECT_EQ(TsMessageBoxScript::shown().size(), 1u) << "no second question";
    });
}

// Help in the card editor and in Text Find shows their panels, and F1 in the editor the
// panel of the operand being filled in.
TEST_F(OperatorRoads, EditorAndTextFindShowTheirHelp) {
    ASSERT_NE(window->helpWindow(), nullptr);
    ASSERT_TRUE(window->helpAvailable());
    QKCardEditorWindow::install(*window);
    QKControlCard* c = card("R1");
    sControlDef desc;
    desc.setLabel("DESC").setOperand("DESC");
    desc.setHelpId(2103);
    c->appendControl(desc);
    c->setInstance();
    window->resourceBuildTree()->addObject(c);
    // The operator puts the cursor on the card's row; Enter then opens its editor, which
    // runs until it closes, and the script below runs while it is open.
    ASSERT_TRUE(tsClickObject(*window->resourceBuildTree(), c));
    window->resourceBuildTree()->setFocus();
    bool acted = false;
    TsThread::current()->post([&] {
        auto editors = QKCardEditorWindow::openEditors();
        ASSERT_EQ(editors.size(), 1u);
        QKCardEditorWindow* e = editors.front();
        e->helpButton().click();
        EXPECT_EQ(window->helpWindow()->currentPanel(), helpPanelStatementSettings);
        ASSERT_TRUE(tsActivate(*e));
        e->inputControl(1)->setFocus();
        ASSERT_TRUE(tsPressKey("F1"));
        EXPECT_EQ(window->helpWindow()->currentPanel(), 2103u);
        acted = true;
        e->cancelButton().click();
    });
    ASSERT_TRUE(tsPressKey("Enter"));
    EXPECT_TRUE(acted);

    withSourceWindow([&](QKSourceWindow&) {
        ASSERT_TRUE(tsPressKey("Ctrl+F"));
        QKTextFindDialog* dialog = nullptr;
        for (TsWindow* w = tsFocusWindow(); w && !dialog; w = w->parent())
            dialog = dynamic_cast<QKTextFindDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        dialog->helpButton().click();
        EXPECT_EQ(window->helpWindow()->currentPanel(), helpPanelFindText);
        ASSERT_TRUE(tsPressKey("Esc"));
    });
    EXPECT_TRUE(TsMessageBoxScript::shown().empty()) << "no \"Help is unavailable\"";
    window->helpWindow()->hide();
}

// File New on large trees empties them at once and frees what they held afterwards, while
// the operator goes on: keys in the emptied tree reach nothing of it, and new cards go in.
TEST_F(OperatorRoads, NewEmptiesLargeTreesAtOnceAndFreesThemAfter) {
    TsCnrCtl* tree = window->resourceBuildTree();
    auto* r = tree->addObject(card("R1"));
    std::vector<TsCnrPlacement> batch;
    for (int i = 0; i < 5000; ++i)
        batch.push_back({card("C"), r});
    tree->addObjects(std::move(batch));
    tree->expand(r);
    window->viewBuildTree()->addObject(card("V1", objView));
    window->document().setModified(true);
    TsMessageBoxScript::answers({TsMessageBox::no}); // drop the changes
    ASSERT_TRUE(window->menuBar()->selectItem(cmdNewFile));
    EXPECT_EQ(builtCount(), 0u);
    EXPECT_TRUE(tree->isFreeing());

    for (const char* key : {"Down", "Return", "End", "Del", "Return"}) {
        ASSERT_TRUE(tsActivate(*window));
        tree->setFocus();
        ASSERT_TRUE(tsPressKey(key)) << key;
    }
    EXPECT_TRUE(QKCardEditorWindow::openEditors().empty());
    EXPECT_EQ(builtCount(), 0u);
    fillBuiltTrees();
    ASSERT_TRUE(TsApplication::waitUntil([&] { return !tree->isFreeing(); }));
    EXPECT_EQ(builtCount(), 4u);
    EXPECT_EQ(tree->visibleTexts(), (std::vector<TsString>{"R1"}));
}

// The split that the operator dragged is what is kept, also when its pane is hidden at
// the end (TARQView shown).
TEST_F(OperatorRoads, DraggedSplitIsKeptWhileItsPaneIsHidden) {
    window->sizeTo({1000, 700});
    TsApplication::processEvents();
    const int before = window->currentMainSplitPercentage();
    const TsSize left = window->panes().leftPane.size();
    const TsSize all = window->panes().koraltPane.size();
    ASSERT_GT(all.width, 0);
    const int target = before < 50 ? 60 : 25;
    tsDrag(window->panes().koraltPane, left.width + 2, all.height / 2, all.width * target / 100,
           all.height / 2);
    const int dragged = window->currentMainSplitPercentage();
    ASSERT_NEAR(dragged, target, 3) << "the drag moved the split";

    ASSERT_TRUE(window->menuBar()->selectItem(cmdToTarqView)); // to TARQView: the split is hidden
    EXPECT_EQ(window->currentMainSplitPercentage(), dragged);
}

} // namespace
