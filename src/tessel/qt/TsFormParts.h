// Parts for windows built at run time from data, such as a form with one row per field:
// a view port that scrolls a canvas larger than itself, a horizontal separator line, and
// a few measures and keys that such windows need.
//
//   TsViewPort port(2406, &client);
//   TsMultiCellCanvas grid(2407, &port);          // the one window the port scrolls
//   TsSize need = tsSmallestSize(grid);            // what the grid's contents ask for
//   if (need.height > tsDesktopSize().height - 60) ...
#pragma once

#include "tessel/qt/TsControls.h"
#include "tessel/qt/TsFrameWindow.h"

// Scrolls the one window created inside it. The window is kept as large as the port, but
// never smaller than the size its contents need, so the port shows scroll bars when it
// is smaller than that.
class TsViewPort : public TsWindow {
public:
    TsViewPort(unsigned long id, TsWindow* parent);
};

// A horizontal line between parts of a window.
class TsSeparator : public TsWindow {
public:
    TsSeparator(unsigned long id, TsWindow* parent);
};

// The smallest size that shows the window's contents (its layout's minimum, or its size
// hint when it has no layout).
TsSize tsSmallestSize(const TsWindow& window);
// The size that shows the window's contents comfortably (its layout's preferred size, or
// its own when it has no layout): entry fields as wide as a few words, lists as wide
// as their longest entry.
TsSize tsPreferredSize(const TsWindow& window);
// The width of a vertical scroll bar in the program's style.
int tsScrollBarWidth();
// The size of the desktop that windows may use.
TsSize tsDesktopSize();
// How many entries the drop-down list of a combination box shows at once.
void tsSetVisibleRows(TsComboBox& box, int rows);
int tsVisibleRows(const TsComboBox& box);
// The selection of a multi-line edit in its own character positions (UTF-16 units, as
// selectRange takes them); length 0 and start at the cursor when nothing is selected.
struct TsTextSelection {
    unsigned long start = 0;
    unsigned long length = 0;
};
TsTextSelection tsSelection(const TsMultiLineEdit& edit);
// The frame, once shown, takes all input from the program's other windows until it
// closes, also when a thread other than the GUI thread shows it modally.
void tsBlockOtherWindows(TsFrameWindow& frame);
// The Esc key issues command tsCancelKey to the frame.
void tsAddCancelKey(TsFrameWindow& frame);
// For tests: whether every part of the window shows inside the windows around it
// (nothing of it cut off at an edge or scrolled out of sight); false when it is hidden.
bool tsWhollyShown(const TsWindow& window);
// For tests: where the window's top left corner lies in one of the windows around it.
struct TsPoint {
    int x = 0, y = 0;
    bool operator==(const TsPoint&) const = default;
};
TsPoint tsPositionIn(const TsWindow& window, const TsWindow& ancestor);
// For tests: whether a view port shows its vertical or its horizontal scroll bar.
bool tsScrollBarShown(const TsWindow& viewPort, bool vertical);
