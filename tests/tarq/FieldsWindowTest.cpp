// The fields window and its Find dialog, built from a report on a thread of their own,
// with a scripted controller and main window.
#include "host/QKHostSite.h"
#include "model/QKControlCard.h"
#include "model/core/QKIds.h"
#include "model/core/QKTextIds.h"
#include "support/FakeFieldsMainSite.h"
#include "tarq/QKFieldFindDialog.h"
#include "tarq/QKFieldsWindow.h"
#include "tarq/QKFieldsWindowController.h"
#include "tessel/core/TsStringTable.h"
#include "tessel/qt/TsApplication.h"
#include "tessel/qt/TsFitToText.h"
#include "tessel/qt/TsGridScroll.h"
#include "tessel/qt/TsMenu.h"
#include "tessel/qt/TsMessageBox.h"
#include "tessel/testing/TsDialogScripts.h"
#include "tessel/testing/TsOperatorInput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <mutex>

namespace {

// Closes the report's header block; report() ends every line with "\r ", this one included.
const std::string separator =
    "-   -   -   -   -   -   -   -   -   -   -   -   -   -   -   -   -   -   -   -\r ";

// Wraps the field lines between the header line plus separator and the closing line, in the form
// the window thread parses from a TARQView reply.
std::string report(const std::vector<std::string>& lines) {
    std::string out = "MRQV68001I 0 0 TARQView display of object RTR\r " + separator;
    for (const auto& l : lines)
        out += l + "\r ";
    return out + "MRQV68003I TARQView display ended.";
}

// Each field is a "Name (TYPE)" line, then indented value lines, then a blank line. Peers lists
// ZED before ALPHA so that sorting shows. Hubs is a link list with no items.
const std::vector<std::string> routerReport = {"MyID (OBJECTID)",
                                               "   (OBJECTID) 0000000000000001",
                                               "   'RTR'",
                                               "   (CLASSID) 000101 'LtRouter'",
                                               "",
                                               "Community (BERVAR)",
                                               "   0406",
                                               "",
                                               "Anon (ANONYMOUSVAR)",
                                               "   a",
                                               "",
                                               "Notes (INDEXLIST)",
                                               "   Rack 4",
                                               "   Row B",
                                               "",
                                               "SnmpPort (INTEGER)",
                                               "   161",
                                               "",
                                               "MyName (OBJECTNAME)",
                                               "   'RTR'",
                                               "",
                                               "Peers (OBJECTLINKLIST)",
                                               "   (OBJECTID) 0000000000000003",
                                               "   'ZED'",
                                               "   (CLASSID) 000101 'LtRouter'",
                                               "   (FIELDID) 'Peers'",
                                               "   (OBJECTID) 0000000000000002",
                                               "   'ALPHA'",
                                               "   (CLASSID) 000101 'LtRouter'",
                                               "   (FIELDID) 'Peers'",
                                               "",
                                               "Hubs (OBJECTLINKLIST)",
                                               ""};

// The controller's side: a target on the job thread that records the window's commands.
struct FakeController : TsEventTarget, TsHandler {
    // Registers as the handler of its own events. The object lives on the controller thread, so
    // events posted to it are dispatched there.
    FakeController() { handleEventsFor(this); }
    ~FakeController() override { retire(); }
    // Only commands are recorded. The mutex is needed because seen() is called from the test
    // thread while the controller thread appends.
    bool dispatchHandlerEvent(TsEvent& e) override {
        if (e.kind != TsEvent::Command)
            return false;
        std::lock_guard lock(mutex);
        commands.push_back(e.id);
        return true;
    }
    std::vector<unsigned long> seen() {
        std::lock_guard lock(mutex);
        return commands;
    }
    std::mutex mutex;
    std::vector<unsigned long> commands;
};

class FieldsWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        TsApplication::ensure();
        // The card the report belongs to: its id and class come back in each field update that
        // Send builds.
        card.setIconText("RTR");
        card.setObjectName("RTR");
        card.setObjectId("0000000000000001");
        card.setTarqClass("LtRouter");
        std::promise<TsTargetHandle> ready;
        // The controller lives on the stack of this thread until stopController is set. SetUp
        // blocks on the promise, so the handle exists before any window is given it.
        controllerThread = TsThread::start([this, &ready] {
            FakeController c;
            ready.set_value(TsTargetHandle(&c));
            TsThread::current()->runMessageLoop([this] { return stopController.load(); });
        });
        controller = ready.get_future().get();
    }
    void TearDown() override {
        // Closing the window makes its thread send cmdCloseFields to the controller, so the window
        // thread must end before the controller stops.
        if (QKFieldsWindow* w = window())
            w->closeNow();
        // windowThread stays null in tests that never open a window.
        TsApplication::waitUntil([this] { return !windowThread || windowThread->ended(); });
        stopController = true;
        // wake makes the message loop check stopController again instead of waiting for an event.
        controllerThread->wake();
        TsApplication::waitUntil([this] { return controllerThread->ended(); });
        // Drops any scripted message-box answers, so none carry over to the next test.
        TsMessageBoxScript::stop();
    }

    // Opens a window on a thread of its own and waits until it is shown.
    QKFieldsWindow* open(const std::vector<std::string>& lines) {
        // The slot the window ends once it is shown; open() waits on that instead of polling for
        // the window itself. It returns nullptr if the window never shows.
        auto request = std::make_shared<QKFieldsRequest>();
        windowThread = TsThread::start(std::make_shared<QKFieldsWindowThread>(
            TsString(report(lines)), sObjectRecord(&card, nullptr), controller, shared, request,
            site, requests));
        // Shown, the window ends the request.
        if (!TsApplication::waitUntil([&] { return !request->wanted(); }))
            return nullptr;
        // The window thread publishes its window through shared, the same place window() reads in
        // TearDown.
        return window();
    }
    QKFieldsWindow* window() { return dynamic_cast<QKFieldsWindow*>(shared->fieldsWindow().get()); }
    // The static_cast holds because SetUp made the handle from a FakeController.
    FakeController* fake() { return static_cast<FakeController*>(controller.get()); }
    static sFieldRow* row(QKFieldsWindow* w, const char* name) {
        // A linear walk of the window's row list; an unknown name gives nullptr.
        for (sFieldRow* r = w->rows(); r; r = r->next)
            if (r->name == name)
                return r;
        return nullptr;
    }
    // What the operator's typing does to a value control.
    static void edit(sFieldRow* r, const char* text) {
        // setText alone is not taken as an edit, so the changed flag is set as the operator's
        // typing would set it. That makes Send include the row.
        r->valueControl->setText(text);
        if (auto* e = dynamic_cast<TsEntryField*>(r->valueControl))
            e->setChanged(true);
        if (auto* m = dynamic_cast<TsMultiLineEdit*>(r->valueControl))
            m->setChanged(true);
    }

    FakeFieldsMainSite site;
    // Where the window's delete requests would report.
    QKQuietHostSite requests;
    QKControlCard card;
    std::shared_ptr<QKFieldsShared> shared = std::make_shared<QKFieldsShared>();
    std::atomic<bool> stopController{false};
    std::shared_ptr<TsThread> controllerThread;
    std::shared_ptr<TsThread> windowThread;
    TsTargetHandle controller;
};

