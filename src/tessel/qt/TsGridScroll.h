// Scrolling a view port to a row of the multi-cell canvas it shows.
//
//   int y = 0;
//   for (unsigned long r = 1; r < row; ++r) y += tsRowHeight(grid, r);
//   tsScrollTo(port, y);
#pragma once

#include "tessel/qt/TsCanvas.h"
#include "tessel/qt/TsFormParts.h"

// The current height of a row of the canvas (1-based), as laid out now.
int tsRowHeight(const TsMultiCellCanvas& canvas, unsigned long row);
// Scrolls the view port so that vertical position y of its window is at its top.
void tsScrollTo(TsViewPort& port, int y);
int tsScrollPosition(const TsViewPort& port);
