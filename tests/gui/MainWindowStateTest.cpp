#include "gui/QKMainWindow.h"
#include "gui/QKMainWindowSites.h"
#include "host/QKHostSite.h"
#include "host/QKTarqSite.h"
#include "host/core/QKFieldsRequest.h"
#include "model/QKControlCard.h"
#include "model/core/QKIds.h"
#include "support/AppHarness.h"
#include "support/OwnSettingsWindow.h"
#include "tarq/QKBusyWindow.h"
#include "tarq/QKFieldsMainSite.h"
#include "tessel/core/TsMenuResource.h"
#include "tessel/qt/TsApplication.h"
#include "tessel/testing/TsDialogScripts.h"
#include "tessel/testing/TsOperatorInput.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <set>

namespace {

// A main window per test, or per case; personality option and the sockets probe as the test
// asks.
class QKMainWindowState : public AppHarness {
protected:
    QKMainWindow& makeWindow(const char* personality = "", bool sockets = true) {
        return openWindow(QKWindowStart{.jobs = false, .sockets = sockets}, frameMain, "", "",
                          personality);
    }
};

TEST_F(QKMainWindowState, StartValues) {
    QKMainWindow* w = &makeWindow();
    EXPECT_EQ(w->document().fileName(), "*.QKS");
    EXPECT_EQ(w->document().mergeMode(), 0);
    EXPECT_EQ(w->document().needsFileName(), 1);
    EXPECT_EQ(w->currentObject(), nullptr);
    EXPECT_EQ(w->currentContainer(), nullptr);
    EXPECT_EQ(w->settings().get(&QKSettings::personality), QKPersonality::koralt);
    EXPECT_TRUE(w->helpAvailable());
    EXPECT_TRUE(w->session().socketsAvailable());
    EXPECT_EQ(w->session().programVersion(), "5.1.0.1");
    EXPECT_EQ(w->session().languageVersion(), "");
    EXPECT_EQ(w->session().serverLevel(), -1.0f);
    EXPECT_EQ(w->settings().get(&QKSettings::maxLines), "15000");
    EXPECT_EQ(w->settings().get(&QKSettings::separator), "|");
    EXPECT_EQ(w->settings().get(&QKSettings::loadDD), "WKTPARM");
    EXPECT_EQ(w->settings().get(&QKSettings::saveDD), "WKTPARM");
    EXPECT_EQ(w->settings().get(&QKSettings::mainSplitPercentage), 50);
    EXPECT_EQ(w->settings().get(&QKSettings::aggSplitPercentage), 50);
    EXPECT_TRUE(w->settings().get(&QKSettings::promptOnExit)); // first-run settings
    EXPECT_EQ(w->openWindows().get(QKOpenWindow::find), nullptr);
    EXPECT_EQ(w->text(), "Visual KORALT");
    EXPECT_EQ(w->resourceTree()->title(), "Resource Types");
    EXPECT_EQ(w->resourceBuildTree()->title(), "Build/Set Resources");
    EXPECT_EQ(w->viewBuildTree()->title(), "Koralt");
    EXPECT_EQ(w->tarqTree()->title(), "TARQ Entities");
    EXPECT_EQ(w->resourceTree()->id(), resourceTreeId);
    EXPECT_EQ(w->tarqTree()->backgroundColor(), TsColor::paleGray());
}

// The entry shows a status text whole, longer than its limit too: a limit stops typing
// only, and the status line's entry takes none.
TEST_F(QKMainWindowState, StatusLineNewestFirstAndEntryWhole) {
    QKMainWindow* w = &makeWindow();
    auto* combo = w->statusCombo();
    combo->removeAll();
    for (const char* t : {"a", "b", "c"})
        w->setStatusText(t);
    EXPECT_EQ(combo->text(), "c");
    EXPECT_EQ(combo->items(), (std::vector<TsString>{"c", "b", "a"}));

    combo->setLimit(5);
    w->setStatusText("abcdefgh");
    EXPECT_EQ(combo->text(), "abcdefgh");
    EXPECT_EQ(combo->itemText(0), "abcdefgh");
    // An empty text still adds an entry; the same text twice adds two.
    w->setStatusText("");
    w->setStatusText("");
    EXPECT_EQ(combo->count(), 6u);
    EXPECT_EQ(combo->text(), "");
}

TEST_F(QKMainWindowState, StatusFromResourceAndPersonalityHint) {
    struct Case {
        const char* option;
        QKPersonality personality;
        const char* hint;
        unsigned long disabledItem, enabledItem;
    } cases[] = {
        {"", QKPersonality::koralt, " Start by dragging resources from the left to the right.",
         cmdToKoralt, cmdToTarqView},
        {"kor", QKPersonality::koralt, " Start by dragging resources from the left to the right.",
         cmdToKoralt, cmdToTarqView},
        {"T", QKPersonality::tarqView, " Start by right-clicking on a class.", cmdToTarqView,
         cmdToKoralt},
        {"x", QKPersonality::koralt, " Start by dragging resources from the left to the right.",
         cmdToKoralt, cmdToTarqView},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        QKMainWindow* w = &makeWindow(c.option);
        EXPECT_EQ(w->settings().get(&QKSettings::personality), c.personality);
        EXPECT_EQ(w->statusCombo()->text(), c.hint);
        EXPECT_FALSE(w->menuBar()->isItemEnabled(c.disabledItem));
        EXPECT_TRUE(w->menuBar()->isItemEnabled(c.enabledItem));
        const bool tarq = c.personality == QKPersonality::tarqView;
        TsWindow* shown = tarq ? static_cast<TsWindow*>(&w->panes().tarqPane) : &w->panes().koraltPane;
        TsWindow* hidden = tarq ? static_cast<TsWindow*>(&w->panes().koraltPane) : &w->panes().tarqPane;
        EXPECT_EQ(w->panes().paneCanvas.windowAt(1, 2), shown);
        EXPECT_TRUE(shown->isVisible());
        EXPECT_FALSE(hidden->isVisible());
        EXPECT_FALSE(w->panes().paneCanvas.cellOf(hidden).has_value());
    }
}

const std::vector<unsigned long> kWorkerItems = {
    cmdSaveFile,   cmdSaveFileAs, cmdNewFile, cmdOpenFile, cmdMergeFile,
    cmdShowSource, cmdFind,       cmdLocate,  cmdQuery,    menuPersonality};
const std::vector<unsigned long> kHostFile = {cmdOpenFromHost, cmdMergeFromHost, cmdSaveToHost,
                                              cmdSaveAndRun};
const std::vector<unsigned long> kHostSettings = {cmdHostCommunications, cmdShowTransactions};

std::set<unsigned long> disabledOf(QKMainWindow& w) {
    std::set<unsigned long> out;
    for (auto list :
         {kWorkerItems, kHostFile, kHostSettings,
          std::vector<unsigned long>{cmdStopServer, cmdSaveAndCollect, cmdExpandAll, cmdCollapseAll,
                                     cmdRemindAtStartup, cmdPromptOnExit, cmdProductInfo}})
        for (auto id : list)
            if (!w.menuBar()->isItemEnabled(id))
                out.insert(id);
    return out;
}

std::set<unsigned long> join(std::initializer_list<std::vector<unsigned long>> lists) {
    std::set<unsigned long> out;
    for (const auto& l : lists)
        out.insert(l.begin(), l.end());
    return out;
}

TEST_F(QKMainWindowState, MenuEnablingWithAndWithoutSockets) {
    struct Case {
        bool sockets;
        std::set<unsigned long> atStart, whileWorking, afterWork;
    } cases[] = {
        {true, {}, join({kWorkerItems, kHostFile}), {}},
        {false, join({kHostFile, kHostSettings}), join({kWorkerItems, kHostFile, kHostSettings}),
         join({kHostFile, kHostSettings})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sockets);
        QKMainWindow* w = &makeWindow("", c.sockets);
        EXPECT_EQ(w->session().socketsAvailable(), c.sockets);
        EXPECT_EQ(disabledOf(*w), c.atStart);
        w->setWorkerRunning(true);
        EXPECT_EQ(disabledOf(*w), c.whileWorking);
        w->setWorkerRunning(false);
        EXPECT_EQ(disabledOf(*w), c.afterWork);
    }
    // The groups, each by the rule of its commands: the host settings apart from the host
    // files, and the run item with the host files.
    QKMainWindow* w = &makeWindow();
    struct Group {
        std::vector<unsigned long> items;
        QKEnableRule rule;
    } groups[] = {
        {kWorkerItems, QKEnableRule::whenIdle},
        {kHostFile, QKEnableRule::whenIdleWithSockets},
        {kHostSettings, QKEnableRule::withSockets},
        {{cmdStopServer, cmdSaveAndCollect, cmdExpandAll, cmdCollapseAll, cmdRemindAtStartup,
          cmdPromptOnExit, cmdProductInfo},
         QKEnableRule::always},
    };
    for (const auto& g : groups)
        for (unsigned long id : g.items)
            EXPECT_EQ(w->commands().rule(id), g.rule) << id;
}

// Every item of the menu bar reaches its module's handler; a submenu only follows a rule.
TEST_F(QKMainWindowState, EveryMenuBarItemHasItsCommand) {
    QKMainWindow* w = &makeWindow();
    std::function<void(const std::vector<TsMenuItemDef>&)> walk =
        [&](const std::vector<TsMenuItemDef>& items) {
            for (const auto& item : items) {
                if (item.kind == TsMenuItemDef::Submenu)
                    walk(item.children);
                else if (item.kind != TsMenuItemDef::Separator) {
                    EXPECT_TRUE(w->commands().has(item.id)) << item.id << " " << item.text;
                }
            }
        };
    walk(TsMenuResource::loadMenu(frameMain));
    EXPECT_TRUE(w->commands().has(menuPersonality));
}

TEST_F(QKMainWindowState, PlaceholdersSwapIntoThePaneCell) {
    struct Case {
        const char* personality;
        void (QKMainWindow::*op)(bool);
        unsigned long paneId, areaId, placeholderId;
    } cases[] = {
        {"K", &QKMainWindow::showLeftOpening, leftPaneId, resourceSplitId, leftOpeningId},
        {"T", &QKMainWindow::showLeftOpening, tarqPaneId, tarqTreeId, tarqOpeningId},
        {"K", &QKMainWindow::showRightOpening, rightPaneId, buildSplitId, rightOpeningId},
        {"T", &QKMainWindow::showRightOpening, rightPaneId, buildSplitId, rightOpeningId},
        {"K", &QKMainWindow::showRightSaving, rightPaneId, buildSplitId, rightSavingId},
        {"K", &QKMainWindow::showRightDeleting, rightPaneId, buildSplitId, rightDeletingId},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.placeholderId) + c.personality);
        QKMainWindow* w = &makeWindow(c.personality);
        auto* pane = dynamic_cast<TsMultiCellCanvas*>(w->windowWithId(c.paneId));
        TsWindow* area = w->windowWithId(c.areaId);
        TsWindow* ph = w->windowWithId(c.placeholderId);
        ASSERT_TRUE(pane && area && ph);
        EXPECT_EQ(pane->windowAt(2, 2), area);
        EXPECT_FALSE(ph->isVisible());

