#include "tessel/core/TsException.h"
#include "tessel/core/TsMenuResource.h"

#include <gtest/gtest.h>

namespace {

TEST(TsMenuResource, NestsByIndentation) {
    auto m = TsMenuResource::parseMenu(
        "# c\nsubmenu 1 &File\n  item 2 &Open\\tCtrl+O\n  separator\n  submenu 3 "
        "&Host\n    check 4 x y\n  separator 9\nsubmenu 5 &Edit\n");
    ASSERT_EQ(m.size(), 2u);
    ASSERT_EQ(m[0].children.size(), 4u);
    EXPECT_EQ(m[0].children[0].text, "&Open\tCtrl+O");
    EXPECT_EQ(m[0].children[1].kind, TsMenuItemDef::Separator);
    EXPECT_EQ(m[0].children[2].children[0].kind, TsMenuItemDef::Check);
    EXPECT_EQ(m[0].children[2].children[0].text, "x y");
    EXPECT_EQ(m[0].children[3].id, 9u);
    EXPECT_EQ(TsMenuResource::findItem(m, 4)->text, "x y");
    EXPECT_EQ(TsMenuResource::findItem(m, 99), nullptr);
}

TEST(TsMenuResource, RejectsMalformedLines) {
    for (const char* bad : {"item x Open", "button 1 A", "   item 1 A", "item 1 A\n    item 2 B",
                            "item 99999999999 A", "submenu 1 A\n item 2 B"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(TsMenuResource::parseMenu(bad), TsResourceError);
    }
    for (const char* bad : {"Ctrl+O 4104", "Ctrl+O\tx", "\t4104"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(TsMenuResource::parseAccelerators(bad), TsResourceError);
    }
}

TEST(TsMenuResource, MainMenuAndAcceleratorsAreEmbedded) {
    auto m = TsMenuResource::loadMenu(10);
    const auto* host = TsMenuResource::findItem(m, 4160);
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->kind, TsMenuItemDef::Submenu);
    EXPECT_EQ(TsMenuResource::findItem(host->children, 4161)->text,
              "Save to host and &run\tCtrl+R");
    EXPECT_EQ(TsMenuResource::findItem(m, 4201)->kind, TsMenuItemDef::Check);
    for (unsigned long id :
         {4101ul, 4112ul, 4103ul, 4104ul, 4109ul,  4106ul, 4107ul,  4105ul, 4110ul, 4108ul,
          4162ul, 4211ul, 4113ul, 4111ul, 4120ul,  4123ul, 4125ul,  4126ul, 4150ul, 4151ul,
          4152ul, 4173ul, 4155ul, 4156ul, 4140ul,  4146ul, 4200ul,  4203ul, 4141ul, 4143ul,
          4142ul, 4144ul, 4145ul, 4130ul, 32788ul, 4135ul, 32787ul, 4134ul})
        EXPECT_NE(TsMenuResource::findItem(m, id), nullptr) << id;
    auto a = TsMenuResource::loadAccelerators(10);
    ASSERT_EQ(a.size(), 12u);
    EXPECT_EQ(a[0].key, "Ctrl+O");
    EXPECT_EQ(a[0].command, 4104u);
    EXPECT_EQ(a[11].key, "Delete");
    EXPECT_EQ(a[11].command, 4005u);
}

} // namespace
