// Text spin buttons, buttons that keep the focus where it is, and keys pressed on a frame.
#include "tessel/qt/TsApplication.h"
#include "tessel/qt/TsCanvas.h"
#include "tessel/qt/TsControls.h"
#include "tessel/qt/TsFormParts.h"
#include "tessel/qt/TsFrameWindow.h"
#include "tessel/qt/TsOperatorInput.h"

#include <gtest/gtest.h>

namespace {

struct Form : TsFrameWindow, TsCommandHandler {
    Form() : TsFrameWindow(2460, nullptr, nullptr, dialogStyle) {
        handleEventsFor(this);
        setClient(&client);
        client.addToCell(&entry, 1, 1)
            .addToCell(&spin, 2, 1)
            .addToCell(&first, 1, 2)
            .addToCell(&next, 2, 2);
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

} // namespace
