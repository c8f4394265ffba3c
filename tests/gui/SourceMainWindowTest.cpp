// Opening, merging and writing source through the real main window, from a worker
// thread as the File Open command runs it.
#include "gui/QKMainWindow.h"
#include "gui/QKMainWindowSites.h"
#include "model/QKCardLookup.h"
#include "model/QKControlCard.h"
#include "support/CardTemplates.h"
#include "tessel/core/TsThread.h"
#include "tessel/qt/TsApplication.h"
#include "tessel/qt/TsMessageBox.h"
#include "tessel/testing/TsDialogScripts.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>

namespace {

// Before every test, SetUp gives the window's templates a single operand: a checkbox named
// DISPLAY.
class MainWindowSource : public MainWindowWithTemplates {
protected:
    void SetUp() override {
        setUpWindow({operand("DISPLAY", {.kind = kindCheckbox, .choices = "x"})}, "x");
    }

    // Runs the loader on a worker while the GUI thread serves the window's operations.
    void load(const char* text, int mergeMode) {
        // The text goes into an anonymous temporary file that is rewound to its start, so the
        // loader reads it from the first byte, as it would an opened file.
        std::FILE* f = std::tmpfile();
        ASSERT_NE(f, nullptr);
        std::fputs(text, f);
        std::rewind(f);
        // The file name and merge mode are set on the document before the worker starts, so the
        // load runs with them.
        window->document().setFileName("net.QKS");
        window->document().setMergeMode(mergeMode);
        std::atomic<bool> done{false};
        QKMainWindow* w = window.get();
        // The worker only loads and then sets done. The test thread stays in waitUntil, serving
        // the window, until done is set; join then only collects a thread that has finished.
        std::thread worker([&] {
            loadSourceFile(w, f, "net.QKS");
            done = true;
        });
        EXPECT_TRUE(TsApplication::waitUntil([&] { return done.load(); }));
        worker.join();
    }
};

TEST_F(MainWindowSource, OpenMergeAndWriteBack) {
    // The document is marked modified before the first load. A load with merge mode 0 clears the
    // mark, and the later merge with mode 1 sets it again.
    window->document().setModified(true);
    load("AGG=A1,DESC=first\nAGGC=C1\nVIEW=V1,DISPLAY\nAGGC=C2\n", 0);
    EXPECT_EQ(window->document().modified(), 0);
    // A1 and C1 go to the resource tree (2 objects), and V1 and C2 go to the view tree (2
    // objects). The merged A2 raises the resource count to 3.
    EXPECT_EQ(window->resourceBuildTree()->objectCount(), 2u);
    EXPECT_EQ(window->viewBuildTree()->objectCount(), 2u);
    EXPECT_EQ(window->statusCombo()->text(), "Open file net.QKS finished.");

    load("AGG=A2\n", 1);
    EXPECT_EQ(window->document().modified(), 1);
    EXPECT_EQ(window->resourceBuildTree()->objectCount(), 3u);

    const QKGeneratedSource generated = generateSource(window.get(), QKLineEnd::lf);
    EXPECT_TRUE(generated.generated);
    const TsString& text = generated.text;
    const std::string s = text.str();
    EXPECT_NE(s.find("Program version 5.1.0.1"), std::string::npos);
    // The written text spells out AGG and AGGC in full. It puts each further operand on its own
    // line, indented two spaces, and places the merged A2 after C1, ahead of the view.
    EXPECT_NE(s.find("\nAGGREGATE=A1,\n  DESC=first\nAGGCHILD=C1\nAGGREGATE=A2\nVIEW=V1,\n  "
                     "DISPLAY\nAGGCHILD=C2\n"),
              std::string::npos)
        << s;
}

TEST_F(MainWindowSource, FileWithoutStatementsIsReported) {
    // One OK answer is scripted for the information box that the comment-only file brings up.
    TsMessageBoxScript::answers({TsMessageBox::ok});
    load("* only a comment\n", 0);
    const auto boxes = TsMessageBoxScript::shown();
    TsMessageBoxScript::stop();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Open File");
    EXPECT_EQ(boxes[0].text, "File net.QKS contains no KORALT language statements.");
    EXPECT_EQ(boxes[0].icon, TsMessageBox::informationIcon);
    // After a file without statements, the document name falls back to the "*.QKS" pattern and the
    // resource tree stays empty.
    EXPECT_EQ(window->document().fileName(), "*.QKS");
    EXPECT_EQ(window->statusCombo()->text(),
              "File net.QKS contains no KORALT language statements.");
    EXPECT_EQ(window->resourceBuildTree()->objectCount(), 0u);
}

} // namespace
