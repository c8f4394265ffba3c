/*
 * Checks TsMenuResource's two text formats. parseMenu builds a tree of item definitions from
 * indented lines, and findItem searches that tree by id at any depth. parseAccelerators reads
 * key-to-command lines. Malformed input of either kind must raise TsResourceError. The last test
 * loads the embedded frameMain menu and accelerator table and checks that every id the program
 * relies on is present.
 */
#include "res/QKResIds.h"
#include "tessel/core/TsException.h"
#include "tessel/core/TsMenuResource.h"

#include <gtest/gtest.h>

namespace {

TEST(TsMenuResource, NestsByIndentation) {
    // There are two top-level submenus at column zero, and two more spaces nest a line under the
    // submenu above it. So File gets Open, a separator, Host (holding the check item) and a second
    // separator, and the comment line adds nothing. The escaped tab in the source becomes a real
    // tab in the text.
    auto m = TsMenuResource::parseMenu(
        "# c\nsubmenu 1 &File\n  item 2 &Open\\tCtrl+O\n  separator\n  submenu 3 "
        "&Host\n    check 4 x y\n  separator 9\nsubmenu 5 &Edit\n");
    ASSERT_EQ(m.size(), 2u);
    ASSERT_EQ(m[0].children.size(), 4u);
    EXPECT_EQ(m[0].children[0].text, "&Open\tCtrl+O");
    EXPECT_EQ(m[0].children[1].kind, TsMenuItemDef::Separator);
    EXPECT_EQ(m[0].children[2].children[0].kind, TsMenuItemDef::Check);
    EXPECT_EQ(m[0].children[2].children[0].text, "x y");
    // A separator may carry an id, 9 here.
    EXPECT_EQ(m[0].children[3].id, 9u);
    // Id 4 sits two levels down, so findItem descends into nested children.
    EXPECT_EQ(TsMenuResource::findItem(m, 4)->text, "x y");
    EXPECT_EQ(TsMenuResource::findItem(m, 99), nullptr);
}

TEST(TsMenuResource, RejectsMalformedLines) {
    // Each string breaks one rule: an id that is not a number, an unknown keyword, an indent with
    // no parent, a four-space indent under an item, an id out of range, and a one-space indent.
    for (const char* bad : {"item x Open", "button 1 A", "   item 1 A", "item 1 A\n    item 2 B",
                            "item 99999999999 A", "submenu 1 A\n item 2 B"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(TsMenuResource::parseMenu(bad), TsResourceError);
    }
    // Each is refused: a space instead of the tab, a command that is not a number, and an empty
    // key.
    for (const char* bad : {"Ctrl+O 4104", "Ctrl+O\tx", "\t4104"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(TsMenuResource::parseAccelerators(bad), TsResourceError);
    }
}

TEST(TsMenuResource, MainMenuAndAcceleratorsAreEmbedded) {
    auto m = TsMenuResource::loadMenu(frameMain);
    const auto* host = TsMenuResource::findItem(m, 4160);
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->kind, TsMenuItemDef::Submenu);
    EXPECT_EQ(TsMenuResource::findItem(host->children, cmdSaveAndRun)->text,
              "Save to host and &run\tCtrl+R");
    EXPECT_EQ(TsMenuResource::findItem(m, cmdRemindAtStartup)->kind, TsMenuItemDef::Check);
    // The submenus that code does not reach by id have no name: File 4101, Edit 4120, View
    // 4150, Settings 4140, its Prompts 4200 and Fonts 4141.
    // clang-format off
    const unsigned long items[] = {
        4101, cmdNewFile, cmdShowSource, cmdOpenFile, cmdMergeFile, cmdSaveFile, cmdSaveFileAs,
        cmdOpenFromHost, cmdMergeFromHost, cmdSaveToHost, cmdSaveAndCollect, cmdShowTransactions,
        cmdStopServer, cmdClose, 4120, cmdFind, cmdLocate, cmdQuery, 4150, cmdExpandAll,
        cmdCollapseAll, menuPersonality, cmdToKoralt, cmdToTarqView, 4140, cmdHostCommunications,
        4200, cmdPromptOnExit, 4141, cmdFontContainers, cmdFontDialogs, cmdFontOutput, cmdFontReset,
        menuHelp, cmdGeneralHelp, cmdHelpContents, cmdHelpIndex, cmdProductInfo};
    // clang-format on
    for (unsigned long id : items)
        EXPECT_NE(TsMenuResource::findItem(m, id), nullptr) << id;
    // Entries keep the file's order, so the first and the twelfth are the ends of the table.
    auto a = TsMenuResource::loadAccelerators(frameMain);
    ASSERT_EQ(a.size(), 12u);
    EXPECT_EQ(a[0].key, "Ctrl+O");
    EXPECT_EQ(a[0].command, cmdOpenFile);
    EXPECT_EQ(a[11].key, "Delete");
    EXPECT_EQ(a[11].command, cmdDeleteKey);
}

} // namespace
