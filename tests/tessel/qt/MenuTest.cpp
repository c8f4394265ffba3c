#include "tessel/qt/TsApplication.h"
#include "tessel/qt/TsFrameWindow.h"
#include "tessel/qt/TsTimer.h"

#include <gtest/gtest.h>

namespace {

struct Recorder : TsFrameWindow, TsCommandHandler {
    Recorder() : TsFrameWindow(10) { handleEventsFor(this); }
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
    EXPECT_TRUE(m->hasItem(4173)); // a submenu by its id
    m->disableItem(4173).disableItem(4104);
    EXPECT_FALSE(m->isItemEnabled(4173));
    EXPECT_FALSE(m->selectItem(4104));
    m->enableItem(4104);
    EXPECT_TRUE(m->selectItem(4104));
    m->checkItem(4201);
    EXPECT_TRUE(m->isItemChecked(4201));
    m->uncheckItem(4201);
    EXPECT_FALSE(m->isItemChecked(4201));
    EXPECT_EQ(m->itemText(4161), "Save to host and &run\tCtrl+R");
    EXPECT_FALSE(m->selectItem(4160)); // a submenu issues nothing
    m->removeItem(4120);               // a submenu goes with its items
    EXPECT_FALSE(m->hasItem(4123));
    EXPECT_FALSE(m->selectItem(4123));
    EXPECT_TRUE(m->hasItem(4150));
    EXPECT_EQ(f.commands, (std::vector<std::pair<unsigned long, int>>{{4104, 0}}));
}

TEST(TsTimer, TicksOnTheGuiThreadUntilStopped) {
    TsTimer t;
    int ticks = 0;
    bool onGui = true;
    t.start(1, [&] {
        ++ticks;
        onGui = onGui && TsThread::isGuiThread();
    });
    EXPECT_TRUE(t.isStarted());
    ASSERT_TRUE(TsApplication::waitUntil([&] { return ticks >= 3; }));
    t.stop();
    EXPECT_FALSE(t.isStarted());
    EXPECT_TRUE(onGui);
}

} // namespace
