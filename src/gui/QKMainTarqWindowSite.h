// The TARQ Locate dialog's and Query window's site over the main window: the histories
// and the main font of the settings, help, the TARQView identification, and the main
// window's slots for the two windows. The main window installs it before it opens either.
//
//   setTarqWindowSite(&mainTarqWindowSite());
#pragma once

#include "tarq/QKTarqWindowSite.h"

class QKMainTarqWindowSite : public QKTarqWindowSite {
public:
    int personality() override;
    TsCnrCtl* resourceCtl() override;
    TsCnrCtl* tarqCtl() override;
    TsString* locateHistory() override;
    QKQueryHistoryRows queryHistory() override;
    TsString* queryConjHistory() override;
    sQuerySettings querySettings() override;
    TsFont mainFont() override;
    TsWindow* owner() override;
    void associateHelp(TsFrameWindow* frame) override;
    void showHelp(TsWindow* owner, unsigned long panel) override;
    void windowClosing(TsWindow* window) override;
};

QKMainTarqWindowSite& mainTarqWindowSite();
