/*
 * Tests of the main window's local file commands (New, Open, Merge, Save) and of leaving the
 * program, mostly driven through the menu bar with scripted message box and file dialog answers.
 * Each test fills the build trees through the fixture, sets the document's modified mark and
 * queues answers. It then runs a command and compares the boxes and dialogs that were shown with
 * what became of the trees, file name, needs-file-name flag and modified mark. Tests that loop
 * over cases reset the trees and scripts before each case.
 */
#include "MainWindowFixture.h"

#include "model/core/QKIds.h"
#include "support/TempDir.h"
#include "tessel/testing/TsDialogScripts.h"

#include <filesystem>

namespace {
using LocalFiles = MainWindowFixture;
// The unsaved-changes question that both New and exit must show; the double space is part of the
// expected text.
constexpr const char* kUnsavedQuestion = "Current KORALT file has changed.  Save changes?";
} // namespace

TEST_F(LocalFiles, NewAsksAboutChangesAndCancelKeepsTheTrees) {
    // One case: the modified mark to set, whether the trees get filled, the answer to queue, and
    // whether a question and a clearing are expected.
    struct Case {
        int modified;
        bool filled;
        TsAnswer answer;
        bool asked, cleared;
    };
    // Row one, changed and filled with Cancel, is asked and keeps 4 objects and "old.QKS"; row
    // three, unchanged, is cleared without a question.
    const Case cases[] = {
        {1, true, TsMessageBox::cancel, true, false},
        {1, true, TsMessageBox::no, true, true},
        {0, true, TsMessageBox::cancel, false, true},
        {1, false, TsMessageBox::cancel, false, true}, // changed but empty: nothing to lose
    };
    for (const auto& c : cases) {
        // Every case runs in the same window, and a cancelled case leaves 4 objects behind, so the
        // trees are emptied first.
        window->resourceBuildTree()->deleteAllObjects();
        window->viewBuildTree()->deleteAllObjects();
        if (c.filled)
            fillBuiltTrees();
        window->document().setFileName("old.QKS");
        window->document().setNeedsFileName(0);
        window->document().setModified(c.modified);
        // Stops the previous case's script; an empty answer list is queued when no question is
        // expected.
        TsMessageBoxScript::stop();
        TsMessageBoxScript::answers(c.asked ? std::vector<TsAnswer>{c.answer}
                                            : std::vector<TsAnswer>{});
        EXPECT_TRUE(window->menuBar()->selectItem(cmdNewFile));
        auto boxes = TsMessageBoxScript::shown();
        ASSERT_EQ(boxes.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_EQ(boxes[0].text, kUnsavedQuestion);
            EXPECT_EQ(boxes[0].defaultButton, 1);
            EXPECT_EQ(boxes[0].icon, TsMessageBox::queryIcon);
        }
        // Filled trees hold 4 objects (R1, C1, C2 and V1); unfilled trees stay at 0 either way.
        EXPECT_EQ(builtCount(), c.cleared ? 0u : (c.filled ? 4u : 0u));
        // A cleared document goes back to the "*.QKS" name, needs a file name again, and loses its
        // modified mark.
        EXPECT_EQ(window->document().fileName(), c.cleared ? "*.QKS" : "old.QKS");
        EXPECT_EQ(window->document().needsFileName(), c.cleared ? 1 : 0);
        EXPECT_EQ(window->document().modified(), c.cleared ? 0 : c.modified);
    }
}

// Yes means save first. The save dialog then returns an empty name, which is taken as cancel, so
// New stops and both the trees and the mark stay.
TEST_F(LocalFiles, YesThenCancelledSaveDialogCancelsNew) {
    fillBuiltTrees();
    window->document().setModified(true);
    TsMessageBoxScript::answers({TsMessageBox::yes});
    FileDialogScript::scriptAnswers({""});
    EXPECT_TRUE(window->menuBar()->selectItem(cmdNewFile));
    EXPECT_EQ(builtCount(), 4u);
    EXPECT_EQ(window->document().modified(), 1);
    ASSERT_EQ(FileDialogScript::shown().size(), 1u);
    EXPECT_EQ(FileDialogScript::shown()[0].okText, "Save");
    EXPECT_EQ(FileDialogScript::shown()[0].initialFileName, "*.QKS");
}

TEST_F(LocalFiles, FileThatCannotBeOpenedChangesNothing) {
    TempDir dir;
    for (unsigned long id : {cmdOpenFile, cmdMergeFile}) {
        // Each command is tried on a file that does not exist and on a path that names a folder.
        for (const std::string& name : {dir.file("missing.QKS"), dir.path().string()}) {
            fillBuiltTrees();
            window->document().setModified(true);
            TsMessageBoxScript::stop();
            // The first answer is No to the unsaved question and the second is OK to the error
            // box, so the error is box 1.
            TsMessageBoxScript::answers({TsMessageBox::no, TsMessageBox::ok});
            // Clears the dialog script from the last iteration, so shown() reports only this one's
            // dialog.
            FileDialogScript::stopScripting();
            FileDialogScript::scriptAnswers({name});
            EXPECT_TRUE(window->menuBar()->selectItem(id));
            auto dialogs = FileDialogScript::shown();
            ASSERT_EQ(dialogs.size(), 1u);
            EXPECT_EQ(dialogs[0].title, id == cmdOpenFile ? "Open File" : "Merge File");
            EXPECT_EQ(dialogs[0].okText, "&Open");
            auto boxes = TsMessageBoxScript::shown();
            ASSERT_EQ(boxes.size(), 2u);
            EXPECT_EQ(boxes[1].text, "Unable to open file: " + name);
            EXPECT_EQ(boxes[1].icon, TsMessageBox::errorIcon);
            EXPECT_EQ(boxes[1].title, "");
            EXPECT_EQ(builtCount(), 4u);
            EXPECT_EQ(window->document().modified(), 1);
            EXPECT_EQ(window->document().fileName(), "*.QKS");
            // Emptied here so that the next iteration's fillBuiltTrees again gives exactly 4
            // objects.
            window->resourceBuildTree()->deleteAllObjects();
            window->viewBuildTree()->deleteAllObjects();
        }
    }
}

