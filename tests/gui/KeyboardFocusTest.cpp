// Where the keyboard goes as the operator works: a window opened by its key takes the
// typing in its first field at once, a field that opens with a remembered value has it
// selected so that typing replaces it, and a closed file dialog leaves the keys to the
// window it was opened from.
#include "MainWindowFixture.h"

#include "gui/QKFindDialog.h"
#include "gui/QKSettings.h"
#include "gui/core/QKSettingsProfile.h"
#include "host/QKHostFileDialogs.h"
#include "model/core/QKCardTables.h"
#include "model/core/QKIds.h"
#include "support/Operator.h"
#include "tarq/QKLocateDialog.h"
#include "tarq/QKQueryWindow.h"
#include "tessel/qt/TsApplication.h"
#include "tessel/qt/TsFormParts.h"
#include "tessel/testing/TsOperatorInput.h"

#include <functional>

namespace {

class KeyboardFocus : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        window->show();
        fillBuiltTrees();
    }
    // Nothing the operator typed reached the trees: their selections are as they were.
    std::vector<TsCnrObj*> treeSelections() {
        std::vector<TsCnrObj*> all;
        for (TsCnrCtl* t : {window->resourceTree(), window->resourceBuildTree(),
                            window->viewBuildTree(), window->tarqTree()})
            for (TsCnrObj* o : t->selectedObjects())
                all.push_back(o);
        return all;
    }
};

// The search windows by their keys, each with a remembered value in its first field.
struct KeyedWindow {
    const char* key;
    std::function<TsComboBox*(QKMainWindow&)> firstField;
};

TEST_F(KeyboardFocus, SearchWindowsTakeTheTypingInTheirFirstFieldReplacingWhatItHeld) {
    histories().find[0] = "older";
    histories().locate[0] = "RTR-OLD";
    histories().query[qcObjectName][0] = "OLD*";
    const KeyedWindow windows[] = {
        {"Ctrl+F",
         [](QKMainWindow& w) {
             auto* d = dynamic_cast<QKFindDialog*>(w.openWindows().get(QKOpenWindow::find));
             return d ? &d->findBox() : nullptr;
         }},
        {"Ctrl+L",
         [](QKMainWindow& w) {
             auto* d = dynamic_cast<QKLocateDialog*>(w.openWindows().get(QKOpenWindow::locate));
             return d ? &d->nameBox() : nullptr;
         }},
        {"Ctrl+Q",
         [](QKMainWindow& w) {
             auto* d = dynamic_cast<QKQueryWindow*>(w.openWindows().get(QKOpenWindow::query));
             return d ? &d->criterion(qcObjectName) : nullptr;
         }},
    };
    for (const KeyedWindow& k : windows) {
        SCOPED_TRACE(k.key);
        ASSERT_TRUE(tsActivate(*window));
        const auto before = treeSelections();
        ASSERT_TRUE(tsPressKey(k.key));
        TsComboBox* field = k.firstField(*window);
        ASSERT_NE(field, nullptr);
        EXPECT_FALSE(field->text().isEmpty()) << "opens with its remembered value";
        // On a real display the new window gets the keyboard when the server says so.
        ASSERT_TRUE(TsApplication::waitUntil([&] { return tsFocusWindow() == field; }, 10000))
            << "the first field never got the keyboard";
        tsTypeText("R1");
        EXPECT_EQ(field->text(), "R1");
        EXPECT_EQ(treeSelections(), before) << "the typing went to a tree";
    }
}

TEST_F(KeyboardFocus, OpenFromHostReplacesTheRememberedNameWhenTyping) {
    window->settings().set(&QKSettings::loadDataset, "OPER.KORALT.VIEWS");
    window->settings().set(&QKSettings::useLoadDD, false);
    TsString typed;
    ASSERT_TRUE(Operator::act([&] {
        Operator::choose(window->menuBar(), cmdOpenFromHost);
        auto* d = Operator::waitForFrame<QKHostFileDialog>(frameOpenFromHost);
        ASSERT_NE(d, nullptr);
        // The keyboard goes to the name field.
        EXPECT_TRUE(Operator::waitFor(
            [&] { return tsOnGui([] { return tsFocusWindow(); }) == &d->dataset(); }));
        TsThread::gui()->post([] { tsTypeText("KORALT.HANDMADE"); });
        EXPECT_TRUE(Operator::waitFor([&] { return d->dataset().text() != "OPER.KORALT.VIEWS"; }));
        typed = d->dataset().text();
        static_cast<TsPushButton&>(d->control(QKHostFileDialog::cancelId)).click();
        EXPECT_TRUE(Operator::waitUntilClosed(frameOpenFromHost));
    }));
    EXPECT_EQ(typed, "KORALT.HANDMADE");
}

// The Save as dialog of the platform, closed with Esc: the main window has the keyboard
// again, and its next shortcut opens Find.
TEST_F(KeyboardFocus, TheNextShortcutWorksAfterTheSaveAsDialogCloses) {
    FileDialogScript::stopScripting();
    ASSERT_TRUE(tsActivate(*window));
    ASSERT_TRUE(Operator::act([&] {
        Operator::press(window.get(), "Ctrl+A");
        ASSERT_TRUE(Operator::waitFor([] { return tsModalOpen(); }));
        TsThread::gui()->post([] { tsPressKey("Esc"); });
        // The save has ended, Find is on offer again, and the keyboard is back in the window.
        ASSERT_TRUE(Operator::waitFor(
            [&] {
                return !tsModalOpen() && window->menuBar()->isItemEnabled(cmdFind) &&
                       tsOnGui([] { return tsFocusWindow() != nullptr; });
            },
            3000));
        TsThread::gui()->post([] { tsPressKey("Ctrl+F"); });
        EXPECT_TRUE(Operator::waitFor(
            [&] { return window->openWindows().get(QKOpenWindow::find) != nullptr; }, 3000));
    }));
}

} // namespace
