// QKTarqSite: the main window as the TARQ requests see it, beyond the host connection.
//
// The TARQ requests run on job threads. They read the connection settings and report
// (status line, message boxes) through hostSite(), and reach the rest of the main window
// through this interface: the personality, the TARQView settings, the two trees that
// object lists fill. gui installs the adapter
// over the main window; tests install a scripted one.
//
//   setTarqSite(&site);
//   TsCnrCtl* tree = tarqSite().tarqCtl();
//
// Every operation may be called from any thread. The trees are returned as controls:
// the requests change them on the GUI thread only.
#pragma once

#include "host/core/QKPersonality.h"
#include "tessel/core/TsString.h"

class TsCnrCtl;

class QKTarqSite {
public:
    virtual ~QKTarqSite() = default;

    // 0 KORALT, non-zero TARQView.
    virtual QKPersonality personality() = 0;
    virtual TsString maxLines() = 0;
    virtual TsString wildcard() = 0;
    virtual bool helpAvailable() = 0;
    // Null while there is no such tree.
    virtual TsCnrCtl* resourceCtl() = 0;
    virtual TsCnrCtl* tarqCtl() = 0;
};

// The site installed, else a quiet one (no trees, KORALT).
QKTarqSite& tarqSite();
void setTarqSite(QKTarqSite* site);
