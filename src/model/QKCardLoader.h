// The card-definitions loader: reads QKCards.DAT at start-up and fills the resource tree
// and the TARQ tree with root folders and template cards, the three lookup tables, the
// template globals and the language version.
//
// It runs once, on a worker thread that the main window starts:
//
//   startCardDefinitionsLoader(mainWindowSites(mainWindow).cardLoader);
//
// The worker reads and parses the file and builds the cards; the trees are then filled
// in one batch per tree on the GUI thread, with the views' updates held, so a large
// file costs one redraw rather than one round trip per card. The menus are disabled
// from start to end and the left pane shows "Opening..." while the trees are filled.
//
// A missing, unreadable, empty or card-less file leaves both trees empty and the menus
// enabled, and tells the operator in a message; the program goes on without templates.
//
// The loader reaches the main window through QKCardLoaderSite (the main window's is
// gui/QKMainWindowSites.h), so that it can be run against plain trees in tests. A test that builds
// a main window and starts the loader without a QKCards.DAT in the current directory gets the
// "could not be read" box on the loader thread: script its answer (TsMessageBoxScript::answers) or
// provide a file, and wait for the loader's thread to end before the window goes.
#pragma once

#include "tessel/core/TsString.h"
#include "tessel/core/TsThread.h"

#include <memory>
#include <string>

class TsCnrCtl;
class TsCnrTree;

class QKCardLoaderSite {
public:
    virtual ~QKCardLoaderSite() = default;
    virtual void enableMenus(bool enable) = 0;
    virtual void showLeftOpening(bool show) = 0;
    virtual void setLanguageVersion(const TsString& version) = 0;
    virtual void setStatusText(const TsString& text) = 0;
    // A message that the operator must see (the file could not be used).
    virtual void showProblem(const TsString& text) = 0;
    // The trees, and the controls that show them (null when there is no window).
    virtual TsCnrTree& resourceTree() = 0;
    virtual TsCnrTree& tarqTree() = 0;
    virtual TsCnrCtl* resourceCtl() = 0;
    virtual TsCnrCtl* tarqCtl() = 0;
};

// The whole load, on the calling thread; tree changes are carried to the GUI thread.
void loadCardDefinitions(QKCardLoaderSite& site, const std::string& path = "QKCards.DAT");
// Starts the whole load of QKCards.DAT on a thread of its own; the main window starts it
// once its panes exist. The site must outlive the thread.
std::shared_ptr<TsThread> startCardDefinitionsLoader(QKCardLoaderSite& site);
