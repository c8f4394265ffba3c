// The main window as the card-definitions loader and the host requests see it.
//
// Those modules reach the main window only through their site interfaces, so they are
// tested without a window. This is the one site the program installs: it forwards every
// operation to `mainWindow` (which carries window work to the GUI thread) and is set up
// by the main window's constructor before any worker starts.
//
//   setHostSite(&mainWindowSite());
//   loadCardDefinitions(mainWindowSite());
#pragma once

#include "host/QKHostSite.h"
#include "model/QKCardLoader.h"

class QKMainWindowSite : public QKCardLoaderSite, public QKHostSite {
public:
    // Shared by both interfaces.
    void enableMenus(bool enable) override;
    void setStatusText(const TsString& text) override;
    void showRightOpening(bool show) override;
    void setSourceModified(int modified) override;

    // Card-definitions loader.
    void showLeftOpening(bool show) override;
    void setLanguageVersion(const TsString& version) override;
    void showProblem(const TsString& text) override;
    TsCnrTree& resourceTree() override;
    TsCnrTree& tarqTree() override;
    TsCnrCtl* resourceCtl() override;
    TsCnrCtl* tarqCtl() override;

    // Host requests.
    TsString hostName() override;
    TsString port() override;
    TsString userName() override;
    TsString password() override;
    bool logTransactions() override;
    TsString programVersion() override;
    TsString languageVersion() override;
    int messageBox(const sHostBox& box) override;
    void setServerLevel(float level) override;
    void sendCommand(unsigned long id) override;
    void showRightSaving(bool show) override;
    TsString generateSource(int& count) override;
    QKImportResult importSource(const TsString& text, bool clearTrees) override;
    bool mergeMode() override;
};

// The program's site over the main window.
QKMainWindowSite& mainWindowSite();
