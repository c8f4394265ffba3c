// QKMainHostSite: the host site over the program's main window.
//
// hostSite() answers with this adapter whenever no other site was installed and the
// main window exists, so the host jobs report to the real window without the window
// knowing about them. Settings are read through the window's locked accessors, window
// operations travel to the GUI thread, and message boxes block only the job's thread.
#pragma once

#include "host/QKHostSite.h"

class QKMainWindow;

class QKMainHostSite : public QKHostSite {
public:
    explicit QKMainHostSite(QKMainWindow* window) : window_(window) {}
    QKMainWindow* window() const { return window_; }

    TsString hostName() override;
    TsString port() override;
    TsString userName() override;
    TsString password() override;
    bool logTransactions() override;
    TsString programVersion() override;
    TsString languageVersion() override;
    void setStatusText(const TsString& text) override;
    int messageBox(const sHostBox& box) override;
    void setServerLevel(float level) override;
    void sendCommand(unsigned long id) override;
    void enableMenus(bool enable) override;
    void showRightOpening(bool show) override;
    void showRightSaving(bool show) override;
    TsString generateSource(int& count) override;
    QKImportResult importSource(const TsString& text, bool clearTrees) override;
    bool mergeMode() override;
    void setSourceModified(int modified) override;

private:
    QKMainWindow* window_;
};

// The adapter over `mainWindow`, or null while there is no main window.
QKHostSite* mainHostSite();
