// The host windows as the operator reaches them from the main window: the host
// communications settings, the host file dialogs, the host-unavailable notice and the
// transaction window, with the edge cases of each. No host is needed: nothing here
// reaches one, and a job that did would show a box these tests would see.
#include "MainWindowFixture.h"
#include "host/QKHostFileDialogs.h"
#include "host/QKHostSettingsDialog.h"
#include "host/QKHostUnavailableNotice.h"
#include "host/QKTransactionWindow.h"
#include "model/core/QKIds.h"
#include "support/Jobs.h"
#include "support/Operator.h"
#include "tessel/testing/TsDialogScripts.h"

#include <atomic>
#include <filesystem>
#include <memory>

using Operator::waitFor;
using S = QKHostSettingsDialog;

namespace {

class HostWindows : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        ASSERT_TRUE(TsApplication::waitUntil([] { return transactionWindowFrame() != nullptr; }));
    }
    QKTransactionWindow& log() { return *transactionWindowFrame(); }

    // Opens the settings dialog from the menu, runs the script on it, and waits until
    // it has closed.
    void withSettings(const std::function<void(S&)>& script) {
        ASSERT_TRUE(Operator::act([&] {
            Operator::choose(window->menuBar(), cmdHostCommunications);
            auto* d = Operator::waitForFrame<S>(S::frameId);
            ASSERT_NE(d, nullptr);
            script(*d);
            EXPECT_TRUE(Operator::waitUntilClosed(S::frameId));
        }));
    }
    // Opens a host file dialog with a menu item, runs the script on it, and waits until
    // it has closed.
    void withFileDialog(unsigned long item, unsigned long title,
                        const std::function<void(QKHostFileDialog&)>& script) {
        ASSERT_TRUE(Operator::act([&] {
            Operator::choose(window->menuBar(), item);
            auto* d = Operator::waitForFrame<QKHostFileDialog>(title);
            ASSERT_NE(d, nullptr);
            script(*d);
            EXPECT_TRUE(Operator::waitUntilClosed(title));
        }));
    }
    static TsPushButton& button(QKHostFileDialog& d, unsigned long id) {
        return static_cast<TsPushButton&>(d.control(id));
    }
};

TEST_F(HostWindows, SettingsOpenWithTheStoredValues) {
    struct {
        const char* wildcard;
        const char* shownWildcard;
        const char* port;
        const char* separator;
    } cases[] = {{"ab", "*", "123456", "||"},
                 {"", "*", "6767", "#"},
                 {" ", "*", "80", "|"},
                 {"%", "%", "", ""}};
    for (auto c : cases) {
        window->settings().setTarqViewSettings("OP", "PW", "15000", c.wildcard);
        window->settings().setHostSettings("host", c.port, c.separator);
        withSettings([&](S& d) {
            EXPECT_EQ(d.field(S::wildcardId).text(), c.shownWildcard);
            EXPECT_EQ(d.field(S::portId).text(), c.port);
            EXPECT_EQ(d.field(S::separatorId).text(), c.separator);
            EXPECT_EQ(d.text(), "Host Communications Settings");
            Operator::press(&d, "Esc");
        });
        EXPECT_EQ(window->settings().get(&QKSettings::wildcard), c.wildcard)
            << "Cancel stores nothing";
    }
}

// A stored value longer than its field's limit shows whole and goes back whole, by OK and
// by the title bar's close alike: only typing is limited.
TEST_F(HostWindows, LongerStoredValuesShowWholeAndOnlyTypingIsLimited) {
    const TsString port = "1234567", user = "LONGUSERNAME", password = "PASSWORD1234",
                   lines = "123456789";
    window->settings().setHostSettings("host", port, "|");
    window->settings().setTarqViewSettings(user, password, lines, "*");
    for (bool titleBar : {false, true}) {
        SCOPED_TRACE(titleBar ? "title bar" : "OK");
        withSettings([&](S& d) {
            EXPECT_EQ(d.field(S::portId).text(), port);
            EXPECT_EQ(d.field(S::userId).text(), user);
            EXPECT_EQ(d.field(S::passwordId).text(), password);
            EXPECT_EQ(d.field(S::linesId).text(), lines);
            if (titleBar)
                d.close();
            else
                d.button(S::okId).click();
        });
        EXPECT_EQ(window->settings().get(&QKSettings::port), port);
        EXPECT_EQ(window->settings().get(&QKSettings::userName), user);
        EXPECT_EQ(window->settings().get(&QKSettings::password), password);
        EXPECT_EQ(window->settings().get(&QKSettings::maxLines), lines);
    }
    withSettings([&](S& d) {
        const struct {
            unsigned long field;
            const char* typed;
            const char* kept;
        } typing[] = {{S::portId, "1234567", "12345"},
                      {S::userId, "abcdefghij", "abcdefgh"},
                      {S::passwordId, "abcdefghij", "abcdefgh"},
                      {S::linesId, "12345678", "123456"},
                      {S::wildcardId, "%%", "%"}};
        for (auto t : typing) {
            Operator::type(d.field(t.field), t.typed);
            EXPECT_EQ(d.field(t.field).text(), t.kept) << t.typed;
        }
        d.button(S::cancelId).click();
    });
    EXPECT_EQ(window->settings().get(&QKSettings::userName), user);
}

