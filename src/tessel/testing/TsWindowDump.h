// A text picture of a window and every window inside it, one line per window:
//
//   <indent>id=2006 kind=TsCnrCtl visible=1 text="" title="Resource Types"
//
// Children are indented by two blanks. Combination boxes list their entries as
// item="...". Tests read the real program's main window through it
// (tessel/testing/plugin).
#pragma once

#include "tessel/core/TsString.h"

class TsWindow;

TsString tsDumpWindowTree(TsWindow* top);
