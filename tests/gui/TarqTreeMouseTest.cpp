// The TARQView tree takes the operator's mouse and keyboard like the other trees: a
// click selects, a right click or the menu key opens the class's pop-up menu.
#include "MainWindowFixture.h"

#include "model/core/QKIds.h"
#include "support/CardBuilder.h"
#include "tessel/qt/TsFormParts.h"
#include "tessel/testing/TsOperatorInput.h"

namespace {

using TarqTreeMouse = MainWindowFixture;

TEST_F(TarqTreeMouse, ClickSelectsAndRightClickOpensTheClassMenu) {
    window->show();
    ASSERT_TRUE(window->menuBar()->selectItem(cmdToTarqView));
    TsCnrCtl* tarq = window->tarqTree();
    auto* root = CardBuilder().description("TARQ Classes").type(objRootFolder).text("TARQ Classes").build();
    tarq->addObject(root);
    auto* cls = CardBuilder()
                    .description("LtRouter")
                    .tarqClass("LtRouter")
                    .type(objTarqClass)
                    .text("LtRouter")
                    .build();
    tarq->addObject(cls, root);
    tarq->expand(root);
    TsApplication::processEvents();

    ASSERT_TRUE(tsClickObject(*tarq, cls));
    EXPECT_TRUE(cls->isSelected());

    ASSERT_TRUE(tsClickObject(*tarq, cls, TsClick::right));
    EXPECT_EQ(tsShownMenu().menuId, menuTarqClass);
    EXPECT_EQ(window->currentObject(), cls);
    EXPECT_EQ(window->currentContainer(), tarq);

    // The keyboard asks for the menu of the object with the cursor.
    for (const char* key : {"Shift+F10", "Menu"}) {
        tsPressKey("Esc");
        ASSERT_FALSE(tsPopupOpen()) << "Escape closes the menu";
        window->setCurrentObject(nullptr);
        tarq->setFocus();
        tarq->setCursor(root);
        tsPressKey(*tarq, key);
        EXPECT_EQ(tsShownMenu().menuId, menuTreeRoot) << key;
        EXPECT_EQ(window->currentContainer(), tarq) << key;
    }

    // A menu still open when its window goes goes with it.
    ASSERT_TRUE(tsPopupOpen());
    window.reset();
    EXPECT_FALSE(tsPopupOpen());
}

} // namespace
