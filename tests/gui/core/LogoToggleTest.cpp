/*
 * Checks that each press flips between the plain and the flipped logo, and that the birthday line
 * shows only for the arguments 10, 18 (not 3, 18), and only on presses that flip the logo away.
 */
#include "gui/core/QKLogoToggle.h"
#include "model/core/QKIds.h"

#include <gtest/gtest.h>

TEST(LogoToggleTest, LogoTogglesAndWishesHappyBirthdayOnlyOnItsDay) {
    QKLogoToggle ordinary;
    auto a = ordinary.press(3, 18);
    EXPECT_EQ(a.bitmap, bitmapLogoFlipped);
    EXPECT_FALSE(a.birthdayLine);
    auto b = ordinary.press(3, 18);
    EXPECT_EQ(b.bitmap, bitmapLogo);
    EXPECT_FALSE(b.birthdayLine);

    QKLogoToggle birthday;
    EXPECT_TRUE(birthday.press(10, 18).birthdayLine);
    auto back = birthday.press(10, 18);
    EXPECT_EQ(back.bitmap, bitmapLogo);
    EXPECT_FALSE(back.birthdayLine);
    EXPECT_TRUE(birthday.press(10, 18).birthdayLine);
}