TEST_F(FieldsWindowTest, EachFieldGetsTheControlOfItsType) {
    QKFieldsWindow* w = open(routerReport);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    // The title is the card's icon text followed by " - TARQ Fields".
    EXPECT_EQ(w->text(), "RTR - TARQ Fields");
    struct Case {
        const char* name;
        const char* kind; // the value control's class
        bool readOnly;
        TsColor background;
    } cases[] = {
        {"Anon", "entry", false, TsColor::white()},
        {"Community", "entry", false, TsColor::white()},
        {"MyID", "mle", true, TsColor::paleGray()},
        {"MyName", "entry", true, TsColor::paleGray()},
        {"Notes", "mle", false, TsColor::white()},
        {"Peers", "cnr", true, TsColor::white()},
        {"SnmpPort", "entry", false, TsColor::white()},
        {"Hubs", "entry", true, TsColor::paleGray()},
    };
    for (const auto& c : cases) {
        sFieldRow* r = row(w, c.name);
        ASSERT_NE(r, nullptr) << c.name;
        EXPECT_EQ(r->labelControl->text(), c.name);
        EXPECT_EQ(r->labelControl->backgroundColor(), TsColor::paleGray());
        EXPECT_EQ(r->valueControl->backgroundColor(), c.background) << c.name;
        if (std::string(c.kind) == "entry") {
            auto* e = dynamic_cast<TsEntryField*>(r->valueControl);
            ASSERT_NE(e, nullptr) << c.name;
            EXPECT_EQ(e->isReadOnly(), c.readOnly) << c.name;
        } else if (std::string(c.kind) == "mle") {
            auto* m = dynamic_cast<TsMultiLineEdit*>(r->valueControl);
            ASSERT_NE(m, nullptr) << c.name;
            EXPECT_EQ(m->isReadOnly(), c.readOnly) << c.name;
        } else {
            ASSERT_NE(dynamic_cast<TsCnrCtl*>(r->valueControl), nullptr) << c.name;
        }
    }
    // The BERVAR and ANONYMOUSVAR entries are given limits that differ.
    EXPECT_EQ(dynamic_cast<TsEntryField*>(row(w, "Community")->valueControl)->limit(), 32768u);
    EXPECT_EQ(dynamic_cast<TsEntryField*>(row(w, "Anon")->valueControl)->limit(), 32767u);
    EXPECT_EQ(row(w, "MyName")->valueControl->text(), "RTR");
    // Items sorted by their text, the first one selected.
    auto* peers = dynamic_cast<TsCnrCtl*>(row(w, "Peers")->valueControl);
    auto items = peers->childrenOf(nullptr);
    // The report lists ZED first, yet ALPHA comes first, so the items are sorted by text.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->iconText(), "ALPHA");
    EXPECT_EQ(peers->selectedObjects(), std::vector<TsCnrObj*>{items[0]});
    auto* alpha = static_cast<QKControlCard*>(items[0]);
    EXPECT_EQ(alpha->objectId(), "0000000000000002");
    EXPECT_EQ(alpha->fieldId(), "Peers");
    // Each item is a card carrying the linked object's id and the (FIELDID) it was listed under.
    EXPECT_EQ(alpha->objType(), (sObjType{objTarqObject, objSubtypeTarqObject}));
    // Grid rows: names in byte order, two-row controls taking an extra row.
    std::vector<std::pair<std::string, int>> gridRows;
    for (sFieldRow* r = w->rows(); r; r = r->next)
        gridRows.emplace_back(r->name.str(), r->gridRow);
    // Rows start at 2 and each field takes two grid rows, three after a two-row control. For
    // example, Anon 2 leads to Community 4, but MyID 8 leads to MyName 11, Notes 13 to Peers 16,
    // and Peers 16 to SnmpPort 19.
    EXPECT_EQ(gridRows, (std::vector<std::pair<std::string, int>>{{"Anon", 2},
                                                                  {"Community", 4},
                                                                  {"Hubs", 6},
                                                                  {"MyID", 8},
                                                                  {"MyName", 11},
                                                                  {"Notes", 13},
                                                                  {"Peers", 16},
                                                                  {"SnmpPort", 19}}));
}

