/*
 * Tests the rules behind the fields window. These are the control each field type gets, where
 * fields sit in the grid, the window size and how edited text goes out. They also cover sending
 * updates with failure and cancel handling, the state that allows one send at a time and defers a
 * close, and searching through names, values and items. Small builders make update lists and a
 * fixed set of find rows.
 */
#include "model/core/QKIds.h"
#include "tarq/core/QKFieldFindRules.h"
#include "tarq/core/QKFieldReport.h"
#include "tarq/core/QKFieldsRules.h"
#include "tarq/core/QKFieldsSend.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The reference types (class and object ids, links, method specs and their lists) all share kind
// 2, no editing, limit -1 and help 0. isEditableFieldType must agree with the spec's editable flag
// for every code.
TEST(FieldsRulesTest, EachTypeGetsItsControl) {
    struct Case {
        unsigned char code;
        unsigned char kind;
        bool editable;
        long limit;
        bool white;
        unsigned long help;
    } cases[] = {
        {fieldAnonymousVar, 1, true, 32767, true, helpPanelFieldAnonymousVar},
        {fieldBerVar, 1, true, 32768, true, helpPanelFieldBerVar},
        {fieldCharVar, 1, true, 32767, true, helpPanelFieldCharVar},
        {fieldClassId, 2, false, -1, true, 0},
        {fieldClassIdList, 2, false, -1, true, 0},
        {fieldFloating, 1, true, 16, true, helpPanelFieldFloating},
        {fieldIndexList, 3, true, -1, true, helpPanelFieldIndexList},
        {fieldInteger, 1, true, 16, true, helpPanelFieldInteger},
        {fieldMethodSpec, 2, false, -1, true, 0},
        {fieldObjectId, 2, false, -1, true, 0},
        {fieldObjectIdList, 2, false, -1, true, 0},
        {fieldObjectLink, 2, false, -1, true, 0},
        {fieldObjectLinkList, 2, false, -1, true, 0},
        {fieldObjectName, 1, false, 256, false, helpPanelFieldObjectName},
        {fieldShortName, 1, false, 64, false, helpPanelFieldShortName},
        {fieldSmallInt, 1, true, 16, true, helpPanelFieldSmallInt},
        {fieldReferenceWithoutItems, 1, false, -1, false, helpPanelFieldOther},
        {fieldOther, 3, false, -1, false, helpPanelFieldOther},
    };
    for (const auto& c : cases) {
        sFieldControlSpec s = fieldControlSpec(c.code);
        EXPECT_EQ(s.kind, c.kind) << int(c.code);
        EXPECT_EQ(s.editable, c.editable) << int(c.code);
        EXPECT_EQ(s.limit, c.limit) << int(c.code);
        EXPECT_EQ(s.white, c.white) << int(c.code);
        EXPECT_EQ(s.helpId, c.help) << int(c.code);
        EXPECT_EQ(isEditableFieldType(c.code), c.editable) << int(c.code);
    }
}

// Fields start at row 2 and each is followed by one spacer row, so a one-row field moves the next
// start by 2 and a two-row field by 3. Flags false, true, false, true give 2, 4, 7, 9. The
// reported spacer is the row after the last field: 11 here, 1 with no fields and 51 after 25
// one-row fields.
TEST(FieldsRulesTest, GridRowsLeaveASpacerAfterEachField) {
    int spacer = 0;
    // entry, container, entry, multi-line
    EXPECT_EQ(fieldGridRows({false, true, false, true}, &spacer), (std::vector<int>{2, 4, 7, 9}));
    EXPECT_EQ(spacer, 11); // the last field takes rows 9 and 10
    EXPECT_EQ(fieldGridRows({}, &spacer), std::vector<int>{});
    EXPECT_EQ(spacer, 1);
    std::vector<int> rows = fieldGridRows(std::vector<bool>(25, false), &spacer);
    EXPECT_EQ(rows.back(), 50);
    EXPECT_EQ(spacer, 51);
}

// In these cases the window is 5 wider and 131 higher than the grid. A grid taller than the
// desktop allows caps the height at 864 and adds 25 more width for the scroll bar. The width stops
// at 1220, the desktop's 1280 less 60.
TEST(FieldsRulesTest, WindowOpensAtItsGridsSizeWithinTheDesktop) {
    const sSize desktop{1280, 1024};
    EXPECT_EQ(fieldsWindowSize({200, 30}, {400, 500}, desktop), (sSize{405, 631}));
    // Taller than the desktop allows: cut, with room for the scroll bar.
    EXPECT_EQ(fieldsWindowSize({200, 30}, {400, 2000}, desktop), (sSize{430, 864}));
    // Very wide: cut to the desktop less 60.
    EXPECT_EQ(fieldsWindowSize({200, 30}, {3000, 2000}, desktop), (sSize{1220, 864}));
}

// A line feed, or a carriage return followed by a line feed, becomes one blank.
TEST(FieldsRulesTest, MultiLineValuesGoOutAsOneLine) {
    EXPECT_EQ(fromEditText("Rack 4\nRow B"), "Rack 4 Row B");
    EXPECT_EQ(fromEditText("a\r\nb\r\nc"), "a b c");
    EXPECT_EQ(fromEditText("one"), "one");
}

// Builds the list F1 to Fn in that order by prepending from n down to 1; n of 0 gives nullptr.
sFieldUpdate* updates(int n) {
    sFieldUpdate* head = nullptr;
    for (int i = n; i > 0; --i) {
        auto* u = new sFieldUpdate;
        u->fieldName = TsString("F") + TsString(i);
        u->next = head;
        head = u;
    }
    return head;
}