TEST_F(HostWindows, AConcatenationCharacterThatWouldNotReadBackIsRefused) {
    const char* cases[] = {",", " "};
    window->settings().setHostSettings("kept", "6767", "|");
    window->settings().setTarqViewSettings("OP", "PW", "15000", "*");
    for (const char* typed : cases) {
        SCOPED_TRACE(typed);
        TsMessageBoxScript::stop();
        TsMessageBoxScript::answers({});
        for (bool titleBar : {false, true}) {
            withSettings([&](S& d) {
                Operator::type(d.field(S::hostId), "changed");
                Operator::type(d.field(S::separatorId), typed);
                if (titleBar)
                    d.close();
                else
                    d.button(S::okId).click();
                EXPECT_NE(tsOpenFrame(S::frameId), nullptr) << "the dialog stays open";
                d.button(S::cancelId).click();
            });
        }
        auto boxes = TsMessageBoxScript::shown();
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[0].text.indexOf("Line concatenation character cannot be"), 1u)
            << boxes[0].text;
        EXPECT_EQ(boxes[0].title, "Host Communications Settings");
        EXPECT_EQ(window->settings().get(&QKSettings::hostName), "kept");
    }
    // A longer stored one shows whole and is refused the same way, not cut to one.
    window->settings().setHostSettings("kept", "6767", "##");
    TsMessageBoxScript::stop();
    TsMessageBoxScript::answers({});
    withSettings([&](S& d) {
        EXPECT_EQ(d.field(S::separatorId).text(), "##");
        d.button(S::okId).click();
        EXPECT_NE(tsOpenFrame(S::frameId), nullptr);
        d.button(S::cancelId).click();
    });
    EXPECT_EQ(TsMessageBoxScript::shown().size(), 1u);
    EXPECT_EQ(window->settings().get(&QKSettings::separator), "##");
}

// The dialog takes any port and line count; a port that is no port is reported, with the
// host it was meant for, when the program connects: on the status line and in a box.
TEST_F(HostWindows, APortThatIsNoPortIsStoredAndReportedOnConnecting) {
    const TsString reported =
        "The port for host kept is not a number from 1 to 65535; nothing was sent.";
    window->settings().setHostSettings("kept", "6767", "|");
    window->settings().setTarqViewSettings("OP", "PW", "15000", "*");
    for (const char* port : {"http", "0", "67a", "70000"}) {
        SCOPED_TRACE(port);
        TsMessageBoxScript::stop();
        TsMessageBoxScript::answers({});
        withSettings([&](S& d) {
            Operator::type(d.field(S::portId), port);
            Operator::type(d.field(S::linesId), "lots");
            d.button(S::okId).click();
        });
        EXPECT_EQ(window->settings().get(&QKSettings::port), port);
        EXPECT_EQ(window->settings().get(&QKSettings::maxLines), "lots");
        EXPECT_TRUE(TsMessageBoxScript::shown().empty()) << "the dialog refused nothing";
        window->statusCombo()->setText("");
        withSettings([&](S& d) {
            d.button(S::testId).click();
            EXPECT_TRUE(waitFor([&] { return window->statusCombo()->text() == reported; }))
                << window->statusCombo()->text();
            d.button(S::cancelId).click();
        });
        ASSERT_TRUE(waitFor([] { return TsMessageBoxScript::shown().size() == 1; }));
        EXPECT_EQ(TsMessageBoxScript::shown()[0].text, reported);
    }
}

TEST_F(HostWindows, LoggingSwitchesAtOnceAndTheButtonShowsTheTransactionWindow) {
    window->settings().set(&QKSettings::logTransactions, false);
    EXPECT_EQ(log().statusText().text(), " Logging of host transactions is inactive.");
    EXPECT_FALSE(log().TsWindow::isVisible());
    withSettings([&](S& d) {
        d.logging().click();
        EXPECT_TRUE(window->settings().get(&QKSettings::logTransactions));
        EXPECT_EQ(log().statusText().text(), " Logging of host transactions is active.");
        Operator::click(&d.button(S::showWindowId));
        EXPECT_TRUE(waitFor([&] { return log().TsWindow::isVisible(); }));
        EXPECT_NE(tsOpenFrame(S::frameId), nullptr);
        // From the transaction window's menu: the open dialog is focused, not doubled.
        log().menuBar()->selectItem(cmdTransactionSettings);
        // The item posts its command to the GUI thread, which runs it before a task posted
        // after it.
        auto served = std::make_shared<std::atomic<bool>>(false);
        TsThread::gui()->post([served] { *served = true; });
        EXPECT_TRUE(waitFor([&] { return served->load(); }));
        EXPECT_EQ(tsOpenFrames(S::frameId).size(), 1u);
        d.button(S::cancelId).click();
    });
    EXPECT_TRUE(window->settings().get(&QKSettings::logTransactions))
        << "Cancel does not undo the check box";
}