// Every field's name shows whole in its label, the long ones too, so the operator reads
// "DisplayResourceName" and not its tail.
TEST_F(FieldsWindowTest, LabelsShowTheWholeFieldName) {
    // Three CHARVAR fields, one with a long name, which the fitted labels must show whole.
    QKFieldsWindow* w =
        open({"DisplayResourceName (CHARVAR)", "   RTR-CHI-01", "", "ExceptionViewList (CHARVAR)",
              "   EASTVIEW", "", "Ip (CHARVAR)", "   10.3.0.1", ""});
    ASSERT_NE(w, nullptr);
    int rows = 0;
    for (sFieldRow* r = w->rows(); r; r = r->next, ++rows) {
        auto* label = dynamic_cast<TsEntryField*>(r->labelControl);
        ASSERT_NE(label, nullptr) << r->name.str();
        EXPECT_TRUE(tsTextWhollyShown(*label)) << r->name.str();
    }
    EXPECT_EQ(rows, 3);
}

TEST_F(FieldsWindowTest, ACancelledRequestNeverShowsTheWindow) {
    auto slot = std::make_shared<QKFieldsRequest>();
    // Cancelled before the thread starts: the thread ends without showing a window and only tells
    // the controller to close.
    slot->cancel();
    windowThread = TsThread::start(std::make_shared<QKFieldsWindowThread>(
        TsString(report(routerReport)), sObjectRecord(&card, nullptr), controller, shared, slot,
        site, requests));
    ASSERT_TRUE(TsApplication::waitUntil([&] { return windowThread->ended(); }));
    EXPECT_EQ(fake()->seen(), std::vector<unsigned long>{cmdCloseFields});
    EXPECT_EQ(window(), nullptr);
}

