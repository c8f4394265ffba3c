/*
 * Checks the main window's start size: three quarters of the desktop, raised to the smallest size,
 * then cut to the desktop, so 640x480 with smallest 900x500 gives 640x480.
 */
#include "gui/core/QKMainWindowSize.h"

#include <gtest/gtest.h>

namespace {

TEST(MainWindowSize, ThreeQuartersOfTheDesktopWithinItsLimits) {
    struct Case {
        QKExtent desktop, smallest, expected;
    };
    const Case cases[] = {
        {{1600, 1000}, {300, 200}, {1200, 750}},
        {{800, 600}, {700, 200}, {700, 450}}, // never below the smallest size
        {{640, 480}, {900, 500}, {640, 480}}, // nor beyond the desktop
    };
    for (const auto& c : cases)
        EXPECT_EQ(mainWindowStartSize(c.desktop, c.smallest), c.expected)
            << c.desktop.width << "x" << c.desktop.height;
}

} // namespace
