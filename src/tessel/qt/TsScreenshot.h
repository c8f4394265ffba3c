// Pictures of windows as the screen shows them, for the tests that check that a window
// really appears.
//
//   tsGrabWindow(frame, "/tmp/main.png");
//   EXPECT_GT(tsImageColorCount("/tmp/main.png"), 3);
#pragma once

#include "tessel/core/TsString.h"

class TsWindow;

// Writes the window's picture, frame included when the platform draws one, as PNG.
// Takes it from the screen when there is a real one, else from the window's own drawing.
bool tsGrabWindow(TsWindow* window, const TsString& pngPath);
// The number of different colours in a picture (counting stops at limit); 0 when the
// file is no picture.
int tsImageColorCount(const TsString& pngPath, int limit = 1000);
