// Text spin buttons, buttons that keep the focus where it is, keys pressed on a frame, and
// entry limits that stop typing without ever cutting a text the entry was given.
#include "tessel/qt/TsApplication.h"
#include "tessel/qt/TsCanvas.h"
#include "tessel/qt/TsControls.h"
#include "tessel/qt/TsEditOps.h"
#include "tessel/qt/TsFormParts.h"
#include "tessel/qt/TsFrameWindow.h"
#include "tessel/testing/TsOperatorInput.h"

#include <gtest/gtest.h>

namespace {

struct Form : TsFrameWindow, TsCommandHandler {
    Form() : TsFrameWindow(2460, nullptr, nullptr, dialogStyle) {
        handleEventsFor(this);
        setClient(&client);
        client.addToCell(&entry, 1, 1)
            .addToCell(&spin, 2, 1)
            .addToCell(&first, 1, 2)
            .addToCell(&next, 2, 2)
            .addToCell(&field, 1, 3);
        tsAddCancelKey(*this);
    }
    ~Form() override { retire(); }
    bool command(TsEvent& e) override {
        commands.push_back(e.id);
        return true;
    }
    TsMultiCellCanvas client{1, this};
    TsComboBox entry{2, &client};
    TsTextSpinButton spin{3, &client};
    TsPushButton first{4, &client};
    TsPushButton next{5, &client};
    TsEntryField field{6, &client};
    std::vector<unsigned long> commands;
};

TEST(TsTextSpinButton, SpinsThroughItsChoicesAndCannotBeTyped) {
    TsApplication::ensure();
    Form f;
    f.spin.setChoices({"=", "<", ">", "<>"});
    EXPECT_EQ(f.spin.text(), "=");
    f.spin.spin(1);
    EXPECT_EQ(f.spin.text(), "<");
    f.spin.spin(-1);
    f.spin.spin(-1);
    EXPECT_EQ(f.spin.text(), "<>") << "wraps from the first to the last";
    f.spin.setText(">");
    EXPECT_EQ(f.spin.text(), ">");
    f.spin.setText("x");
    EXPECT_EQ(f.spin.text(), ">") << "a text that is no choice changes nothing";
    f.show();
    f.spin.setFocus();
    tsPressKey(f.spin, "A");
    EXPECT_EQ(f.spin.text(), ">");
    tsPressKey(f.spin, "Up");
    EXPECT_EQ(f.spin.text(), "<>");
}

TEST(TsFrameWindow, EnterPressesTheEnabledDefaultButtonAndEscCancels) {
    TsApplication::ensure();
    Form f;
    f.first.setDefault();
    f.first.setFocusOnClick(false);
    EXPECT_FALSE(f.first.takesFocusOnClick());
    EXPECT_TRUE(f.next.takesFocusOnClick());
    f.show();
    f.entry.setFocus();
    ASSERT_TRUE(TsApplication::waitUntil([&] { return f.entry.hasFocus(); }, 2000));
    tsPressKey(f.entry, "Enter");
    f.first.setDefault(false).disable();
    f.next.setDefault();
    tsPressKey(f.entry, "Enter");
    f.next.disable();
    tsPressKey(f.entry, "Enter"); // no enabled default button: nothing
    tsPressKey(f.entry, "Esc");
    tsPressKey(f.entry, "Escape"); // the key's long name is the same key
    EXPECT_EQ(f.commands, (std::vector<unsigned long>{4, 5, 2, 2}));
    EXPECT_TRUE(f.entry.hasFocus());
}

// A control has the focus only while it holds the keyboard: not while its frame is hidden,
// before it shows or after, though the focus goes back to it when the frame shows.
TEST(TsWindow, HasTheFocusOnlyWhileItsFrameHoldsTheKeyboard) {
    TsApplication::ensure();
    Form f;
    f.field.setFocus();
    EXPECT_FALSE(f.field.hasFocus()) << "its frame has not shown yet";
    f.show();
    ASSERT_TRUE(tsActivate(f));
    ASSERT_TRUE(TsApplication::waitUntil([&] { return f.field.hasFocus(); }, 2000));
    EXPECT_FALSE(f.entry.hasFocus());
    EXPECT_TRUE(f.client.hasFocus()) << "the canvas holds the focused field";
    tsPressKey("Tab");
    ASSERT_TRUE(TsApplication::waitUntil([&] { return !f.field.hasFocus(); }, 2000));
    f.field.setFocus();
    f.hide();
    ASSERT_TRUE(TsApplication::waitUntil([&] { return tsFocusWindow() == nullptr; }, 2000));
    EXPECT_FALSE(f.field.hasFocus()) << "its frame is hidden";
    EXPECT_FALSE(f.client.hasFocus());
    f.show();
    ASSERT_TRUE(tsActivate(f));
    EXPECT_TRUE(TsApplication::waitUntil([&] { return f.field.hasFocus(); }, 2000));
}

// The entry field and the combination box's entry alike: whatever the program gives is
// held whole, beyond the limit and beyond 32,767 characters; the operator's typing and
// pasting stop at the limit, or at the length of a longer text, which may be shortened.
TEST(TsEntryLimit, LimitsTypingAndNeverCutsAGivenText) {
    TsApplication::ensure();
    Form f;
    f.show();
    const TsString huge(std::string(49000, 'D'));
    struct Entry {
        const char* name;
        TsWindow& window;
        std::function<void(unsigned long)> setLimit;
    } entries[] = {
        {"entry field", f.field, [&](unsigned long n) { f.field.setLimit(n); }},
        {"combination box", f.entry, [&](unsigned long n) { f.entry.setLimit(n); }},
    };
    EXPECT_EQ(f.field.limit(), 32767u) << "Qt's own default, for typing only";
    for (Entry& e : entries) {
        SCOPED_TRACE(e.name);
        e.window.setText(huge);
        EXPECT_TRUE(e.window.text() == huge) << e.window.text().length();
        e.setLimit(8);
        EXPECT_TRUE(e.window.text() == huge) << "a limit set after the text leaves it whole";
        e.window.setText("ABCDEFGHIJKL");
        EXPECT_EQ(e.window.text(), "ABCDEFGHIJKL") << "a limit set before the text cuts nothing";

        // Longer than the limit: typing adds nothing; it may be shortened, not lengthened.
        ASSERT_TRUE(tsActivate(f));
        e.window.setFocus();
        ASSERT_TRUE(TsApplication::waitUntil([&] { return e.window.hasFocus(); }, 2000));
        tsPressKey("End");
        tsTypeText("M");
        EXPECT_EQ(e.window.text(), "ABCDEFGHIJKL");
        tsPressKey("Backspace");
        tsTypeText("XY");
        EXPECT_EQ(e.window.text(), "ABCDEFGHIJK");
        // Undo brings back a text the entry held, whole.
        tsPressKey("Ctrl+A");
        tsTypeText("z");
        EXPECT_EQ(e.window.text(), "z");
        tsPressKey("Ctrl+Z");
        EXPECT_EQ(e.window.text(), "ABCDEFGHIJK");

        // Within the limit: typing stops at it, a paste keeps what fits of it.
        e.window.setText("");
        tsTypeText("abcdefghij");
        EXPECT_EQ(e.window.text(), "abcdefgh");
        e.window.setText("abcd");
        tsPressKey("Home");
        tsSetClipboardText("123456");
        tsPressKey("Ctrl+V");
        EXPECT_EQ(e.window.text(), "1234abcd");
        tsPressKey("Ctrl+V");
        EXPECT_EQ(e.window.text(), "1234abcd") << "a full entry takes nothing more";
    }

    EXPECT_EQ(f.field.limit(), 8u);

    // A list entry the operator picks is held whole, as a text the program gives.
    f.entry.addAsLast("short");
    f.entry.addAsLast(huge);
    f.entry.setFocus();
    tsPressKey("Down");
    EXPECT_TRUE(f.entry.text() == huge) << f.entry.text().length();
}

} // namespace