TEST_F(FieldsWindowTest, SendHandsTheChangesToTheController) {
    QKFieldsWindow* w = open(routerReport);
    ASSERT_NE(w, nullptr);
    // With nothing edited, Send shows textNothingChanged and posts nothing. The script answers the
    // box with OK.
    TsMessageBoxScript::answers({TsMessageBox::ok});
    w->sendButton().click();
    ASSERT_EQ(TsMessageBoxScript::shown().size(), 1u);
    EXPECT_EQ(TsMessageBoxScript::shown()[0].text, TsStringTable::get(textNothingChanged));
    EXPECT_TRUE(fake()->seen().empty());

    edit(row(w, "SnmpPort"), "1161");
    edit(row(w, "Notes"), "Rack 5\nRow C");
    w->sendButton().click();
    // The command reaches the controller on its own thread, so the test waits for it rather than
    // reading seen() at once.
    ASSERT_TRUE(TsApplication::waitUntil([&] { return !fake()->seen().empty(); }));
    EXPECT_EQ(fake()->seen(), std::vector<unsigned long>{cmdSendFields});
    EXPECT_TRUE(shared->send.sendRunning());

    // Pressed again while the send runs: textUpdateRunning, and the list in hand stays as it is.
    w->sendButton().click();
    // The second press shows textUpdateRunning and posts no second cmdSendFields.
    ASSERT_EQ(TsMessageBoxScript::shown().size(), 2u);
    EXPECT_EQ(TsMessageBoxScript::shown()[1].text, TsStringTable::get(textUpdateRunning));
    // The list is in field-name order, Notes before SnmpPort. The two Notes lines come back joined
    // by a space, each update carrying the field's type keyword, object id and class. The test
    // owns the list and frees it; endSend ends the running send so the next press can start one.
    auto [list, count] = shared->send.takeList();
    ASSERT_EQ(count, 2);
    EXPECT_EQ(list->fieldName, "Notes");
    EXPECT_EQ(list->value, "Rack 5 Row C");
    EXPECT_EQ(list->typeKeyword, "INDEXLIST");
    EXPECT_EQ(list->objectId, "0000000000000001");
    EXPECT_EQ(list->className, "LtRouter");
    EXPECT_EQ(list->next->fieldName, "SnmpPort");
    EXPECT_EQ(list->next->value, "1161");
    freeFieldUpdates(list);
    shared->send.endSend();

    // The changes stay marked: a later send includes them again.
    w->sendButton().click();
    // The edits are still marked, so the same two updates are sent again.
    ASSERT_TRUE(TsApplication::waitUntil([&] { return fake()->seen().size() == 2; }));
    QKFieldUpdateList again = shared->send.takeList();
    EXPECT_EQ(again.count, 2);
    freeFieldUpdates(again.list);
    shared->send.endSend();

    w->closeButton().click();
    // Close reaches the controller as the third command.
    ASSERT_TRUE(TsApplication::waitUntil([&] { return fake()->seen().size() == 3; }));
    EXPECT_EQ(fake()->seen().back(), cmdCloseFields);
}

// The menu bar's one item reads "Find", without the key beside it that a menu bar would
// show as part of its text; Ctrl+F opens the Find dialog all the same.
TEST_F(FieldsWindowTest, MenuBarFindAndItsKey) {
    QKFieldsWindow* w = open(routerReport);
    ASSERT_NE(w, nullptr);
    // The & marks the item's mnemonic letter.
    EXPECT_EQ(w->menuBar()->itemText(cmdFindField), "&Find");
    ASSERT_TRUE(tsPressKey(*w, "Ctrl+F"));
    EXPECT_TRUE(TsApplication::waitUntil([&] { return w->lastFindDialog() != nullptr; }));
}

