// TsProgressIndicator: a bar of ticks with an arm that stands on one of them.
//
//   TsProgressIndicator bar(2422, &client);
//   bar.setTicks(4);            // ticks 0 to 3, arm on tick 0
//   bar.moveArmToTick(1);
#pragma once

#include "tessel/qt/TsWindow.h"

class TsProgressIndicator : public TsWindow {
public:
    TsProgressIndicator(unsigned long id, TsWindow* parent);
    TsProgressIndicator& setTicks(int ticks);
    int ticks() const;
    TsProgressIndicator& moveArmToTick(int tick);
    int armTick() const;
};
