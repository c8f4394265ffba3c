/*
 * Drives source saving and the source window through the main window fixture: writing a file, the
 * display-mode edit commands, the find dialog factory and reimporting edited text into the built
 * trees. showSource installs a shown hook that runs the test's actions while the window is open
 * and then closes it, so the menu selection returns only after those actions. choose goes through
 * the window's menu bar as the operator would. run hands a command event straight to the window's
 * handler.
 */
#include "MainWindowFixture.h"

#include "gui/QKMainWindowSites.h"
#include "gui/QKSourceWindow.h"
#include "model/core/QKIds.h"
#include "support/TempDir.h"
#include "tessel/qt/TsEditOps.h"
#include "tessel/testing/TsDialogScripts.h"

#include <filesystem>

namespace {
using SourceWindow = MainWindowFixture;

// Opens the window in display mode from File > Show KORALT source and runs act while it is
// shown; the window closes afterwards.
void showSource(QKMainWindow& w, const std::function<void(QKSourceWindow&)>& act) {
    // The hook is set before the menu command that shows the window. It is cleared afterwards, so
    // a later window opens without it.
    QKSourceWindow::setShownHook([&](QKSourceWindow& s) {
        act(s);
        // The test's own close, past the question about hand edits (its own test is in
        // OperatorRoadsTest).
        s.closeNow();
    });
    EXPECT_TRUE(w.menuBar()->selectItem(cmdShowSource));
    QKSourceWindow::setShownHook(nullptr);
}

// The operator's road to a command: the window's menu bar.
bool choose(QKSourceWindow& s, unsigned long id) {
    return s.menuBar()->selectItem(id);
}
// A command that no menu item gives, straight to the window's handler.
bool run(QKSourceWindow& s, unsigned long id) {
    TsEvent e = TsEvent::command(id);
    return s.command(e);
}
} // namespace

TEST_F(SourceWindow, TheSaveWritesTheSourceOrSaysThereIsNothing) {
    TempDir dir;
    std::string name = dir.file("out.QKS");
    // With empty trees nothing is generated, so the call returns an empty optional, creates no
    // file and shows a single message box.
    std::optional<QKSaveResult> written = saveSourceFile(window.get(), "5.1.0.1", "", name);
    EXPECT_FALSE(written) << "nothing was generated, so nothing was written";
    EXPECT_FALSE(std::filesystem::exists(name));
    ASSERT_EQ(TsMessageBoxScript::shown().size(), 1u);
    EXPECT_EQ(TsMessageBoxScript::shown()[0].text, "There is nothing to save!");

    fillBuiltTrees();
    written = saveSourceFile(window.get(), "5.1.0.1", "2.0", name);
    ASSERT_TRUE(written);
    EXPECT_TRUE(written->ok);
    std::string text = TempDir::read(name);
    EXPECT_NE(text.find("Program version 5.1.0.1"), std::string::npos);
    EXPECT_NE(text.find("IP_ROUTER=V1"), std::string::npos);
    // The saved file holds LF line ends only.
    EXPECT_EQ(text.find('\r'), std::string::npos);
    // Writing shows nothing more to the operator.
    EXPECT_EQ(TsMessageBoxScript::shown().size(), 1u);
}

TEST_F(SourceWindow, DisplayModeShowsEditableTextWithClipboardAndUndo) {
    fillBuiltTrees();
    bool ran = false;
    showSource(*window, [&](QKSourceWindow& s) {
        ran = true;
        auto& text = s.textControl();
        EXPECT_TRUE(s.isVisible());
        EXPECT_EQ(s.text(), "KORALT Source");
        EXPECT_NE(text.text().indexOf("IP_ROUTER=R1"), 0u);
        EXPECT_FALSE(text.isReadOnly());
        EXPECT_EQ(tsEditCursor(text), 0u);

        // Copy and cut without a selection do nothing.
        tsSetClipboardText("before");
        EXPECT_TRUE(choose(s, cmdCopy));
        EXPECT_TRUE(choose(s, cmdCut));
        EXPECT_EQ(tsClipboardText(), "before");
        TsString whole = text.text();

        text.selectRange(0, 9);
        EXPECT_TRUE(choose(s, cmdCopy));
        // Selecting nine characters from offset 0 copies whole.subString(1, 9), and the cut leaves
        // subString(10), so subString counts from 1.
        EXPECT_EQ(tsClipboardText(), whole.subString(1, 9));
        EXPECT_TRUE(choose(s, cmdCut));
        EXPECT_EQ(text.text(), whole.subString(10));
        EXPECT_TRUE(choose(s, cmdUndo));
        EXPECT_EQ(text.text(), whole);
        tsEditSetCursor(text, 0);
        EXPECT_TRUE(choose(s, cmdPaste));
        // With the cursor at 0, the paste puts the nine copied characters in front of the restored
        // text.
        EXPECT_EQ(text.text(), whole.subString(1, 9) + whole);
        // The window's handler takes no action on this command, so run returns false and no box
        // appears.
        EXPECT_FALSE(run(s, cmdSaveFileAs)); // Ctrl+A has no action here
        EXPECT_TRUE(TsMessageBoxScript::shown().empty());
    });
    EXPECT_TRUE(ran);
}

TEST_F(SourceWindow, FindOpensAnotherDialogEachTime) {
    int opened = 0;
    // The factory stands in for the real dialog and only counts calls. It is reset afterwards so
    // other tests get the real dialog.
    QKSourceWindow::setFindDialogFactory([&](TsMultiLineEdit&, TsWindow*) { ++opened; });
    showSource(*window, [&](QKSourceWindow& s) {
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(choose(s, cmdFind));
    });
    QKSourceWindow::setFindDialogFactory(nullptr);
    EXPECT_EQ(opened, 3);
}

TEST_F(SourceWindow, ReimportCancelledKeepsTreesAndMark) {
    fillBuiltTrees();
    window->document().setModified(true);
    // Cancel is scripted as the answer to the reimport question. The four built objects and the
    // modified mark must both survive.
    TsMessageBoxScript::answers({TsMessageBox::cancel});
    showSource(*window, [&](QKSourceWindow& s) {
        s.textControl().setText("");
        EXPECT_TRUE(choose(s, cmdReimportText));
    });
    EXPECT_EQ(builtCount(), 4u);
    EXPECT_EQ(window->document().modified(), 1);
}

TEST_F(SourceWindow, ReimportWithoutStatementsEmptiesTheTreesAndForgetsTheFile) {
    fillBuiltTrees();
    window->document().setFileName("net.QKS");
    // The document starts with a known file name, needing no name and unmodified. Reimporting
    // comment-only text must reverse all three.
    window->document().setNeedsFileName(0);
    window->document().setModified(false);
    showSource(*window, [&](QKSourceWindow& s) {
        s.textControl().setText("* nothing but a comment\n");
        EXPECT_TRUE(choose(s, cmdReimportText));
        // The window stays open with its text.
        EXPECT_TRUE(s.isVisible());
        EXPECT_EQ(s.textControl().text(), "* nothing but a comment\n");
    });
    EXPECT_EQ(builtCount(), 0u);
    EXPECT_EQ(window->document().modified(), 1);
    EXPECT_EQ(window->document().fileName(), "*.QKS");
    EXPECT_EQ(window->document().needsFileName(), 1);
}
