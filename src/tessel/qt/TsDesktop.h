// Placing a top-level window on the desktop (its size: tsDesktopSize in TsFormParts.h).
//
//   TsSize d = tsDesktopSize();
//   frame.sizeTo({d.width / 2, d.height * 3 / 4});
//   tsMoveWindow(&frame, 50, 50);
#pragma once

#include "tessel/qt/TsFormParts.h"
#include "tessel/qt/TsWindow.h"

// Moves a top-level window so that its frame's top left corner is at (x, y).
void tsMoveWindow(TsWindow* window, int x, int y);
