// What the README tells a new user, done as it is written: the program started against
// koralt-hostd with the sample data (as scripts/run starts it, host and port on the
// command line), the sample user and password typed into the host communications
// settings, and a sample file opened from the host.
#include "gui/QKMainWindow.h"
#include "host/QKHostFileDialogs.h"
#include "host/QKHostSettingsDialog.h"
#include "model/core/QKIds.h"
#include "support/AppHarness.h"
#include "support/Operator.h"
#include "support/SampleHost.h"
#include "support/TempDir.h"
#include "tessel/qt/TsApplication.h"
#include "tessel/qt/TsMessageBox.h"

#include "tessel/testing/TsDialogScripts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;
using S = QKHostSettingsDialog;

namespace {

class ReadmeRoad : public AppHarness {
protected:
    void SetUp() override {
        AppHarness::SetUp();
        startInOwnFolder();
        openWindow(QKWindowStart{}, frameMain, SampleHost::hostName,
                   SampleHost::shared().portText());
        window->show();
        waitForCards();
    }
    TsString status() { return window->statusCombo()->text(); }
    unsigned long builtCount() const {
        return window->resourceBuildTree()->objectCount() + window->viewBuildTree()->objectCount();
    }
};

TEST_F(ReadmeRoad, TheSampleUserLogsOnAndOpensASampleFileFromTheHost) {
    // Settings > Host communications: the user and password as the README writes them.
    ASSERT_TRUE(Operator::act([&] {
        Operator::choose(window->menuBar(), cmdHostCommunications);
        auto* d = Operator::waitForFrame<S>(S::frameId);
        ASSERT_NE(d, nullptr);
        Operator::type(d->field(S::userId), "OPERATOR");
        Operator::type(d->field(S::passwordId), "koralt");
        Operator::click(&d->button(S::okId)); // and press OK, as the README says
        EXPECT_TRUE(Operator::waitUntilClosed(S::frameId));
    }));

    // File > Host > Open from host, the data set the README names.
    const TsString finished = "Open file OPER.KORALT.VIEWS finished.";
    ASSERT_TRUE(Operator::act([&] {
        Operator::choose(window->menuBar(), cmdOpenFromHost);
        auto* d = Operator::waitForFrame<QKHostFileDialog>(frameOpenFromHost);
        ASSERT_NE(d, nullptr);
        d->datasetForm().click();
        Operator::type(d->dataset(), "OPER.KORALT.VIEWS");
        Operator::press(d, "Enter");
        EXPECT_TRUE(Operator::waitFor([&] {
            return status().startsWith(finished) &&
                   window->menuBar()->isItemEnabled(cmdOpenFromHost);
        })) << status();
    }));
    EXPECT_EQ(status(), finished) << "every statement placed";
    EXPECT_GT(builtCount(), 0u);
    for (const auto& b : TsMessageBoxScript::shown())
        ADD_FAILURE() << "no box expected: " << b.text;
}

} // namespace