        (w->*c.op)(true);
        EXPECT_EQ(pane->windowAt(2, 2), ph);
        EXPECT_EQ(pane->cellOf(ph), (TsCell{2, 2, 1, 1}));
        EXPECT_FALSE(pane->cellOf(area).has_value());
        EXPECT_TRUE(ph->isVisible());
        EXPECT_FALSE(area->isVisible());
        EXPECT_EQ(ph->font().name, "Helv");
        EXPECT_EQ(ph->font().pointSize, 24);

        (w->*c.op)(false);
        EXPECT_EQ(pane->windowAt(2, 2), area);
        EXPECT_FALSE(pane->cellOf(ph).has_value());
        EXPECT_FALSE(ph->isVisible());
        EXPECT_TRUE(area->isVisible());
    }
}

TEST_F(QKMainWindowState, WorkerCallsKeepTheirOrder) {
    QKMainWindow* w = &makeWindow();
    w->statusCombo()->removeAll();
    std::atomic<bool> done{false};
    TsThread::start([&] {
        for (int i = 0; i < 200; ++i) {
            w->showRightSaving(true);
            w->setStatusText(TsString(i));
            w->showRightSaving(false);
        }
        done = true;
    });
    ASSERT_TRUE(TsApplication::waitUntil([&] { return done.load(); }));
    auto items = w->statusCombo()->items();
    ASSERT_EQ(items.size(), 200u);
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(items[std::size_t(i)], TsString(199 - i));
    EXPECT_EQ(w->panes().rightPane.windowAt(2, 2), &w->panes().buildSplit);
    EXPECT_FALSE(w->panes().rightSaving.isVisible());
}

