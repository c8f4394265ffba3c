// The command table without a window: what runs for an id, and which items each rule greys
// in each state the program can be in.
#include "gui/core/QKCommandTable.h"
#include "model/core/QKIds.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>
#include <vector>

namespace {

using R = QKEnableRule;

TEST(QKCommandTable, EveryRuleInEveryState) {
    // Columns: idle with sockets, busy with sockets, idle without, busy without; each in
    // KORALT, then in TARQView.
    struct Case {
        R rule;
        bool koralt[4], tarqView[4];
    } cases[] = {
        {R::always, {1, 1, 1, 1}, {1, 1, 1, 1}},
        {R::whenIdle, {1, 0, 1, 0}, {1, 0, 1, 0}},
        {R::withSockets, {1, 1, 0, 0}, {1, 1, 0, 0}},
        {R::whenIdleWithSockets, {1, 0, 0, 0}, {1, 0, 0, 0}},
        {R::inKoralt, {1, 1, 1, 1}, {0, 0, 0, 0}},
        {R::inTarqView, {0, 0, 0, 0}, {1, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.rule));
        for (bool tarqView : {false, true})
            for (int column = 0; column < 4; ++column) {
                QKCommandState s;
                // Odd columns have the worker running and the first two have sockets. For example,
                // column 2 is idle without sockets.
                s.workerRunning = column % 2 == 1;
                s.sockets = column < 2;
                s.tarqView = tarqView;
                EXPECT_EQ(isEnabled(c.rule, s), (tarqView ? c.tarqView : c.koralt)[column])
                    << "column " << column << (tarqView ? " TARQView" : " KORALT");
            }
    }
}

TEST(QKCommandTable, RunsTheHandlerOfItsIdOnly) {
    std::vector<unsigned long> ran;
    // recorder makes a handler that logs its id and returns the given handled flag. This keeps
    // running apart from being handled.
    auto recorder = [&ran](unsigned long id, bool handled) {
        return [&ran, id, handled] {
            ran.push_back(id);
            return handled;
        };
    };
    QKCommandTable t;
    t.add(cmdOpenFile, R::whenIdle, recorder(cmdOpenFile, true))
        .add(cmdRemoveChildIcons, R::always, recorder(cmdRemoveChildIcons, false))
        .add(menuPersonality, R::whenIdle);
    EXPECT_TRUE(t.run(cmdOpenFile));
    EXPECT_FALSE(t.run(cmdRemoveChildIcons)); // ran, and passed on as not handled
    EXPECT_FALSE(t.run(menuPersonality));     // a submenu: nothing to run
    EXPECT_FALSE(t.run(9999));
    EXPECT_EQ(ran, (std::vector<unsigned long>{cmdOpenFile, cmdRemoveChildIcons}));
    EXPECT_TRUE(t.has(menuPersonality));
    EXPECT_FALSE(t.has(9999));
    EXPECT_EQ(t.rule(cmdOpenFile), R::whenIdle);
    EXPECT_EQ(t.rule(cmdRemoveChildIcons), R::always);
    // An id not in the table reads as always enabled.
    EXPECT_EQ(t.rule(9999), R::always);

    // A handler that sends another command to the same window runs it before it returns.
    ran.clear();
    // The nested run happens inside this handler, so cmdOpenFile is logged after cmdDeleteKey, and
    // the outer run returns the inner result.
    t.add(cmdDeleteKey, R::always, [&] {
        ran.push_back(cmdDeleteKey);
        return t.run(cmdOpenFile);
    });
    EXPECT_TRUE(t.run(cmdDeleteKey));
    EXPECT_EQ(ran, (std::vector<unsigned long>{cmdDeleteKey, cmdOpenFile}));
}

TEST(QKCommandTable, AnIdTwiceIsRefusedByName) {
    QKCommandTable t;
    t.add(cmdFind, R::always, [] { return true; });
    try {
        t.add(cmdFind, R::whenIdle);
        FAIL() << "no error";
    } catch (const std::logic_error& e) {
        // The message names the id by its number.
        EXPECT_STREQ(e.what(), "command 4123 is in the table twice");
    }
    EXPECT_EQ(t.rule(cmdFind), R::always); // the first entry stays
    EXPECT_TRUE(t.run(cmdFind));
}

TEST(QKCommandTable, AsksEveryRuleForItsItem) {
    QKCommandTable t;
    t.add(cmdSaveAndRun, R::whenIdleWithSockets, [] { return true; })
        .add(cmdHostCommunications, R::withSockets, [] { return true; })
        .add(cmdToKoralt, R::inTarqView, [] { return false; })
        .add(cmdToTarqView, R::inKoralt, [] { return false; })
        .add(menuPersonality, R::whenIdle)
        .add(cmdSaveAndCollect, R::always, [] { return true; });
    // Only the worker is set. The expected answers show that a default state has sockets and is in
    // KORALT.
    QKCommandState s;
    s.workerRunning = true;
    std::vector<std::pair<unsigned long, bool>> told;
    t.applyEnabling(s, [&](unsigned long id, bool on) { told.emplace_back(id, on); });
    // The expected order differs from the order of add, so this also pins the order in which
    // applyEnabling reports items.
    EXPECT_EQ(told, (std::vector<std::pair<unsigned long, bool>>{
                        {cmdHostCommunications, true},
                        {cmdToKoralt, false},
                        {cmdToTarqView, true},
                        {cmdSaveAndRun, false},
                        {cmdSaveAndCollect, true},
                        {menuPersonality, false},
                    }));
}

} // namespace
