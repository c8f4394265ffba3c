// The road of opening from and saving to the host, through the real main window and its
// built trees, the host jobs on their own threads, and koralt-hostd on a free loopback
// port.
#include "gui/QKMainWindow.h"
#include "gui/QKMainWindowSites.h"
#include "host/QKHostJobs.h"
#include "model/QKCardLookup.h"
#include "model/QKControlCard.h"
#include "support/CardTemplates.h"
#include "tessel/core/TsThread.h"
#include "tessel/qt/TsApplication.h"
#include "tessel/qt/TsMessageBox.h"

#include "hostd/HostdServer.h"
#include "tessel/testing/TsDialogScripts.h"

#include <gtest/gtest.h>

#include <memory>
#include <tuple>

namespace {

// Fixture giving each test the window with its templates and a host server holding one dataset and
// one member, with the window's host and user settings pointed at that server.
class HostFileRoad : public MainWindowWithTemplates {
protected:
    void SetUp() override {
        MainWindowWithTemplates::SetUp();
        server.users().add("TESTER", "secret");
        // Records end in carriage returns only; the save check below expects the same layout and
        // no newline at all.
        server.store().putDataset("OPER.NET",
                                  "AGGREGATE=NET1,\r  DESC=first\rAGGCHILD=C1\rVIEW=V1\r");
        server.store().putMember("KORALT", "MORE", "AGGREGATE=NET2\r");
        server.start();
        // Set only after start, so the port passed is the one the running server reports.
        window->settings().setHostSettings("127.0.0.1", TsString(server.port()), "|");
        window->settings().setTarqViewSettings("TESTER", "secret", "15000", "");
    }
    void TearDown() override {
        server.stop();
        MainWindowWithTemplates::TearDown();
    }

    // Runs a job on its own thread while the GUI thread serves the window.
    void run(std::shared_ptr<TsThreadFn> job) {
        auto t = TsThread::start(std::move(job));
        // A timeout only marks the test failed: the test goes on and the job's thread is not
        // stopped.
        EXPECT_TRUE(TsApplication::waitUntil([&] { return t->ended(); }, 20000));
    }
    TsString status() { return window->statusCombo()->text(); }
    QKHostSite& site() { return mainWindowSites(window.get()).host; }

    hostd::Server server;
};

TEST_F(HostFileRoad, OpenMergeAndSaveBack) {
    // Marked modified first, so the check below shows that a plain open clears the mark.
    window->document().setModified(true);
    run(std::make_shared<QKGetFileJob>(site(), true, "OPER.NET", false));
    EXPECT_EQ(status(), "Open file OPER.NET finished.");
    // Two resource objects, the NET1 aggregate and its C1 child; the view V1 goes to the view
    // tree.
    EXPECT_EQ(window->resourceBuildTree()->objectCount(), 2u);
    EXPECT_EQ(window->viewBuildTree()->objectCount(), 1u);
    EXPECT_EQ(window->document().modified(), 0);

    // With merge mode 1 and the merge flag true, the member's NET2 is added to the trees, giving 3
    // objects, and the document turns modified.
    window->document().setMergeMode(1);
    run(std::make_shared<QKGetFileJob>(site(), false, "KORALT.MORE", true));
    EXPECT_EQ(window->resourceBuildTree()->objectCount(), 3u);
    EXPECT_EQ(window->document().modified(), 1);

    // The file on the host is not ours yet (no generated header): the warning question.
    TsMessageBoxScript::answers({TsMessageBox::yes});
    run(std::make_shared<QKPutFileJob>(site(), "OPER.NET", false, QKSaveMode::save));
    auto boxes = TsMessageBoxScript::shown();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Warning: host file exists");
    EXPECT_EQ(boxes[0].icon, TsMessageBox::warningIcon);
    EXPECT_EQ(status(), "Save file OPER.NET finished.");
    // NET2 lands after NET1's child and before the view, still with carriage-return line ends.
    std::string saved = *server.store().getDataset("OPER.NET");
    EXPECT_NE(saved.find("AGGREGATE=NET1,\r  DESC=first\rAGGCHILD=C1\rAGGREGATE=NET2\rVIEW=V1\r"),
              std::string::npos)
        << saved;
    EXPECT_EQ(saved.find('\n'), std::string::npos);

    // Now it is ours: the milder question; No keeps the host file.
    TsMessageBoxScript::stop();
    // The box list is expected to hold one box, this save's.
    TsMessageBoxScript::answers({TsMessageBox::no});
    run(std::make_shared<QKPutFileJob>(site(), "OPER.NET", false, QKSaveMode::run));
    boxes = TsMessageBoxScript::shown();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, TsMessageBox::queryIcon);
    // The milder question defaults to its second button; No cancels, and the dataset stays exactly
    // as the first save wrote it.
    EXPECT_EQ(boxes[0].defaultButton, 2);
    EXPECT_EQ(status(), "Save file OPER.NET canceled.");
    EXPECT_EQ(*server.store().getDataset("OPER.NET"), saved);
}

TEST_F(HostFileRoad, BacklevelServerAndStop) {
    // With this level on the handler, the ping ends in a single backlevel notice, answered by the
    // scripted OK.
    server.handler().setLevel("1.02");
    TsMessageBoxScript::answers({TsMessageBox::ok});
    run(std::make_shared<QKPingJob>(site(), "127.0.0.1", TsString(server.port()), "TESTER",
                                    "secret", 1));
    auto boxes = TsMessageBoxScript::shown();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              "The host server is backlevel.  Some TARQ functions may not work correctly.");

    // The stop job shuts the server down; waitForStop allows it ten seconds.
    run(std::make_shared<QKStopServerJob>(site()));
    EXPECT_TRUE(server.waitForStop(std::chrono::milliseconds(10000)));
}

} // namespace