TEST_F(FieldsWindowTest, FindHighlightsHitsAndScrollsToTheirRows) {
    std::vector<std::string> lines;
    // 40 integer fields push the link list Z, which sorts after every F name, below the visible
    // part of the grid.
    for (int i = 0; i < 40; ++i) {
        lines.push_back("F" + std::to_string(100 + i) + " (INTEGER)");
        lines.push_back("   " + std::to_string(i));
        lines.push_back("");
    }
    lines.push_back("Z (OBJECTLINKLIST)");
    for (const char* n : {"'RTR-A'", "'HUB-B'", "'RTR-C'"}) {
        lines.push_back("   (OBJECTID) 1");
        lines.push_back(std::string("   ") + n);
        lines.push_back("   (CLASSID) 1 'C'");
        lines.push_back("   (FIELDID) 'Z'");
    }
    lines.push_back("");
    QKFieldsWindow* w = open(lines);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(tsPressKey(*w, "Ctrl+F"));
    ASSERT_TRUE(TsApplication::waitUntil([&] { return w->lastFindDialog() != nullptr; }));
    QKFieldFindDialog* find = w->lastFindDialog();
    // Find next stays disabled until Find first has found something.
    EXPECT_TRUE(find->findFirstButton().isDefault());
    EXPECT_FALSE(find->findNextButton().isEnabled());

    // The item container of the last row: each matching item in turn.
    find->searchText().setText("rtr");
    find->findFirstButton().click();
    sFieldRow* z = row(w, "Z");
    auto* cnr = dynamic_cast<TsCnrCtl*>(z->valueControl);
    auto items = cnr->childrenOf(nullptr);
    // The search ignores case, so "rtr" matches RTR-A. The items sort as HUB-B, RTR-A, RTR-C, so
    // the first hit is items[1].
    EXPECT_EQ(cnr->selectedObjects(), std::vector<TsCnrObj*>{items[1]}); // HUB-B sorts first
    EXPECT_EQ(items[1]->iconText(), "RTR-A");
    // The control holding a hit is highlighted in cyan.
    EXPECT_EQ(cnr->backgroundColor(), (TsColor{0, 255, 255}));
    EXPECT_TRUE(find->findNextButton().isEnabled());
    // The site's history takes each searched text, the newest at index 0.
    EXPECT_EQ(site.history[0], "rtr");
    // Scrolling is asynchronous: the grid moves down until Z's row is in view.
    ASSERT_TRUE(TsApplication::waitUntil([&] { return tsScrollPosition(w->viewPort()) > 0; }));
    find->findNextButton().click();
    EXPECT_EQ(cnr->selectedObjects(), std::vector<TsCnrObj*>{items[2]});

    // Nothing more: textNoMoreOccurrences, Find next disabled, the highlight gone.
    TsMessageBoxScript::answers({TsMessageBox::ok});
    // RTR-C was the last match, so this press finds nothing.
    find->findNextButton().click();
    ASSERT_EQ(TsMessageBoxScript::shown().size(), 1u);
    EXPECT_EQ(TsMessageBoxScript::shown()[0].text, "No (more) occurrences of \"rtr\".");
    EXPECT_FALSE(find->findNextButton().isEnabled());
    EXPECT_EQ(cnr->backgroundColor(), TsColor::white());

    // Case-sensitive: the lower-case text no longer matches; the first field's row scrolls
    // the grid to its top.
    find->caseSensitive().select(true);
    find->searchText().setText("F100");
    find->findFirstButton().click();
    EXPECT_TRUE(site.caseSensitive);
    EXPECT_EQ(row(w, "F100")->labelControl->backgroundColor(), (TsColor{0, 255, 255}));
    ASSERT_TRUE(TsApplication::waitUntil([&] { return tsScrollPosition(w->viewPort()) == 0; }));
    EXPECT_EQ(site.history[0], "F100");
    EXPECT_EQ(site.history[1], "rtr");
}

TEST_F(FieldsWindowTest, TabReachesEveryControlInGridOrder) {
    QKFieldsWindow* w = open(routerReport);
    ASSERT_NE(w, nullptr);
    // Each field's name and value, row by row, then the buttons; then round again.
    std::vector<TsWindow*> order;
    // Expected order: each row's label then its value, in grid order, then Send, Close and Help.
    for (sFieldRow* r = w->rows(); r; r = r->next) {
        order.push_back(r->labelControl);
        order.push_back(r->valueControl);
    }
    order.insert(order.end(), {&w->sendButton(), &w->closeButton(), &w->helpButton()});
    std::vector<unsigned long> expected;
    for (TsWindow* c : order) {
        ASSERT_NE(c, nullptr);
        expected.push_back(c->id());
    }
    // The operator clicks into the first name and presses the key again and again.
    auto walk = [&](const char* key) {
        std::vector<unsigned long> seen;
        // The first press goes to the given control, as if the operator had clicked into it; later
        // presses go to whichever control has the focus. A press is made before each recorded
        // focus, so one list entry is made per control.
        EXPECT_TRUE(tsPressKey(*order.front(), key));
        for (std::size_t i = 0; i < expected.size(); ++i) {
            TsWindow* f = tsFocusWindow();
            seen.push_back(f ? f->id() : 0);
            if (i + 1 < expected.size()) {
                EXPECT_TRUE(tsPressKey(key));
            }
        }
        return seen;
    };
    // Forwards: the next control each time, and the first name again last.
    std::vector<unsigned long> forwards(expected.begin() + 1, expected.end());
    forwards.push_back(expected.front());
    EXPECT_EQ(walk("Tab"), forwards);
    // Backwards: from the first name round to the Help button, and on back to it.
    EXPECT_EQ(walk("Shift+Tab"), std::vector<unsigned long>(expected.rbegin(), expected.rend()));
}