TEST_F(QKMainWindowState, CommandsFromOtherThreadsReachTheHandler) {
    struct Recorder : OwnSettingsWindow {
        Recorder() : OwnSettingsWindow(frameMain) {}
        bool command(TsEvent& e) override {
            seen.push_back(e.id);
            onGui.push_back(TsThread::isGuiThread());
            return e.id == cmdHostUnavailable;
        }
        std::vector<unsigned long> seen;
        std::vector<bool> onGui;
    };
    // The harness holds and takes down a window of the test's own kind, as it does its own.
    auto recorder = std::make_unique<Recorder>();
    Recorder& w = *recorder;
    window = std::move(recorder);
    std::atomic<int> handled{-1}, notHandled{-1};
    std::atomic<bool> done{false};
    TsThread::start([&] {
        handled = TsTargetHandle(&w).sendCommand(cmdHostUnavailable) ? 1 : 0;
        notHandled = TsTargetHandle(&w).sendCommand(cmdGetChildren) ? 1 : 0;
        done = true;
    });
    ASSERT_TRUE(TsApplication::waitUntil([&] { return done.load(); }));
    EXPECT_EQ(handled.load(), 1);
    EXPECT_EQ(notHandled.load(), 0);
    EXPECT_EQ(w.seen, (std::vector<unsigned long>{cmdHostUnavailable, cmdGetChildren}));
    EXPECT_EQ(w.onGui, (std::vector<bool>{true, true}));
}

