// The main window as the TARQ requests see it, for tests without one: the personality
// and the tree controls are the test's to set; the line limit, wildcard and help are fixed.
#pragma once

#include "host/QKTarqSite.h"

class FakeTarqSite : public QKTarqSite {
public:
    QKPersonality personalityValue = QKPersonality::koralt;
    TsCnrCtl* resource = nullptr;
    TsCnrCtl* tarq = nullptr;

    QKPersonality personality() override { return personalityValue; }
    TsString maxLines() override { return "15000"; }
    TsString wildcard() override { return "*"; }
    bool helpAvailable() override { return true; }
    TsCnrCtl* resourceCtl() override { return resource; }
    TsCnrCtl* tarqCtl() override { return tarq; }
};
