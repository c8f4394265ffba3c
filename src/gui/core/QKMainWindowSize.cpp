/*
 * Computes the main window's starting size from the desktop and its smallest size.
 */
#include "gui/core/QKMainWindowSize.h"

#include <algorithm>

QKExtent mainWindowStartSize(QKExtent desktop, QKExtent smallest) {
    // Desk 800 with least 700: max(600,700) is 700, and min(800,700) is 700.
    auto side = [](int desk, int least) { return std::min(desk, std::max(desk * 3 / 4, least)); };
    return {side(desktop.width, smallest.width), side(desktop.height, smallest.height)};
}
