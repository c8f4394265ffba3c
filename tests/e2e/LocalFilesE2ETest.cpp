// The running program, in-process: the card-definitions loader reads the sample card
// file, and the operator opens, saves, merges and renews sources through the menus, with
// scripted answers for the file dialogs and message boxes.
#include "gui/QKCardEditor.h"
#include "gui/QKMainWindow.h"
#include "model/QKControlCard.h"
#include "model/core/QKIds.h"
#include "support/AppHarness.h"
#include "support/FileDialogScript.h"
#include "support/Operator.h"
#include "tessel/qt/TsApplication.h"
#include "tessel/qt/TsMessageBox.h"
#include "tessel/testing/TsDialogScripts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
const fs::path kExamples = fs::path(KORALT_SOURCE_DIR) / "examples";

// The text after the generated header's six lines.
std::string body(const std::string& text) {
    std::size_t at = 0;
    for (int i = 0; i < 6 && at != std::string::npos; ++i)
        at = text.find('\n', at) + 1;
    return at == std::string::npos ? std::string() : text.substr(at);
}

// What the status line says when a sample has been opened: minimal.QKS holds a statement
// that matches no template, and the operator is told so.
std::string opened(const std::string& file) {
    std::string text = "Open file " + file + " finished.";
    if (fs::path(file).filename() == "minimal.QKS")
        text += " 1 statement(s) matched no template and were skipped; the first begins in "
                "line 5.";
    return text;
}

class LocalFilesE2E : public AppHarness {
protected:
    void SetUp() override {
        AppHarness::SetUp();
        startInOwnFolder();
        // The card loader; no host, so no start-up ping.
        openWindow(QKWindowStart{.sockets = false}, frameMain);
        window->show();
        ASSERT_TRUE(TsApplication::waitUntil([&] {
            return window->resourceTree()->objectCount() > 0 &&
                   window->menuBar()->isItemEnabled(cmdOpenFile);
        }));
    }

    // Chooses the menu item with the file dialog answering name, and waits for the
    // status line to report the end of the work.
    void fileCommand(unsigned long item, const std::string& name, const std::string& finished) {
        FileDialogScript::scriptAnswers({name});
        ASSERT_TRUE(window->menuBar()->selectItem(item));
        ASSERT_TRUE(TsApplication::waitUntil([&] {
            return window->statusCombo()->text() == finished &&
                   window->menuBar()->isItemEnabled(cmdOpenFile);
        })) << window->statusCombo()->text();
    }
    unsigned long builtCount() const {
        return window->resourceBuildTree()->objectCount() + window->viewBuildTree()->objectCount();
    }
};
} // namespace

TEST_F(LocalFilesE2E, EachSampleOpensAndSavesAsItsExpectedSource) {
    int samples = 0;
    for (const auto& e : fs::directory_iterator(kExamples)) {
        if (e.path().extension() != ".QKS")
            continue;
        ++samples;
        SCOPED_TRACE(e.path().filename().string());
        const std::string in = e.path().string();
        fileCommand(cmdOpenFile, in, opened(in));
        EXPECT_GT(builtCount(), 0u);
        EXPECT_EQ(window->document().modified(), 0);
        EXPECT_EQ(window->document().fileName(), in);

        const std::string out = folder().file(e.path().stem().string() + "-saved.QKS");
        fileCommand(cmdSaveFileAs, out, "Save file " + out + " finished.");
        const std::string written = TempDir::read(out);
        EXPECT_EQ(
            body(written),
            TempDir::read((kExamples / "expected" / (e.path().stem().string() + ".out")).string()));
        EXPECT_NE(written.find("5.1.0.1"), std::string::npos);
        EXPECT_EQ(window->document().fileName(), out);
        EXPECT_EQ(window->document().modified(), 0);
    }
    EXPECT_GE(samples, 3);
    EXPECT_TRUE(TsMessageBoxScript::shown().empty());
}

