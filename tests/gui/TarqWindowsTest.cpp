// The TARQ Query window and Locate dialog as the main window opens them (Ctrl+Q, Ctrl+L):
// what they show, and the searches they refuse before anything goes to the host.
#include "MainWindowFixture.h"

#include "gui/QKSettings.h"
#include "gui/core/QKSettingsProfile.h"
#include "model/core/QKCardTables.h"
#include "model/core/QKIds.h"
#include "tarq/QKLocateDialog.h"
#include "tarq/QKQueryWindow.h"
#include "tessel/qt/TsFormParts.h"
#include "tessel/testing/TsDialogScripts.h"
#include "tessel/testing/TsOperatorInput.h"

namespace {

// The card tables are created again in SetUp and in TearDown, so each test runs on fresh tables
// and leaves fresh ones behind. The main window is shown, so the key presses reach it.
class TarqWindowsTest : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        createCardTables();
        window->show();
    }
    void TearDown() override {
        createCardTables();
        MainWindowFixture::TearDown();
    }
    // Ctrl+Q goes to the main window, and the window is then fetched from the query slot of the
    // open windows. dynamic_cast yields null when the slot is empty, which the tests assert
    // against.
    QKQueryWindow* openQuery() {
        tsPressKey(*window, "Ctrl+Q");
        return dynamic_cast<QKQueryWindow*>(window->openWindows().get(QKOpenWindow::query));
    }
    QKLocateDialog* openLocate() {
        tsPressKey(*window, "Ctrl+L");
        return dynamic_cast<QKLocateDialog*>(window->openWindows().get(QKOpenWindow::locate));
    }
    // Copies every entry of every query criterion's history, so a test can compare before and
    // after.
    void snapshotHistory(TsString (&out)[kQueryCriteria][kQueryHistorySize]) {
        for (int k = 0; k < kQueryCriteria; ++k)
            for (int i = 0; i < kQueryHistorySize; ++i)
                out[k][i] = histories().query[k][i];
    }
};

TEST_F(TarqWindowsTest, QueryWindowShowsHistoriesClassesAndOperators) {
    // Router is added twice, so its class entry appears twice in the class-name list.
    for (const char* cls : {"Router", "Area", "Router", "Link"}) {
        auto* c = static_cast<QKControlCard*>(window->tarqTree()->addObject(card(cls)));
        addTarqClassCard(cls, window->tarqTree(), c, TsCnrObjRef(c));
    }
    histories().query[qcClassName][0] = "Rtr*";
    histories().query[qcClassName][1] = "";
    histories().query[qcClassName][2] = "Area";
    histories().query[qcValue][3] = "old value";
    histories().queryConj[0] = "<>";
    histories().queryConj[1] = "";
    QKQueryWindow* w = openQuery();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->text(), "TARQ Query");
    // History Rtr*, empty, Area gives Rtr* and Area. The class entries Area, Link, Router, Router
    // follow in sorted order, and the Area from the history is not merged with the class Area.
    EXPECT_EQ(w->criterion(qcClassName).items(),
              (std::vector<TsString>{"Rtr*", "Area", "Area", "Link", "Router", "Router"}))
        << "history first (empty entries skipped), then every class entry in order";
    EXPECT_EQ(w->criterion(qcClassName).text(), "Rtr*");
    // Entry 0 of the value history is empty, so the field starts blank, while entry 3 still fills
    // the list.
    EXPECT_EQ(w->criterion(qcValue).text(), "") << "entry 0 is empty";
    EXPECT_EQ(w->criterion(qcValue).items(), (std::vector<TsString>{"old value"}));
    EXPECT_EQ(w->firstOperator().text(), "<>");
    // The second operator's history entry is empty, so the first choice, "=", is shown.
    EXPECT_EQ(w->secondOperator().text(), "=");
    EXPECT_EQ(w->firstOperator().choices(),
              (std::vector<TsString>{"=", "<", ">", "<>", "<=", ">="}));
    EXPECT_TRUE(w->findFirstButton().isDefault());
    EXPECT_FALSE(w->findFirstButton().takesFocusOnClick());
    EXPECT_FALSE(w->findNextButton().isEnabled());
    EXPECT_TRUE(
        TsApplication::waitUntil([&] { return w->criterion(qcObjectName).hasFocus(); }, 2000));
    // Ctrl+Q and the Query menu command both return the one open window instead of making another.
    EXPECT_EQ(openQuery(), w) << "Ctrl+Q again comes back to the one window";
    EXPECT_TRUE(window->menuBar()->selectItem(cmdQuery));
    EXPECT_EQ(window->openWindows().get(QKOpenWindow::query), w);

    // Clear empties each criterion and sets the first operator back to "=", but it leaves the
    // stored histories alone.
    w->clearButton().click();
    for (std::size_t k = 0; k < kQueryCriteriaCount; ++k)
        EXPECT_EQ(w->criterion(k).text(), "") << k;
    EXPECT_EQ(w->firstOperator().text(), "=");
    EXPECT_EQ(histories().query[qcClassName][0], "Rtr*") << "Clear leaves the histories";

    // Escape closes the window and frees its open-window slot.
    tsPressKey(*w, "Esc");
    EXPECT_EQ(window->openWindows().get(QKOpenWindow::query), nullptr);
}

