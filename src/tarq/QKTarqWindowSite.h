// QKTarqWindowSite: the main window as the TARQ Locate dialog and Query window see it.
//
// The two windows sit below the main window's layer: they reach it only through this
// interface, which gui implements over the main window and hands to each window it
// opens: the personality and the tree that shows its results, the TARQView
// identification, the histories they fill their lists from and record into, the font
// they take, help, and the main window's slot that names the one open window of each
// kind.
//
//   auto* d = new QKLocateDialog(site, memory);  // the main window, opening one
//   for (const TsString& name : historyListEntries(site.locateHistory(), 15)) ...
//   site.windowClosing(this);                 // Cancel: the main window forgets us
//
// GUI thread only, like the windows that call it.
#pragma once

#include "host/core/QKPersonality.h"
#include "tarq/core/QKQueryRules.h"
#include "tessel/core/TsFont.h"
#include "tessel/core/TsString.h"

class TsCnrCtl;
class TsFrameWindow;

// The nine criteria of the query histories, each a row of five entries.
using QKQueryHistoryRows = TsString (*)[kQueryHistoryDepth];
class TsWindow;

class QKTarqWindowSite {
public:
    virtual ~QKTarqWindowSite() = default;

    // 0 KORALT, non-zero TARQView; the trees where each shows the objects found (null
    // while there is no such tree).
    virtual QKPersonality personality() = 0;
    virtual TsCnrCtl* resourceCtl() = 0;
    virtual TsCnrCtl* tarqCtl() = 0;

    // The histories, entry 0 the newest: 15 names searched by Locate; nine criteria of
    // five entries, and the two operators, of the Query window.
    virtual TsString* locateHistory() = 0;
    virtual QKQueryHistoryRows queryHistory() = 0;
    virtual TsString* queryConjHistory() = 0;

    // The TARQView identification that opens a query text.
    virtual sQuerySettings querySettings() = 0;

    virtual TsFont mainFont() = 0;
    // The main window, which owns the dialog-like windows.
    virtual TsWindow* owner() = 0;

    // Associates the frame with the help window when help is available.
    virtual void associateHelp(TsFrameWindow* frame) = 0;
    // The help panel, or the message that help is unavailable, owned by owner.
    virtual void showHelp(TsWindow* owner, unsigned long panel) = 0;

    // The window is closing by Cancel or Esc: the main window's slot that names it empties.
    virtual void windowClosing(TsWindow* window) = 0;
};
