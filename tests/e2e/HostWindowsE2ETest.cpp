// The host windows in the running program against koralt-hostd on a free loopback port,
// driven through the real menus, keys and buttons: the host communications settings, the
// open-from-host and save-to-host dialogs with the jobs they start, the transaction window
// that logs it all, and the notice of a start with the host down.
#include "gui/QKMainWindow.h"
#include "host/QKHostFileDialogs.h"
#include "host/QKHostSettingsDialog.h"
#include "host/QKHostUnavailableNotice.h"
#include "host/QKTransactionWindow.h"
#include "model/QKCardLookup.h"
#include "model/QKControlCard.h"
#include "model/core/QKIds.h"
#include "support/CardTemplates.h"
#include "support/FileDialogScript.h"
#include "support/Jobs.h"
#include "support/Operator.h"
#include "support/TempDir.h"
#include "tessel/qt/TsApplication.h"
#include "tessel/qt/TsMessageBox.h"

#include "hostd/HostdServer.h"
#include "tessel/testing/TsDialogScripts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <tuple>

namespace fs = std::filesystem;
using Operator::waitFor;

namespace {

class HostWindowsE2E : public MainWindowWithTemplates {
protected:
    void SetUp() override {
        startInOwnFolder();
        MainWindowWithTemplates::SetUp();
        window->show();
        server.users().add("TESTER", "SECRET");
        const char* net = "AGGREGATE=NET1,\r  DESC=first\rAGGCHILD=C1\rVIEW=V1\r";
        server.store().putDataset("OPER.NET", net);
        server.store().putMember("WKTPARM", "NET", net);
        server.store().putDataset("MORE.SET", "AGGREGATE=NET2\r");
        server.store().putMember("WKTPARM", "MORE", "AGGREGATE=NET3\r");
        server.store().putDataset("SYS.PARMS", "SOMETHING ELSE ENTIRELY\r");
        server.start();
        ASSERT_TRUE(TsApplication::waitUntil([] { return transactionWindowFrame() != nullptr; }));
    }
    void TearDown() override {
        server.stop();
        MainWindowWithTemplates::TearDown();
    }

    TsString status() { return window->statusCombo()->text(); }
    QKTransactionWindow& log() { return *transactionWindowFrame(); }

    // Through the settings dialog: this host, the user and password typed in lower
    // case with blanks around, and logging switched on.
    void connectThroughSettings() {
        ASSERT_TRUE(Operator::act([&] {
            Operator::choose(window->menuBar(), cmdHostCommunications);
            auto* d = Operator::waitForFrame<QKHostSettingsDialog>(QKHostSettingsDialog::frameId);
            ASSERT_NE(d, nullptr);
            Operator::type(d->field(QKHostSettingsDialog::hostId), " 127.0.0.1 ");
            Operator::type(d->field(QKHostSettingsDialog::portId), TsString(server.port()));
            Operator::type(d->field(QKHostSettingsDialog::userId), "  tester ");
            Operator::type(d->field(QKHostSettingsDialog::passwordId), "secret");
            if (!d->logging().isSelected())
                d->logging().click();
            d->button(QKHostSettingsDialog::okId).click();
            EXPECT_TRUE(Operator::waitUntilClosed(QKHostSettingsDialog::frameId));
        }));
        EXPECT_EQ(window->settings().get(&QKSettings::hostName), "127.0.0.1");
        EXPECT_EQ(window->settings().get(&QKSettings::userName), "TESTER");
        EXPECT_EQ(window->settings().get(&QKSettings::password), "SECRET");
        EXPECT_TRUE(window->settings().get(&QKSettings::logTransactions));
    }

