/*
 * Tests that menu bar items can be found, enabled, checked, read and removed by id, and that a
 * timer keeps ticking on the GUI thread until it is stopped. Recorder is both the frame and its
 * own command handler, so every menu selection that issues a command is logged as an id and source
 * pair.
 */
#include "res/QKResIds.h"
#include "tessel/qt/TsApplication.h"
#include "tessel/qt/TsFrameWindow.h"
#include "tessel/qt/TsTimer.h"

#include <gtest/gtest.h>

namespace {

struct Recorder : TsFrameWindow, TsCommandHandler {
    // Registering itself routes this frame's commands to command() below, so the commands vector
    // reflects what selectItem actually issued.
    Recorder() : TsFrameWindow(frameMain) { handleEventsFor(this); }
    bool command(TsEvent& e) override {
        commands.push_back({e.id, e.source});
        return true;
    }
    std::vector<std::pair<unsigned long, int>> commands;
};

TEST(TsMenu, MenuBarItemsByIdAndTheirCommands) {
    Recorder f;
    TsMenu* m = f.menuBar();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(f.text(), "Visual KORALT");
    EXPECT_TRUE(m->hasItem(menuPersonality)); // a submenu by its id
    m->disableItem(menuPersonality).disableItem(cmdOpenFile);
    EXPECT_FALSE(m->isItemEnabled(menuPersonality));
    EXPECT_FALSE(m->selectItem(cmdOpenFile));
    m->enableItem(cmdOpenFile);
    EXPECT_TRUE(m->selectItem(cmdOpenFile));
    m->checkItem(cmdRemindAtStartup);
    EXPECT_TRUE(m->isItemChecked(cmdRemindAtStartup));
    m->uncheckItem(cmdRemindAtStartup);
    EXPECT_FALSE(m->isItemChecked(cmdRemindAtStartup));
    EXPECT_EQ(m->itemText(cmdSaveAndRun), "Save to host and &run\tCtrl+R");
    EXPECT_FALSE(m->selectItem(4160)); // a submenu issues nothing
    m->removeItem(4120);               // a submenu goes with its items
    EXPECT_FALSE(m->hasItem(cmdFind));
    EXPECT_FALSE(m->selectItem(cmdFind));
    EXPECT_TRUE(m->hasItem(4150));
    // Only the selection of cmdOpenFile after it was re-enabled reached command(), with source 0;
    // disabled, submenu and removed items added nothing.
    EXPECT_EQ(f.commands, (std::vector<std::pair<unsigned long, int>>{{cmdOpenFile, 0}}));
}

TEST(TsTimer, TicksOnTheGuiThreadUntilStopped) {
    TsTimer t;
    int ticks = 0;
    bool onGui = true;
    t.start(1, [&] {
        ++ticks;
        // Once any tick runs off the GUI thread, onGui stays false for good.
        onGui = onGui && TsThread::isGuiThread();
    });
    EXPECT_TRUE(t.isStarted());
    ASSERT_TRUE(TsApplication::waitUntil([&] { return ticks >= 3; }));
    t.stop();
    EXPECT_FALSE(t.isStarted());
    EXPECT_TRUE(onGui);
}

} // namespace