TEST_F(LocalFilesE2E, MergeAddsToTheTreesAndNewWithChangesCanBeCancelled) {
    const std::string minimal = (kExamples / "minimal.QKS").string();
    const std::string campus = (kExamples / "campus.QKS").string();
    fileCommand(cmdOpenFile, campus, opened(campus));
    unsigned long campusCount = builtCount();
    fileCommand(cmdOpenFile, minimal, opened(minimal));
    unsigned long minimalCount = builtCount();
    ASSERT_GT(minimalCount, 0u);

    FileDialogScript::scriptAnswers({campus});
    ASSERT_TRUE(window->menuBar()->selectItem(cmdMergeFile));
    ASSERT_TRUE(TsApplication::waitUntil([&] {
        return builtCount() == minimalCount + campusCount &&
               window->menuBar()->isItemEnabled(cmdOpenFile);
    }));
    EXPECT_EQ(window->document().modified(), 1);
    EXPECT_EQ(window->document().fileName(), minimal);
    EXPECT_TRUE(TsApplication::waitUntil([&] {
        return window->statusCombo()->text() == opened(campus);
    })) << "the merged file is named: "
        << window->statusCombo()->text();

    // New with unsaved changes: Cancel keeps everything.
    TsMessageBoxScript::stop();
    TsMessageBoxScript::answers({TsMessageBox::cancel});
    ASSERT_TRUE(window->menuBar()->selectItem(cmdNewFile));
    ASSERT_EQ(TsMessageBoxScript::shown().size(), 1u);
    EXPECT_EQ(TsMessageBoxScript::shown()[0].text,
              "Current KORALT file has changed.  Save changes?");
    EXPECT_EQ(builtCount(), minimalCount + campusCount);
    EXPECT_EQ(window->document().modified(), 1);

    // A save onto a place that cannot take it keeps the old file and the changed mark.
    const std::string old = folder().file("merged.QKS");
    TempDir::write(old, "old contents\n");
    ::chmod(folder().path().c_str(), 0555);
    bool writable = ::access(folder().path().c_str(), W_OK) == 0; // root writes anyway
    ::chmod(folder().path().c_str(), 0755);
    const std::string blocked = folder().file("QKCards.DAT") + "/merged.QKS";
    TsMessageBoxScript::stop();
    TsMessageBoxScript::answers({});
    FileDialogScript::scriptAnswers({blocked});
    ASSERT_TRUE(window->menuBar()->selectItem(cmdSaveFileAs));
    ASSERT_TRUE(TsApplication::waitUntil([&] {
        return TsMessageBoxScript::shown().size() == 1u &&
               window->menuBar()->isItemEnabled(cmdOpenFile);
    }));
    EXPECT_EQ(TsMessageBoxScript::shown()[0].text.indexOf("Unable to save file " + blocked), 1u);
    EXPECT_EQ(window->document().modified(), 1);
    EXPECT_EQ(TempDir::read(old), "old contents\n");
    (void)writable;
}

// A value longer than any entry's limit, opened from a file, goes through the card editor
// whole: OK with nothing changed saves the same source as before.
TEST_F(LocalFilesE2E, ALongValueComesBackWholeFromTheCardEditor) {
    const std::string desc(49000, 'D');
    const std::string in = folder().file("long.QKS");
    TempDir::write(in,
                   "IP_ROUTER=CORE1,\n  TYPE=CORE,\n  DESC=" + desc + ",\n  ADDRESS=10.1.0.1\n");
    fileCommand(cmdOpenFile, in, opened(in));
    const std::string before = folder().file("before.QKS");
    fileCommand(cmdSaveFileAs, before, "Save file " + before + " finished.");

    auto roots = window->resourceBuildTree()->childrenOf(nullptr);
    ASSERT_EQ(roots.size(), 1u);
    auto* card = dynamic_cast<QKControlCard*>(roots[0]);
    ASSERT_NE(card, nullptr);
    ASSERT_EQ(card->findControl("DESC")->value().length(), desc.size());
    ASSERT_TRUE(Operator::act([&] {
        TsThread::gui()->post(
            [&] { tsClickObject(*window->resourceBuildTree(), card, TsClick::doubleLeft); });
        auto* e = Operator::waitForFrame<QKCardEditorWindow>(QKCardEditorWindow::frameId);
        ASSERT_NE(e, nullptr);
        Operator::click(&e->okButton());
        EXPECT_TRUE(Operator::waitUntilClosed(QKCardEditorWindow::frameId));
    }));
    EXPECT_EQ(card->findControl("DESC")->value().length(), desc.size());
    EXPECT_TRUE(card->findControl("DESC")->value() == desc);
    EXPECT_EQ(window->document().modified(), 1) << "OK made it a built statement again";

    const std::string after = folder().file("after.QKS");
    fileCommand(cmdSaveFileAs, after, "Save file " + after + " finished.");
    EXPECT_EQ(body(TempDir::read(after)), body(TempDir::read(before)));
    // And the file saved reads back with the value whole.
    fileCommand(cmdOpenFile, after, opened(after));
    roots = window->resourceBuildTree()->childrenOf(nullptr);
    ASSERT_EQ(roots.size(), 1u);
    card = dynamic_cast<QKControlCard*>(roots[0]);
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->findControl("DESC")->value() == desc);
    EXPECT_TRUE(TsMessageBoxScript::shown().empty());
}
