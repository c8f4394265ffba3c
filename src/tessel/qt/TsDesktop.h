// The desktop: its size, and placing a top-level window on it.
//
//   TsSize d = tsDesktopSize();
//   frame.sizeTo({d.width / 2, d.height * 3 / 4});
//   tsMoveWindow(&frame, 50, 50);
#pragma once

#include "tessel/qt/TsWindow.h"

// The size of the primary screen's available area.
TsSize tsDesktopSize();
// Moves a top-level window so that its frame's top left corner is at (x, y).
void tsMoveWindow(TsWindow* window, int x, int y);
