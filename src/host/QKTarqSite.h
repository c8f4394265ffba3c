// QKTarqSite: the main window as the TARQ requests see it, beyond the host connection.
//
// The TARQ requests run on job threads. They read the connection settings and report
// (status line, message boxes) through the QKHostSite they are handed, and reach the rest
// of the main window through this interface, handed to them beside it: the personality,
// the TARQView settings, the two trees that object lists fill. gui hands on the adapter
// over the main window; tests hand a scripted one.
//
//   TsThread::start(std::make_shared<QKGetChildrenJob>(hostSite, tarqSite, record));
//   TsCnrCtl* tree = tarq.tarqCtl();           // inside a request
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

// Stands in where no main window is: requests run and place nothing (no trees, KORALT).
class QKQuietTarqSite : public QKTarqSite {
public:
    QKPersonality personality() override { return QKPersonality::koralt; }
    TsString maxLines() override { return {}; }
    TsString wildcard() override { return {}; }
    bool helpAvailable() override { return false; }
    TsCnrCtl* resourceCtl() override { return nullptr; }
    TsCnrCtl* tarqCtl() override { return nullptr; }
};