TEST_F(HostWindows, HostFileDialogEdgeCases) {
    const int jobs = runningJobs();
    // Cancel in the DD form answers "." and starts nothing; the form chosen sticks.
    window->settings().set(&QKSettings::useLoadDD, false);
    withFileDialog(cmdOpenFromHost, frameOpenFromHost, [&](QKHostFileDialog& d) {
        EXPECT_EQ(d.text(), "Open from host");
        EXPECT_TRUE(d.datasetForm().isSelected());
        EXPECT_FALSE(d.member().isEnabled());
        d.ddForm().click();
        EXPECT_TRUE(d.member().isEnabled());
        EXPECT_FALSE(d.dataset().isEnabled());
        EXPECT_FALSE(d.ddName().isEnabled());
        button(d, QKHostFileDialog::cancelId).click();
    });
    EXPECT_TRUE(window->settings().get(&QKSettings::useLoadDD));

    // Merge shows the same dialog; a 70-character dataset shows whole, though typing
    // stops at 60; Esc cancels.
    window->settings().set(&QKSettings::loadDataset, TsString(std::string(70, 'D')));
    window->settings().set(&QKSettings::useLoadDD, false);
    withFileDialog(cmdMergeFromHost, frameOpenFromHost, [&](QKHostFileDialog& d) {
        EXPECT_EQ(d.dataset().text().length(), 70u);
        Operator::type(d.dataset(), TsString(std::string(70, 'E')));
        EXPECT_EQ(d.dataset().text().length(), 60u);
        Operator::press(&d, "Esc");
    });
    EXPECT_EQ(window->settings().get(&QKSettings::loadDataset).length(), 70u);

    // The DD form with an empty member, then an empty DD name: each refused, the dialog
    // stays; the member typed after the refusal is taken, upper-cased.
    window->settings().set(&QKSettings::useSaveDD, true);
    window->settings().change([](QKWindowSettings& s) {
        s.saveDD = "WKTPARM";
        s.saveMember = "";
    });
    withFileDialog(cmdSaveToHost, frameSaveToHost, [&](QKHostFileDialog& d) {
        button(d, QKHostFileDialog::okId).click();
        EXPECT_NE(tsOpenFrame(frameSaveToHost), nullptr);
        Operator::type(d.member(), " mem1 ");
        d.close();
    });
    EXPECT_EQ(window->settings().get(&QKSettings::saveMember), "")
        << "the title-bar close is a Cancel";
    window->settings().change([](QKWindowSettings& s) {
        s.saveDD = "";
        s.saveMember = "M";
    });
    withFileDialog(cmdSaveAndCollect, frameSaveAndCollect, [&](QKHostFileDialog& d) {
        EXPECT_EQ(d.text(), "Save to host and create collections");
        button(d, QKHostFileDialog::okId).click();
        button(d, QKHostFileDialog::cancelId).click();
    });
    auto boxes = TsMessageBoxScript::shown();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "Member name is not valid.");
    EXPECT_EQ(boxes[1].text, "DD name is not valid.");
    EXPECT_EQ(boxes[1].title, "Visual KORALT");
    EXPECT_EQ(boxes[1].icon, TsMessageBox::informationIcon);
    // No job ran: a job would have reported the missing host in a box of its own.
    ASSERT_TRUE(jobsEnded(jobs));
    EXPECT_EQ(TsMessageBoxScript::shown().size(), 2u);
}