TEST_F(QKMainWindowState, WindowSlotsEmptyOnceTheWindowCloses) {
    QKMainWindow* w = &makeWindow();
    auto* dlg = new TsFrameWindow(frameFind, nullptr, w, TsFrameWindow::dialogStyle);
    w->openWindows().set(QKOpenWindow::find, dlg);
    EXPECT_EQ(w->openWindows().get(QKOpenWindow::find), dlg);
    dlg->close();
    EXPECT_EQ(w->openWindows().get(QKOpenWindow::find), nullptr);
    delete dlg;
}

TEST_F(QKMainWindowState, WhatOutlivesTheWindowReachesNothingOfIt) {
    QKMainWindow* w = &makeWindow();
    // The sites the window hands its host and TARQ jobs and its fields windows.
    QKHostSite& itsHostSite = mainWindowSites(w).host;
    QKTarqSite& itsTarqSite = mainWindowSites(w).tarq;
    QKFieldsMainSite& itsFieldsSite = mainWindowSites(w).fields;
    closeWindow();
    // A job that asks the operator after the window went: no box shows, and the answer is
    // Cancel, as from a site that reports nowhere.
    TsMessageBoxScript::answers({TsAnswer::yes});
    EXPECT_EQ(itsHostSite.messageBox(
                  hostBox("Late", "Still there?", sHostBox::Question, sHostBox::YesNoCancel)),
              TsAnswer::cancel);
    EXPECT_TRUE(TsMessageBoxScript::shown().empty());
    TsMessageBoxScript::stop();
    EXPECT_EQ(itsTarqSite.tarqCtl(), nullptr);

    // A show-fields request that was still under way: the operator cancels it from its
    // busy window, which would tell the window's status line.
    auto slot = std::make_shared<QKFieldsRequest>();
    std::atomic<bool> ended{false};
    auto fn = std::make_shared<QKBusyWindowThread>(nullptr, "LATE", slot, itsFieldsSite);
    TsThread::start([fn, &ended] {
        fn->run();
        ended = true;
    });
    QKBusyWindow* busy = nullptr;
    ASSERT_TRUE(TsApplication::waitUntil([&] {
        busy = dynamic_cast<QKBusyWindow*>(slot->busyWindow().get());
        return busy != nullptr;
    }));
    tsClick(busy->cancelButton(), 5, 5);
    ASSERT_TRUE(TsApplication::waitUntil([&] { return ended.load(); }));
    EXPECT_TRUE(slot->isCancelled());
}

