// The command table without a window: what runs for an id, and which items each rule greys
// in each state the program can be in.
#include "gui/core/QKCommandTable.h"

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
    auto recorder = [&ran](unsigned long id, bool handled) {
        return [&ran, id, handled] {
            ran.push_back(id);
            return handled;
        };
    };
    QKCommandTable t;
    t.add(4104, R::whenIdle, recorder(4104, true))
        .add(4024, R::always, recorder(4024, false))
        .add(4173, R::whenIdle);
    EXPECT_TRUE(t.run(4104));
    EXPECT_FALSE(t.run(4024)); // ran, and passed on as not handled
    EXPECT_FALSE(t.run(4173)); // a submenu: nothing to run
    EXPECT_FALSE(t.run(9999));
    EXPECT_EQ(ran, (std::vector<unsigned long>{4104, 4024}));
    EXPECT_TRUE(t.has(4173));
    EXPECT_FALSE(t.has(9999));
    EXPECT_EQ(t.rule(4104), R::whenIdle);
    EXPECT_EQ(t.rule(4024), R::always);
    EXPECT_EQ(t.rule(9999), R::always);

    // A handler that sends another command to the same window runs it before it returns.
    ran.clear();
    t.add(4005, R::always, [&] {
        ran.push_back(4005);
        return t.run(4104);
    });
    EXPECT_TRUE(t.run(4005));
    EXPECT_EQ(ran, (std::vector<unsigned long>{4005, 4104}));
}

TEST(QKCommandTable, AnIdTwiceIsRefusedByName) {
    QKCommandTable t;
    t.add(4123, R::always, [] { return true; });
    try {
        t.add(4123, R::whenIdle);
        FAIL() << "no error";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "command 4123 is in the table twice");
    }
    EXPECT_EQ(t.rule(4123), R::always); // the first entry stays
    EXPECT_TRUE(t.run(4123));
}

TEST(QKCommandTable, AsksEveryRuleForItsItem) {
    QKCommandTable t;
    t.add(4161, R::whenIdleWithSockets, [] { return true; })
        .add(4146, R::withSockets, [] { return true; })
        .add(4155, R::inTarqView, [] { return false; })
        .add(4156, R::inKoralt, [] { return false; })
        .add(4173, R::whenIdle)
        .add(4162, R::always, [] { return true; });
    QKCommandState s;
    s.workerRunning = true;
    std::vector<std::pair<unsigned long, bool>> told;
    t.applyEnabling(s, [&](unsigned long id, bool on) { told.emplace_back(id, on); });
    EXPECT_EQ(told, (std::vector<std::pair<unsigned long, bool>>{
                        {4146, true},
                        {4155, false},
                        {4156, true},
                        {4161, false},
                        {4162, true},
                        {4173, false},
                    }));
}

} // namespace
