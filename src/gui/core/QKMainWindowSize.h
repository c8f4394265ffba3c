// The size the main window opens at when the program gives it none of its own.
//
//   QKExtent start = mainWindowStartSize({1600, 1000}, {300, 200}); // 1200 x 750
#pragma once

// A width and a height, in pixels.
struct QKExtent {
    int width = 0;
    int height = 0;
    bool operator==(const QKExtent&) const = default;
};

// Three quarters of the desktop each way, as an application's main window is given when
// it sets no size of its own, but never less than its smallest size nor more than the
// desktop.
QKExtent mainWindowStartSize(QKExtent desktop, QKExtent smallest);