TEST_F(TarqWindowsTest, QueryRefusedWithoutACriterionOrWithADoubleQuote) {
    struct Case {
        std::size_t criterion;
        const char* value;
        const char* message;
        TsMessageBox::Icon icon;
    };
    // A value or a connected value on its own counts as no criterion. An object name with a double
    // quote is refused with its own message.
    const Case cases[] = {
        {qcValue, "5", "You must specify a query criteria.", TsMessageBox::warningIcon},
        {qcConnectedValue, "5", "You must specify a query criteria.", TsMessageBox::warningIcon},
        {qcObjectName, "rtr\"01",
         "The object name holds a double quote (\"), which a TARQ query cannot carry. Remove it "
         "and search again.",
         TsMessageBox::warningIcon},
    };
    QKQueryWindow* w = openQuery();
    ASSERT_NE(w, nullptr);
    TsString before[kQueryCriteria][kQueryHistorySize];
    snapshotHistory(before);
    for (const Case& c : cases) {
        w->clearButton().click();
        w->criterion(c.criterion).setText(c.value);
        // The script is stopped and restarted with no answers for each case, so shown() holds only
        // the box from this case.
        TsMessageBoxScript::stop();
        TsMessageBoxScript::answers({});
        w->criterion(c.criterion).setFocus();
        // Enter in a criterion field triggers Find first, because it is the default button.
        tsPressKey(w->criterion(c.criterion), "Enter"); // Find first is the default button
        auto boxes = TsMessageBoxScript::shown();
        ASSERT_EQ(boxes.size(), 1u) << c.value;
        EXPECT_EQ(boxes[0].text, c.message);
        EXPECT_EQ(boxes[0].title, "TARQ Query");
        EXPECT_EQ(boxes[0].icon, c.icon);
        EXPECT_TRUE(w->findFirstButton().isEnabled()) << "nothing was started";
        EXPECT_TRUE(w->findFirstButton().isDefault());
        EXPECT_FALSE(w->hasPendingList());
    }
    // A second snapshot is compared with the first; the refused queries must have left every
    // history entry as it was.
    TsString after[kQueryCriteria][kQueryHistorySize];
    snapshotHistory(after);
    for (int k = 0; k < kQueryCriteria; ++k)
        for (int i = 0; i < kQueryHistorySize; ++i)
            EXPECT_EQ(after[k][i], before[k][i]) << "a refused query records nothing";
}

TEST_F(TarqWindowsTest, LocateDialogShowsItsFieldsAndHistory) {
    histories().locate[0] = "RTR01";
    histories().locate[1] = "";
    histories().locate[2] = "rtr02";
    QKLocateDialog* d = openLocate();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->text(), "TARQ Locate");
    // The field box lists four field names followed by two empty items.
    EXPECT_EQ(d->fieldBox().items(),
              (std::vector<TsString>{"DisplayResourceName", "ExceptionViewList", "LocateName",
                                     "iPAddress", "", ""}));
    EXPECT_EQ(d->fieldBox().text(), "DisplayResourceName");
    // The empty history entry is skipped, so only RTR01 and rtr02 are offered, with RTR01
    // selected.
    EXPECT_EQ(d->nameBox().items(), (std::vector<TsString>{"RTR01", "rtr02"}));
    EXPECT_EQ(d->nameBox().text(), "RTR01");
    EXPECT_TRUE(TsApplication::waitUntil([&] { return d->nameBox().hasFocus(); }, 2000));
    EXPECT_TRUE(d->findFirstButton().isDefault());
    EXPECT_FALSE(d->findNextButton().isEnabled());
    EXPECT_EQ(openLocate(), d);

    // An empty name: nothing happens, but the name searched is emptied.
    window->openWindows().locateMemory().name = window->openWindows().locateMemory().nameTyped =
        "x";
    d->nameBox().setText("");
    d->findFirstButton().click();
    EXPECT_EQ(window->openWindows().locateMemory().name, "");
    EXPECT_EQ(window->openWindows().locateMemory().nameTyped, "");
    EXPECT_TRUE(d->findFirstButton().isEnabled());
    EXPECT_TRUE(TsMessageBoxScript::shown().empty());
    EXPECT_EQ(histories().locate[0], "RTR01");

    // Cancel closes the dialog and frees its open-window slot.
    d->cancelButton().click();
    EXPECT_EQ(window->openWindows().get(QKOpenWindow::locate), nullptr);
}

} // namespace
