// The main window as the card-definitions loader sees it.
//
// The loader reaches the main window only through its site interface, so it is tested
// without a window. This site forwards every operation to `mainWindow`, which carries
// window work to the GUI thread.
//
//   loadCardDefinitions(mainWindowSite());
#pragma once

#include "model/QKCardLoader.h"

class QKMainWindowSite : public QKCardLoaderSite {
public:
    void enableMenus(bool enable) override;
    void setStatusText(const TsString& text) override;

    // Card-definitions loader.
    void showLeftOpening(bool show) override;
    void setLanguageVersion(const TsString& version) override;
    void showProblem(const TsString& text) override;
    TsCnrTree& resourceTree() override;
    TsCnrTree& tarqTree() override;
    TsCnrCtl* resourceCtl() override;
    TsCnrCtl* tarqCtl() override;
};

// The program's site over the main window.
QKMainWindowSite& mainWindowSite();