// Even with nothing to write, Save answers yes and clears the modified mark, but no file is
// created.
TEST_F(LocalFiles, SavingEmptyTreesSaysSoWritesNothingAndClearsTheMark) {
    TempDir dir;
    std::string name = dir.file("empty.QKS");
    window->document().setModified(true);
    FileDialogScript::scriptAnswers({name});
    EXPECT_EQ(window->saveLocalFile(), TsAnswer::yes);
    auto boxes = TsMessageBoxScript::shown();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "There is nothing to save!");
    EXPECT_EQ(boxes[0].title, "Visual KORALT");
    EXPECT_FALSE(std::filesystem::exists(name));
    EXPECT_EQ(window->document().modified(), 0);
    // No finished status appears, because nothing was written.
    EXPECT_NE(window->statusCombo()->text(), "Save file " + name + " finished.");
}

TEST_F(LocalFiles, SaveThatCannotWriteKeepsOldFileAndChangedMark) {
    TempDir dir;
    // "plain" is an ordinary file, so a path beneath it fails with "Not a directory".
    TempDir::write(dir.file("plain"), "a file, not a folder");
    std::string bad = dir.file("plain") + "/net.QKS";
    fillBuiltTrees();
    window->document().setModified(true);
    FileDialogScript::scriptAnswers({bad});
    EXPECT_EQ(window->saveLocalFile(), TsAnswer::cancel);
    auto boxes = TsMessageBoxScript::shown();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text.indexOf("Unable to save file " + bad + ": Not a directory."), 1u);
    EXPECT_EQ(boxes[0].icon, TsMessageBox::errorIcon);
    EXPECT_EQ(window->document().modified(), 1);
    // No file name was kept: the next Save asks again.
    EXPECT_EQ(window->document().fileName(), "*.QKS");
    EXPECT_EQ(window->document().needsFileName(), 1);
    // The failed save left the existing file unchanged.
    EXPECT_EQ(TempDir::read(dir.file("plain")), "a file, not a folder");

    // A good save afterwards writes and clears the mark; Save then writes there again.
    std::string good = dir.file("net.QKS");
    FileDialogScript::scriptAnswers({good});
    EXPECT_EQ(window->saveLocalFile(), TsAnswer::yes);
    EXPECT_EQ(window->document().modified(), 0);
    EXPECT_EQ(window->document().fileName(), good);
    EXPECT_EQ(window->statusCombo()->text(), "Save file " + good + " finished.");
    // The saved text carries the R1 card built by the fixture's card helper.
    EXPECT_NE(TempDir::read(good).find("IP_ROUTER=R1"), std::string::npos);
}

TEST_F(LocalFiles, ExitRequestAsksTheRightQuestion) {
    // One case: the modified mark, the prompt-on-exit setting, the queued answers, whether the
    // window closes, and the questions expected in order.
    struct Case {
        int modified, prompt;
        std::vector<TsAnswer> answers;
        bool closes;
        std::vector<std::string> questions;
    };
    // An unchanged window with the prompt on asks "Exit Visual KORALT?" and closes only on Yes; a
    // changed one asks the unsaved question, closes on No and stays on Cancel.
    const std::vector<Case> cases = {
        {0, 0, {}, true, {}},
        {0, 1, {TsMessageBox::no}, false, {"Exit Visual KORALT?"}},
        {0, 1, {TsMessageBox::cancel}, false, {"Exit Visual KORALT?"}},
        {0, 1, {TsMessageBox::yes}, true, {"Exit Visual KORALT?"}},
        {1, 1, {TsMessageBox::no}, true, {kUnsavedQuestion}},
        {1, 1, {TsMessageBox::cancel}, false, {kUnsavedQuestion}},
    };
    for (const auto& c : cases) {
        // A new window for each case, because a case that closes leaves the old window closed.
        window = std::make_unique<OwnSettingsWindow>(frameMain);
        fillBuiltTrees();
        window->settings().set(&QKSettings::promptOnExit, c.prompt);
        window->document().setModified(c.modified);
        TsMessageBoxScript::stop();
        TsMessageBoxScript::answers(c.answers);
        EXPECT_TRUE(window->menuBar()->selectItem(cmdClose));
        std::vector<std::string> asked;
        for (auto& b : TsMessageBoxScript::shown())
            asked.push_back(b.text.str());
        EXPECT_EQ(asked, c.questions);
        EXPECT_EQ(window->isClosed(), c.closes);
    }
}

// close() asks the same unsaved question as the Close command: Cancel keeps the window and No
// closes it.
TEST_F(LocalFiles, TitleBarCloseGoesThroughTheExitRequest) {
    fillBuiltTrees();
    window->document().setModified(true);
    TsMessageBoxScript::answers({TsMessageBox::cancel});
    window->close();
    EXPECT_FALSE(window->isClosed());
    ASSERT_EQ(TsMessageBoxScript::shown().size(), 1u);
    EXPECT_EQ(TsMessageBoxScript::shown()[0].text, kUnsavedQuestion);
    TsMessageBoxScript::answers({TsMessageBox::no});
    window->close();
    EXPECT_TRUE(window->isClosed());
}