    hostd::Server server;
};

// One host file command as the operator gives it: a menu item or a key, the form and
// name typed into the dialog, the answer to the overwrite question, and the status line
// that reports the end.
struct FileStep {
    unsigned long menuItem; // 0: the key
    const char* key;
    unsigned long title;
    bool ddForm;
    const char* typed;
    std::optional<TsAnswer> answer; // none: no question
    const char* finished;
};

TEST_F(HostWindowsE2E, HostFilesThroughTheMenusAndKeysAreLoggedWithoutThePassword) {
    connectThroughSettings();
    const FileStep steps[] = {
        {cmdOpenFromHost,
         "",
         frameOpenFromHost,
         false,
         " oper.net ",
         {},
         "Open file OPER.NET finished."},
        {cmdOpenFromHost,
         "",
         frameOpenFromHost,
         true,
         "net",
         {},
         "Open file WKTPARM.NET finished."},
        {cmdMergeFromHost,
         "",
         frameOpenFromHost,
         false,
         "more.set",
         {},
         "Open file MORE.SET finished."},
        {cmdMergeFromHost,
         "",
         frameOpenFromHost,
         true,
         "more",
         {},
         "Open file WKTPARM.MORE finished."},
        {cmdSaveToHost, "", frameSaveToHost, false, "new.set", {}, "Save file NEW.SET finished."},
        {cmdSaveToHost, "", frameSaveToHost, true, "newm", {}, "Save file WKTPARM.NEWM finished."},
        {0, "Ctrl+R", frameSaveAndRun, false, "new.set", TsMessageBox::no,
         "Save file NEW.SET canceled."},
        {0, "Ctrl+R", frameSaveAndRun, false, "new.set", TsMessageBox::yes,
         "Save file NEW.SET finished."},
        {cmdSaveAndRun,
         "",
         frameSaveAndRun,
         true,
         "runme",
         {},
         "Save file WKTPARM.RUNME finished."},
        {0, "Ctrl+C", frameSaveAndCollect, false, "sys.parms", TsMessageBox::yes,
         "Save file SYS.PARMS finished."},
        {cmdSaveAndCollect, "", frameSaveAndCollect, true, "newm", TsMessageBox::yes,
         "Save file WKTPARM.NEWM finished."},
    };
    for (const FileStep& step : steps) {
        SCOPED_TRACE(step.finished);
        ASSERT_NE(status(), step.finished);
        TsMessageBoxScript::stop();
        TsMessageBoxScript::answers(step.answer ? std::vector<TsAnswer>{*step.answer}
                                                : std::vector<TsAnswer>{});
        ASSERT_TRUE(Operator::act([&] {
            if (step.menuItem)
                Operator::choose(window->menuBar(), step.menuItem);
            else
                Operator::press(window.get(), step.key);
            auto* d = Operator::waitForFrame<QKHostFileDialog>(step.title);
            ASSERT_NE(d, nullptr);
            (step.ddForm ? d->ddForm() : d->datasetForm()).click();
            Operator::type(step.ddForm ? d->member() : d->dataset(), step.typed);
            static_cast<TsPushButton&>(d->control(QKHostFileDialog::okId)).click();
            EXPECT_TRUE(waitFor([&] {
                return status() == step.finished &&
                       window->menuBar()->isItemEnabled(cmdOpenFromHost);
            })) << status();
        }));
        auto boxes = TsMessageBoxScript::shown();
        ASSERT_EQ(boxes.size(), step.answer ? 1u : 0u);
        if (step.answer) {
            EXPECT_EQ(boxes[0].title, "Warning: host file exists");
        }
    }
    EXPECT_TRUE(window->settings().get(&QKSettings::useSaveDD));
    EXPECT_EQ(window->settings().get(&QKSettings::saveMember), "NEWM");
    EXPECT_EQ(window->settings().get(&QKSettings::loadDataset), "MORE.SET");
    // Opened twice, merged twice: three aggregates and a child, and the view.
    EXPECT_EQ(window->resourceBuildTree()->objectCount(), 4u);
    EXPECT_TRUE(server.store().getMember("WKTPARM", "RUNME").has_value());
    EXPECT_NE(server.store().getDataset("SYS.PARMS")->find("AGGREGATE=NET1"), std::string::npos);

    // The transaction window holds every request and reply, and never the password.
    ASSERT_FALSE(log().TsWindow::isVisible());
    ASSERT_TRUE(Operator::act([&] {
        Operator::choose(window->menuBar(), cmdShowTransactions);
        EXPECT_TRUE(waitFor([&] { return log().TsWindow::isVisible(); }));
    }));
    const TsString text = log().text();
    EXPECT_EQ(text.occurrencesOf("[Sent request #"), 14u);
    EXPECT_EQ(text.occurrencesOf("[Received response #"), 14u);
    for (const char* request :
         {"ZYPGetFile TESTER OPER.NET", "ZYPGetDDFile TESTER WKTPARM.NET",
          "ZYPPutFileC TESTER NEW.SET", "ZYPPutDDFileC TESTER WKTPARM.NEWM",
          "ZYPPutRunFile TESTER NEW.SET", "ZYPPutRunDDFileC TESTER WKTPARM.RUNME",
          "ZYPPutXPWFile TESTER SYS.PARMS", "ZYPPutXPWDDFile TESTER WKTPARM.NEWM"})
        EXPECT_TRUE(text.includes(request)) << request;
    EXPECT_FALSE(text.includes("SECRET"));
    EXPECT_FALSE(log().logText().text().includes("SECRET"));
    EXPECT_EQ(log().statusText().text(), " Logging of host transactions is active.");

    // Save as (Ctrl+A in the window) writes it byte for byte, readable only by its owner.
    const std::string saved = folder().file("session.LOG");
    FileDialogScript::scriptAnswers({saved});
    ASSERT_TRUE(Operator::act([&] {
        Operator::press(&log(), "Ctrl+A");
        EXPECT_TRUE(waitFor([&] { return fs::exists(saved); }));
    }));
    EXPECT_EQ(TempDir::read(saved), text.str());
    struct stat st {};
    ASSERT_EQ(::stat(saved.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    auto dialogs = FileDialogScript::shown();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].okText, "Save");
    EXPECT_EQ(dialogs[0].initialFileName, "*.LOG");
}

TEST_F(HostWindowsE2E, TestPingsTheTypedHostAndCancelKeepsTheOldOne) {
    window->settings().setHostSettings("old.host.invalid", "6767", "|");
    window->settings().set(&QKSettings::logTransactions, true);
    ASSERT_TRUE(Operator::act([&] {
        Operator::choose(window->menuBar(), cmdHostCommunications);
        auto* d = Operator::waitForFrame<QKHostSettingsDialog>(QKHostSettingsDialog::frameId);
        ASSERT_NE(d, nullptr);
        Operator::type(d->field(QKHostSettingsDialog::hostId), "127.0.0.1 spare");
        Operator::type(d->field(QKHostSettingsDialog::portId), TsString(server.port()));
        Operator::type(d->field(QKHostSettingsDialog::userId), "tester");
        Operator::type(d->field(QKHostSettingsDialog::passwordId), "secret");
        d->button(QKHostSettingsDialog::testId).click();
        EXPECT_TRUE(waitFor([&] { return server.connectionsAccepted() == 1; }));
        EXPECT_TRUE(waitFor([&] { return log().text().includes("[Received response #"); }));
        // The Test normalised the fields it sent.
        EXPECT_EQ(d->field(QKHostSettingsDialog::hostId).text(), "127.0.0.1");
        EXPECT_EQ(d->field(QKHostSettingsDialog::userId).text(), "TESTER");
        Operator::press(d, "Esc");
        EXPECT_TRUE(Operator::waitUntilClosed(QKHostSettingsDialog::frameId));
    }));
    EXPECT_EQ(window->settings().get(&QKSettings::hostName), "old.host.invalid");
    EXPECT_EQ(window->settings().get(&QKSettings::userName), "");
    EXPECT_TRUE(log().text().includes("ZYPPing TESTER "));
    EXPECT_FALSE(log().text().includes("SECRET"));
    EXPECT_TRUE(TsMessageBoxScript::shown().empty());
}

// The start-up ping against a host that is down, and the reminder that stops it.
class StartupNoticeE2E : public AppHarness {
protected:
    void SetUp() override {
        AppHarness::SetUp();
        startInOwnFolder({.profile = true});
    }
    void start(int port) {
        openWindow(QKWindowStart{}, frameMain, "127.0.0.1", TsString(port));
        window->show();
        waitForCards();
    }
};

TEST_F(StartupNoticeE2E, HostDownOpensTheNoticeOnceAndItsReminderStopsTheNextPing) {
    int downPort = 0;
    {
        hostd::Server gone;
        gone.start();
        downPort = gone.port();
        gone.stop();
    }
    const int jobs = runningJobs();
    start(downPort);
    ASSERT_TRUE(
        TsApplication::waitUntil([] { return tsOpenFrame(frameHostUnavailable) != nullptr; }));
    // The ping has ended once the notice is built; only the transaction window's thread
    // runs on, so no second notice can come.
    ASSERT_TRUE(jobsEnded(jobs + 1));
    ASSERT_EQ(tsOpenFrames(frameHostUnavailable).size(), 1u);
    // The silent ping logs nothing and says nothing on the status line. The transaction
    // window is built on its own thread, in its own time.
    ASSERT_TRUE(TsApplication::waitUntil([] { return transactionWindowFrame() != nullptr; }));
    EXPECT_EQ(transactionWindowFrame()->textLength(), 0u);
    EXPECT_TRUE(TsMessageBoxScript::shown().empty());
    EXPECT_TRUE(window->menuBar()->isItemChecked(cmdRemindAtStartup));

    ASSERT_TRUE(Operator::act([&] {
        auto* n = Operator::waitForFrame<QKHostUnavailableNotice>(frameHostUnavailable);
        ASSERT_NE(n, nullptr);
        n->remind().click();
        n->button(QKHostUnavailableNotice::okId).click();
        EXPECT_TRUE(Operator::waitUntilClosed(frameHostUnavailable));
    }));
    EXPECT_FALSE(window->settings().get(&QKSettings::remindAtStartup));
    EXPECT_FALSE(window->menuBar()->isItemChecked(cmdRemindAtStartup));

    // Exit through the menu writes the settings; the next start with the host up sends
    // nothing at all.
    TsMessageBoxScript::answers({TsMessageBox::yes});
    ASSERT_TRUE(window->menuBar()->selectItem(cmdClose));
    ASSERT_TRUE(TsApplication::waitUntil([&] { return window->isClosed(); }));
    window.reset();
    ASSERT_TRUE(jobsEnded(jobs)) << "the first window's threads end with it";

    hostd::Server up;
    up.start();
    start(up.port());
    // A start-up ping would have ended, and connected, by the time only the transaction
    // window's thread is left.
    ASSERT_TRUE(jobsEnded(jobs + 1));
    EXPECT_EQ(up.connectionsAccepted(), 0u);
    EXPECT_EQ(tsOpenFrame(frameHostUnavailable), nullptr);
    EXPECT_FALSE(window->settings().get(&QKSettings::remindAtStartup));
    window.reset();
    up.stop();
}

} // namespace