TEST_F(FieldsWindowTest, TabScrollsTheFieldItReachesIntoView) {
    std::vector<std::string> lines;
    // 60 rows, so the last row lies below the initial view.
    for (int i = 0; i < 60; ++i) {
        lines.push_back("F" + std::to_string(100 + i) + " (INTEGER)");
        lines.push_back("   " + std::to_string(i));
        lines.push_back("");
    }
    QKFieldsWindow* w = open(lines);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(tsScrollPosition(w->viewPort()), 0);
    // Shift+Tab from the first name goes round, past the buttons, to the last value.
    ASSERT_TRUE(tsPressKey(*w->rows()->labelControl, "Shift+Tab"));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(tsPressKey("Shift+Tab"));
    sFieldRow* last = row(w, "F159");
    ASSERT_NE(tsFocusWindow(), nullptr);
    ASSERT_EQ(tsFocusWindow()->id(), last->valueControl->id());
    EXPECT_TRUE(TsApplication::waitUntil([&] { return tsScrollPosition(w->viewPort()) > 0; }))
        << "the last row lies below what the window shows";
}

TEST_F(FieldsWindowTest, TabGoesThroughEveryValueToTheButtons) {
    QKFieldsWindow* w = open(routerReport);
    ASSERT_NE(w, nullptr);
    sFieldRow* notes = row(w, "Notes");
    ASSERT_NE(dynamic_cast<TsMultiLineEdit*>(notes->valueControl), nullptr);
    const TsString notesText = notes->valueControl->text();

    // The operator clicks into the first value and tabs on, past the multi-line Notes
    // (which is editable), to the buttons.
    ASSERT_TRUE(tsPressKey(*row(w, "Anon")->valueControl, "Tab"));
    std::vector<unsigned long> visited;
    // Bounded at 40 presses so that a Tab that never reaches Send fails instead of looping.
    for (int i = 0; i < 40; ++i) {
        TsWindow* f = tsFocusWindow();
        ASSERT_NE(f, nullptr);
        visited.push_back(f->id());
        if (f->id() == QKFieldsWindow::sendButtonId)
            break;
        ASSERT_TRUE(tsPressKey("Tab"));
    }
    auto seen = [&](unsigned long id) {
        return std::find(visited.begin(), visited.end(), id) != visited.end();
    };
    EXPECT_TRUE(seen(notes->valueControl->id()));
    EXPECT_TRUE(seen(row(w, "SnmpPort")->valueControl->id()));
    EXPECT_EQ(visited.back(), QKFieldsWindow::sendButtonId);
    // The multi-line Notes is editable, but Tab moves the focus on instead of typing into it, so
    // its text and changed flag stay as they were.
    EXPECT_EQ(notes->valueControl->text(), notesText) << "no tab typed into the value";
    EXPECT_FALSE(static_cast<TsMultiLineEdit*>(notes->valueControl)->isChanged());

    // Shift+Tab comes back the same way; Ctrl+Tab and Ctrl+Shift+Tab move on as well.
    ASSERT_TRUE(tsPressKey(*notes->valueControl, "Tab"));
    // Tab from Notes, then Shift+Tab, comes back to Notes' value.
    ASSERT_TRUE(tsPressKey("Shift+Tab"));
    ASSERT_NE(tsFocusWindow(), nullptr);
    EXPECT_EQ(tsFocusWindow()->id(), notes->valueControl->id());
    // Ctrl+Tab moves on to the next row's label, and Ctrl+Shift+Tab back to Notes' own label.
    const unsigned long after = notes->next->labelControl->id();
    const unsigned long before = notes->labelControl->id();
    for (const auto& [key, next] :
         {std::pair{"Ctrl+Tab", after}, std::pair{"Ctrl+Shift+Tab", before}}) {
        ASSERT_TRUE(tsPressKey(*notes->valueControl, key));
        ASSERT_NE(tsFocusWindow(), nullptr) << key;
        EXPECT_EQ(tsFocusWindow()->id(), next) << key;
    }
    EXPECT_EQ(notes->valueControl->text(), notesText);
}

} // namespace
