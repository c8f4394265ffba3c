// The Help menu's commands (gui/QKHelpCommands.cpp), chosen from the main window's menu bar.
#include "MainWindowFixture.h"

#include "gui/QKHelp.h"
#include "gui/QKProductInfo.h"
#include "model/core/QKIds.h"
#include "support/Operator.h"
#include "tessel/qt/TsHelpWindow.h"
#include "tessel/testing/TsDialogScripts.h"

namespace {
using HelpCommands = MainWindowFixture;

// Each Help item shows the help window at its panel, with the expected text. The panel is 0 for
// the contents and the index, which show lists rather than a panel.
TEST_F(HelpCommands, EachItemShowsItsPageOrSaysHelpIsUnavailable) {
    ASSERT_NE(window->helpWindow(), nullptr);
    window->show();
    struct Case {
        unsigned long item;
        unsigned long panel; // 0: the contents or the index, which name no panel
        const char* shows;
    } cases[] = {
        {cmdGeneralHelp, helpPanelUsing, "TARQView"},
        {cmdHelpContents, 0, "Help\nUsing Visual KORALT\nResource types\n"}, // in file order
        {cmdHelpIndex, 0, "Help\nFind\nFind field\n"},                       // by title
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        // Hiding the window first means isShown reports on this item alone.
        window->helpWindow()->hide();
        ASSERT_TRUE(window->menuBar()->selectItem(c.item));
        EXPECT_TRUE(window->helpWindow()->isShown());
        EXPECT_EQ(window->helpWindow()->currentPanel(), c.panel);
        EXPECT_TRUE(window->helpWindow()->shownText().includes(c.shows))
            << window->helpWindow()->shownText();
    }
    window->helpWindow()->hide();
    EXPECT_TRUE(TsMessageBoxScript::shown().empty());

    // With help unavailable, the three items leave the window hidden and show one box each, three
    // in all, with the same text.
    window->setHelpAvailable(false);
    for (const auto& c : cases)
        ASSERT_TRUE(window->menuBar()->selectItem(c.item));
    EXPECT_FALSE(window->helpWindow()->isShown());
    ASSERT_EQ(TsMessageBoxScript::shown().size(), 3u);
    for (const auto& box : TsMessageBoxScript::shown())
        EXPECT_EQ(box.text, "Help is unavailable.  Ensure that the file Koralt.hlp is present "
                            "on your HELP path.");
}

// Product information opens its dialog with the "Visual KORALT" title line, and Esc closes it, so
// that no such frame is open afterwards.
TEST_F(HelpCommands, ProductInformationOpensItsBoxUntilEsc) {
    window->show();
    ASSERT_TRUE(Operator::act([&] {
        Operator::choose(window->menuBar(), cmdProductInfo);
        auto* box = Operator::waitForFrame<QKProductInfoDialog>(QKProductInfoDialog::frameId);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->titleLine().text(), "Visual KORALT");
        Operator::press(box, "Esc");
        EXPECT_TRUE(Operator::waitUntilClosed(QKProductInfoDialog::frameId));
    }));
    EXPECT_EQ(tsOpenFrame(QKProductInfoDialog::frameId), nullptr);
}

} // namespace
