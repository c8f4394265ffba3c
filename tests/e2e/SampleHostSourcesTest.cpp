// The sample source files that koralt-hostd serves (examples/hostd/sources.txt), opened and
// merged through the Open from host and Merge from host dialogs of the running program
// with the sample card definitions (examples/QKCards.DAT): every statement of every file
// finds its template, and a member is reached under the DD name the dialog offers.
#include "gui/QKMainWindow.h"
#include "gui/QKMainWindowSites.h"
#include "host/QKHostFileDialogs.h"
#include "model/core/QKIds.h"
#include "support/AppHarness.h"
#include "support/Operator.h"
#include "support/SampleHost.h"
#include "support/TempDir.h"
#include "tessel/qt/TsApplication.h"
#include "tessel/qt/TsCnrCtl.h"
#include "tessel/qt/TsMessageBox.h"

#include "tessel/testing/TsDialogScripts.h"

#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One file of the sample, as sources.txt files it.
struct SampleFile {
    bool member = false;
    std::string dd;   // a member's DD name
    std::string name; // the data set name, or the member name
    std::size_t statements = 0;
    std::string spec() const { return member ? dd + "." + name : name; }
};

// The files of sources.txt and the statements each holds: a statement begins at a line
// that starts with a keyword; comment lines start with "*", continuations with blanks.
std::vector<SampleFile> sampleFiles() {
    std::vector<SampleFile> files;
    std::istringstream in(TempDir::read(KORALT_SOURCE_DIR "/examples/hostd/sources.txt"));
    for (std::string line; std::getline(in, line);) {
        if (line.size() > 2 && line.front() == '[' && line.back() == ']') {
            SampleFile f;
            std::string head = line.substr(1, line.size() - 2);
            f.member = head.rfind("member ", 0) == 0;
            std::string name = head.substr(head.find(' ') + 1);
            if (f.member) {
                f.dd = name.substr(0, name.find('.'));
                name = name.substr(name.find('.') + 1);
            }
            f.name = name;
            files.push_back(f);
        } else if (!files.empty() && !line.empty() &&
                   std::isalpha(static_cast<unsigned char>(line.front()))) {
            ++files.back().statements;
        }
    }
    return files;
}

class SampleHostSources : public AppHarness {
protected:
    void SetUp() override {
        AppHarness::SetUp();
        openWindow();
        loadSampleCards();
        SampleHost::shared().reachFrom(*window);
        window->show();
    }

    std::size_t builtCount() {
        return window->resourceBuildTree()->objectCount() + window->viewBuildTree()->objectCount();
    }

    // Open (cmdOpenFromHost) or Merge (cmdMergeFromHost) from host through its dialog; the status
    // line once the job has ended.
    TsString openFromHost(unsigned long item, const SampleFile& f) {
        TsString status;
        window->setStatusText(TsString());
        EXPECT_TRUE(Operator::act([&] {
            Operator::choose(window->menuBar(), item);
            auto* d = Operator::waitForFrame<QKHostFileDialog>(frameOpenFromHost);
            ASSERT_NE(d, nullptr);
            (f.member ? d->ddForm() : d->datasetForm()).click();
            if (f.member) {
                EXPECT_EQ(static_cast<TsEntryField&>(d->control(QKHostFileDialog::ddId)).text(),
                          TsString(f.dd))
                    << "the member is filed under a DD name the program does not use";
                Operator::type(d->member(), f.name.c_str());
            } else {
                Operator::type(d->dataset(), f.name.c_str());
            }
            static_cast<TsPushButton&>(d->control(QKHostFileDialog::okId)).click();
            EXPECT_TRUE(Operator::waitUntilClosed(frameOpenFromHost));
            // The job says it started and takes the menus until it ends.
            const TsString started = TsString("Open file ") + f.spec().c_str() + " started.";
            EXPECT_TRUE(Operator::waitFor([&] {
                status = window->statusCombo()->text();
                return !status.isEmpty() && status != started &&
                       window->menuBar()->isItemEnabled(cmdOpenFromHost);
            }));
        }));
        return status;
    }
};

TEST_F(SampleHostSources, EveryFileOpensAndMergesWithNothingSkipped) {
    const std::vector<SampleFile> files = sampleFiles();
    ASSERT_GE(files.size(), 4u);
    std::size_t total = 0;
    for (const SampleFile& f : files) {
        SCOPED_TRACE(f.spec());
        ASSERT_GT(f.statements, 0u);
        total += f.statements;
        const TsString finished = TsString("Open file ") + f.spec().c_str() + " finished.";
        // Open: the file's statements, and nothing else, fill the built trees.
        EXPECT_EQ(openFromHost(cmdOpenFromHost, f), finished);
        EXPECT_EQ(builtCount(), f.statements);
        EXPECT_EQ(window->document().modified(), 0);
    }
    // Merge: each file again, on top of what the last open left.
    std::size_t expected = files.back().statements;
    for (const SampleFile& f : files) {
        SCOPED_TRACE(f.spec());
        const TsString finished = TsString("Open file ") + f.spec().c_str() + " finished.";
        EXPECT_EQ(openFromHost(cmdMergeFromHost, f), finished);
        expected += f.statements;
        EXPECT_EQ(builtCount(), expected);
    }
    EXPECT_EQ(expected, total + files.back().statements);
    EXPECT_TRUE(TsMessageBoxScript::shown().empty()) << TsMessageBoxScript::shown().front().text;
}

} // namespace