// A job that took the window's adapter before the window went still holds it: the adapter
// no longer points at the window, so what the job does through it reaches nothing, and a
// window built afterwards, even where the first one was, gets an adapter of its own.
TEST_F(QKMainWindowState, TheWindowsAdapterLetsGoOfItWhenItGoes) {
    QKMainWindow* was = &makeWindow();
    QKMainWindowSites& held = mainWindowSites(was);
    EXPECT_EQ(held.window(), was);
    closeWindow();
    EXPECT_EQ(held.window(), nullptr);
    held.host.setStatusText("late");
    held.cardLoader.enableMenus(true);
    EXPECT_EQ(held.host.hostName(), "");
    EXPECT_EQ(held.tarq.resourceCtl(), nullptr);
    EXPECT_EQ(held.tarq.owner(), nullptr);
    EXPECT_TRUE(held.source.resourceBuildTree().isEmpty());
    EXPECT_EQ(held.cardLoader.tarqCtl(), nullptr);
    EXPECT_EQ(held.hostWindows.mainFrame(), nullptr);
    EXPECT_EQ(held.hostWindows.hostName(), "");
    EXPECT_EQ(held.fields.mainFrame(), nullptr);

    QKMainWindow* second = &makeWindow();
    QKMainWindowSites& fresh = mainWindowSites(second);
    EXPECT_NE(&fresh, &held);
    EXPECT_EQ(fresh.window(), second);
    EXPECT_EQ(held.window(), nullptr);
}

// A job that still runs when the program ends (past the main window's wait for it) keeps
// the adapter it was handed, and may call it while the program's statics go: the adapter
// must still be there, reaching nothing. Here the call comes from the last thing that runs
// at the end, after every static made later than it has gone.
QKMainWindowSites* heldPastTheEnd = nullptr;
void callTheHeldAdapter() {
    heldPastTheEnd->host.setStatusText("late");
    heldPastTheEnd->cardLoader.enableMenus(true);
    if (heldPastTheEnd->window() == nullptr && heldPastTheEnd->host.hostName().isEmpty())
        std::_Exit(0);
    std::_Exit(3);
}

TEST_F(QKMainWindowState, AnAdapterHeldPastTheProgramsEndReachesNothing) {
    // In a program of its own, started afresh, so that nothing has made the adapters yet.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::atexit(callTheHeldAdapter);
            heldPastTheEnd = &mainWindowSites(&makeWindow());
            closeWindow();
            std::exit(1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