TEST(FieldsRulesTest, SendGoesOnAfterAFailureAndStopsAfterCancel) {
    std::vector<std::string> sent;
    int ticks = 0;
    // The inner sender copies failAt because the outer lambda's parameter ends when that lambda
    // returns. It reports 4 for the chosen update and 0 for the rest. The whole send returns 4,
    // every update is still sent and the tick callback runs once per update.
    auto send = [&](int failAt) {
        return [&, failAt](const sFieldUpdate& u) {
            sent.push_back(u.fieldName.str());
            return u.fieldName == TsString("F") + TsString(failAt) ? 4 : 0;
        };
    };
    EXPECT_EQ(sendFieldUpdates(
                  updates(3), send(2), [] { return false; }, [&] { ++ticks; }),
              4);
    EXPECT_EQ(sent, (std::vector<std::string>{"F1", "F2", "F3"}));
    EXPECT_EQ(ticks, 3);

    // Cancelled during the first of five: that one went, the other four are dropped.
    sent.clear();
    bool cancelled = false;
    auto cancelOnFirst = [&](const sFieldUpdate& u) {
        sent.push_back(u.fieldName.str());
        cancelled = true;
        return 0;
    };
    // Cancel is checked before each update, so only the first goes out; an empty tick callback is
    // accepted.
    EXPECT_EQ(sendFieldUpdates(updates(5), cancelOnFirst, [&] { return cancelled; }, {}), 0);
    EXPECT_EQ(sent, std::vector<std::string>{"F1"});

    // Negative codes do not count.
    EXPECT_EQ(sendFieldUpdates(
                  updates(2), [](const sFieldUpdate&) { return -1; }, [] { return false; }, {}),
              0);
}

// handOver succeeds only when idle and marks a send as running, and takeList yields the list with
// its count. A close requested during a send is deferred. endSend clears running and cancel, and
// returns true only when such a close is due.
TEST(FieldsRulesTest, HandOverOnlyWhileNoSendRunsAndCloseWaitsForTheSend) {
    QKFieldsSendState s;
    EXPECT_TRUE(s.closeOrDefer()); // idle: close at once
    sFieldUpdate* first = updates(2);
    ASSERT_TRUE(s.handOver(first, 2));
    EXPECT_TRUE(s.sendRunning());
    sFieldUpdate* second = updates(1);
    EXPECT_FALSE(s.handOver(second, 1)); // textUpdateRunning; the list stays the window's
    freeFieldUpdates(second);
    auto [taken, count] = s.takeList();
    EXPECT_EQ(taken, first);
    EXPECT_EQ(count, 2);
    s.cancel();
    EXPECT_TRUE(s.cancelRequested());
    EXPECT_FALSE(s.closeOrDefer()); // deferred until the send ends
    freeFieldUpdates(taken);
    EXPECT_TRUE(s.endSend());
    EXPECT_FALSE(s.sendRunning());
    EXPECT_FALSE(s.cancelRequested());
    EXPECT_TRUE(s.handOver(updates(1), 1)); // freed with the state
    EXPECT_FALSE(s.endSend());
}

// Row 0 has abc three times in its name and once in its value, row 1 has no value but three items,
// and row 2's value spans two lines.
std::vector<sFieldFindRow> findRows() {
    std::vector<sFieldFindRow> rows(4);
    rows[0] = {"abcabcabc", 1, "xabc", {}};
    rows[1] = {"Peers", 2, "", {"RTR-A", "HUB-B", "RTR-C"}};
    rows[2] = {"Notes", 3, "rack rtr\nrow", {}};
    rows[3] = {"Region", 1, "EAST", {}};
    return rows;
}

// Calls findNext until nothing is found and encodes each hit as its row number. The row is
// followed by n or v with the 1-based position in the name or value, or by i with the item index.
std::string walk(QKFieldFindState& s, const std::vector<sFieldFindRow>& rows, const char* pattern,
                 bool caseSensitive) {
    std::string out;
    for (;;) {
        sFieldFindHit h = s.findNext(rows, pattern, caseSensitive);
        if (!h.found)
            return out;
        out += std::to_string(h.row);
        if (h.target == sFieldFindHit::name)
            out += "n" + std::to_string(h.position);
        else if (h.target == sFieldFindHit::value)
            out += "v" + std::to_string(h.position);
        else
            out += "i" + std::to_string(h.item);
        out += ' ';
    }
}

TEST(FieldsRulesTest, FindStepsThroughNamesValuesAndItems) {
    auto rows = findRows();
    QKFieldFindState s;
    // A three-character pattern at 1, 4 and 7 of a name: three steps, none skipped; then
    // the value of that row.
    EXPECT_EQ(walk(s, rows, "abc", true), "0n1 0n4 0n7 0v2 ");
    // Past the last row nothing is found until the search restarts.
    EXPECT_FALSE(s.findNext(rows, "abc", true).found);
    s.restart();
    // Items one per step, then the next rows.
    EXPECT_EQ(walk(s, rows, "RTR", true), "1i0 1i2 ");
    s.restart();
    // Without case sensitivity, rtr also matches row 2's value at position 6, counting the letters
    // of rack and the blank before it.
    EXPECT_EQ(walk(s, rows, "rtr", false), "1i0 1i2 2v6 ");
    s.restart();
    EXPECT_EQ(walk(s, rows, "east", true), "");
    s.restart();
    EXPECT_EQ(walk(s, rows, "east", false), "3v1 ");
    s.restart();
    EXPECT_EQ(walk(s, rows, "", false), "");
}

} // namespace
