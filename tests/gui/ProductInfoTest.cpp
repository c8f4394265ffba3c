/*
 * Tests the product-information dialog: its text lines, fonts, picture, OK button and child order,
 * the commands that close it, and how presses on the picture swap bitmaps and a date-dependent
 * line. Box builds the dialog with a fixed program version and the given language version. It also
 * replaces the dialog's date source with a fixed pair, so the results never depend on the real
 * clock.
 */
#include "gui/QKProductInfo.h"
#include "model/core/QKIds.h"
#include "tessel/qt/TsApplication.h"
#include "tessel/testing/TsOperatorInput.h"

#include <gtest/gtest.h>

namespace {
struct Box {
    explicit Box(const char* language, std::pair<int, int> today = {3, 1})
        : dialog(nullptr, "5.1.0.1", language) {
        // The pair is returned by value from the lambda, so every date query yields the same
        // result; {3,1} is the default.
        dialog.setDateSource([today] { return today; });
    }
    QKProductInfoDialog dialog;
};
} // namespace

TEST(ProductInfoTest, ShowsTitlePictureVersionsAndOkInOrder) {
    Box b("");
    auto& d = b.dialog;
    // With no card definitions loaded yet the line ends after "language version ".
    EXPECT_EQ(d.line(2055).text(), "Program version 5.1.0.1, language version ");
    EXPECT_EQ(d.titleLine().text(), "Visual KORALT");
    EXPECT_EQ(d.titleLine().font().name, "Times New Roman");
    EXPECT_EQ(d.titleLine().font().pointSize, 36);
    EXPECT_EQ(d.line(2053).font().name, "Helv");
    EXPECT_EQ(d.logo().bitmap(), bitmapLogo);
    EXPECT_EQ(d.okButton().text(), "&OK");
    std::vector<unsigned long> order;
    for (TsWindow* w : d.client()->children())
        order.push_back(w->id());
    // The expected child order is 2051, then 2062, then 2052 through 2061: twelve ids, with the
    // last id placed second.
    std::vector<unsigned long> expected{2051, 2062};
    for (unsigned long id = 2052; id <= 2061; ++id)
        expected.push_back(id);
    EXPECT_EQ(order, expected);
    // A language version given to the constructor completes the version line.
    Box versions("3.2");
    EXPECT_EQ(versions.dialog.line(2055).text(), "Program version 5.1.0.1, language version 3.2");
}

TEST(ProductInfoTest, OkAndEscCloseTheBoxOtherCommandsDoNot) {
    for (bool byKey : {false, true}) {
        Box b("1");
        b.dialog.show();
        if (byKey)
            ASSERT_TRUE(tsPressKey(b.dialog, "Esc"));
        else
            b.dialog.okButton().click();
        EXPECT_TRUE(b.dialog.isClosed()) << (byKey ? "Esc" : "OK");
        // OK and Esc both close the box with the same result, 2061.
        EXPECT_EQ(b.dialog.result(), 2061u) << (byKey ? "Esc" : "OK");
    }
    // No operator's road gives the box another command; one that reaches it anyway is
    // not the box's to act on.
    Box b("1");
    TsEvent other = TsEvent::command(cmdClose);
    // command() returns false for a command the box does not handle, and the box stays open.
    EXPECT_FALSE(b.dialog.command(other));
    EXPECT_FALSE(b.dialog.isClosed());
}

TEST(ProductInfoTest, PicturePressesFlipBitmapsAndTheBirthdayLine) {
    struct Case {
        std::pair<int, int> today;
        const char* lineAfterFirstPress;
    };
    // With {10,18} the first press writes the birthday line; with {3,18} it writes a single space.
    const Case cases[] = {{{3, 18}, " "}, {{10, 18}, "Happy birthday to me!"}};
    for (const auto& c : cases) {
        Box b("1", c.today);
        auto& d = b.dialog;
        // Only a press flips the picture.
        EXPECT_FALSE(d.logo().mouse(TsMouseEvent::buttonUp));
        EXPECT_FALSE(d.logo().mouse(TsMouseEvent::doubleClick));
        EXPECT_EQ(d.logo().bitmap(), bitmapLogo);

        // A button-down press is handled and swaps to the flipped bitmap, here with a second
        // argument of 2.
        EXPECT_TRUE(d.logo().mouse(TsMouseEvent::buttonDown, 2));
        EXPECT_EQ(d.logo().bitmap(), bitmapLogoFlipped);
        EXPECT_EQ(d.line(2058).text(), c.lineAfterFirstPress);
        if (c.today.first == 10) {
            EXPECT_EQ(d.line(2058).backgroundColor(), (TsColor{0, 0, 128}));
            EXPECT_EQ(d.line(2058).foregroundColor(), (TsColor{255, 255, 0}));
        }

        EXPECT_TRUE(d.logo().mouse(TsMouseEvent::buttonDown));
        EXPECT_EQ(d.logo().bitmap(), bitmapLogo);
        EXPECT_EQ(d.line(2058).text(), " ");
        EXPECT_EQ(d.line(2058).backgroundColor(), d.line(2057).backgroundColor());
    }
}