TEST_F(HostWindows, NoticeStoresItsReminderOnlyOnOkEscAndTheSettingsButton) {
    auto openNotice = [&] {
        // As the start-up ping does: a send that returns once the notice is built.
        TsTargetHandle(window.get()).sendCommand(cmdHostUnavailable);
        return Operator::waitForFrame<QKHostUnavailableNotice>(QKHostUnavailableNotice::frameId);
    };
    window->settings().set(&QKSettings::remindAtStartup, true);
    window->menuBar()->checkItem(cmdRemindAtStartup, true);
    ASSERT_TRUE(Operator::act([&] {
        auto* n = openNotice();
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->text(), "Visual KORALT Communications");
        EXPECT_TRUE(n->remind().isSelected());
        n->remind().click();
        n->close(); // title bar: not stored
        EXPECT_TRUE(Operator::waitUntilClosed(frameHostUnavailable));
    }));
    EXPECT_TRUE(window->settings().get(&QKSettings::remindAtStartup));
    EXPECT_TRUE(window->menuBar()->isItemChecked(cmdRemindAtStartup));

    ASSERT_TRUE(Operator::act([&] {
        auto* n = openNotice();
        ASSERT_NE(n, nullptr);
        n->remind().click();
        Operator::press(n, "Esc"); // acts as OK
        EXPECT_TRUE(Operator::waitUntilClosed(frameHostUnavailable));
    }));
    EXPECT_FALSE(window->settings().get(&QKSettings::remindAtStartup));
    EXPECT_FALSE(window->menuBar()->isItemChecked(cmdRemindAtStartup));

    // The settings button: the notice stays until the settings dialog has closed.
    ASSERT_TRUE(Operator::act([&] {
        auto* n = openNotice();
        ASSERT_NE(n, nullptr);
        n->remind().click();
        Operator::click(&n->button(QKHostUnavailableNotice::settingsId));
        auto* d = Operator::waitForFrame<S>(S::frameId);
        ASSERT_NE(d, nullptr);
        EXPECT_NE(tsOpenFrame(frameHostUnavailable), nullptr);
        d->button(S::cancelId).click();
        EXPECT_TRUE(Operator::waitUntilClosed(frameHostUnavailable));
    }));
    EXPECT_TRUE(window->settings().get(&QKSettings::remindAtStartup));
    EXPECT_TRUE(window->menuBar()->isItemChecked(cmdRemindAtStartup));
}

TEST_F(HostWindows, TransactionWindowHidesShowsFindsClearsAndReportsAFailedSave) {
    EXPECT_FALSE(log().TsWindow::isVisible());
    EXPECT_EQ(log().TsFrameWindow::text(), "Visual KORALT Host Transactions");
    EXPECT_EQ(log().text(), "");
    log().addLine("");
    log().addLine("[Sent request #1]");
    log().addLine("ZYPPing OP ");
    ASSERT_TRUE(Operator::act([&] {
        for (const char* hide : {"close", "F3", "Esc"}) {
            SCOPED_TRACE(hide);
            Operator::choose(window->menuBar(), cmdShowTransactions);
            EXPECT_TRUE(waitFor([&] { return log().TsWindow::isVisible(); }));
            if (TsString(hide) == "close")
                log().close();
            else
                Operator::press(&log(), hide);
            EXPECT_TRUE(waitFor([&] { return !log().TsWindow::isVisible(); }));
            EXPECT_TRUE(log().exists());
        }
        // Shown again restored from a minimised state, with the same text.
        Operator::choose(window->menuBar(), cmdShowTransactions);
        EXPECT_TRUE(waitFor([&] { return log().TsWindow::isVisible(); }));
        tsMinimize(log());
        Operator::choose(window->menuBar(), cmdShowTransactions);
        EXPECT_TRUE(waitFor([&] { return !tsIsMinimized(log()); }));
        EXPECT_EQ(log().text(), "\r\n[Sent request #1]\r\nZYPPing OP \r\n");

        // Each Ctrl+F opens a further Find dialog, reverse search selected.
        Operator::press(&log(), "Ctrl+F");
        EXPECT_TRUE(waitFor([&] { return tsOpenFrames(frameTextFind).size() == 1; }));
        Operator::press(&log(), "Ctrl+F");
        EXPECT_TRUE(waitFor([&] { return tsOpenFrames(frameTextFind).size() == 2; }));
        for (TsFrameWindow* f : tsOpenFrames(frameTextFind)) {
            auto* reverse = static_cast<TsCheckBox*>(f->windowWithId(2311));
            EXPECT_TRUE(reverse->isSelected());
            f->closeNow();
        }
    }));

    // Save as onto a place that cannot take the file says so and keeps the text.
    const std::string blocked = "/proc/koralt-no-such-place/x.LOG";
    FileDialogScript::scriptAnswers({blocked});
    ASSERT_TRUE(log().menuBar()->selectItem(cmdSaveTransactionsAs));
    auto boxes = TsMessageBoxScript::shown();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text.indexOf("Unable to save the transaction log to " + blocked), 1u);
    EXPECT_FALSE(std::filesystem::exists(blocked));

    ASSERT_TRUE(log().menuBar()->selectItem(cmdClearTransactions));
    EXPECT_EQ(log().textLength(), 0u);
    EXPECT_EQ(log().logText().text(), "");
}

} // namespace
