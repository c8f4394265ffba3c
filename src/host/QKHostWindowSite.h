// QKHostWindowSite: the main window as the host windows see it.
//
// The host communications settings dialog, the open-from-host and save-to-host dialogs,
// the host-unavailable notice and the host transaction window live in the host layer,
// below the main window. They reach it only through this interface, which the main window's
// layer implements; whoever builds a host window hands it the site:
//
//   QKHostSettingsDialog dialog(mainWindowSites(mainWindow).hostWindows);
//   site.setTarqViewSettings(user, password, lines, wildcard);   // inside the dialog
//
// The windows run on the GUI thread (the transaction window's events are handled there
// too), so these operations are called from it; the settings behind them are locked by
// the main window, since host jobs read them at the same time.
#pragma once

#include "host/QKHostConnectionSite.h"
#include "tessel/core/TsFont.h"
#include "tessel/core/TsString.h"

class TsFrameWindow;
class TsMultiLineEdit;
class TsWindow;

class QKHostWindowSite : public virtual QKHostConnectionSite {
public:
    // The main window, as owner of dialogs and message boxes.
    virtual TsFrameWindow* mainFrame() = 0;

    // ---- host connection (the base) and TARQView settings ----
    virtual TsString maxLines() = 0;
    virtual TsString wildcard() = 0;
    virtual TsString separator() = 0;
    virtual void setHostSettings(const TsString& hostName, const TsString& port,
                                 const TsString& separator) = 0;
    virtual void setTarqViewSettings(const TsString& userName, const TsString& password,
                                     const TsString& maxLines, const TsString& wildcard) = 0;
    virtual void setLogTransactions(bool on) = 0;

    // ---- host file names: the load side (open, merge) or the save side ----
    virtual TsString fileDD(bool save) = 0;
    virtual TsString fileMember(bool save) = 0;
    virtual TsString fileDataset(bool save) = 0;
    virtual void setFileDDMember(bool save, const TsString& dd, const TsString& member) = 0;
    virtual void setFileDataset(bool save, const TsString& dataset) = 0;
    virtual bool useDD(bool save) = 0;
    virtual void setUseDD(bool save, bool on) = 0;

    // ---- the start-up reminder and the check mark of its menu item ----
    virtual bool remindAtStartup() = 0;
    virtual void setRemindAtStartup(bool on) = 0;
    virtual void checkRemindItem(bool on) = 0;

    // ---- window slots of the main window ----
    virtual TsWindow* hostSettingsDialog() = 0;
    virtual void setHostSettingsDialog(TsWindow* dialog) = 0;
    virtual void setTransactionLogWindow(TsWindow* window) = 0;

    // Sends (waits until handled) or posts a command to the main window.
    virtual void sendCommand(unsigned long id) = 0;
    virtual void postCommand(unsigned long id) = 0;

    // ---- help ----
    // Ties the frame to the help window when help is available.
    virtual void associateHelp(TsFrameWindow* frame) = 0;
    // The panel when help is available, else the message that it is not, owned by owner.
    virtual void showHelp(TsWindow* owner, unsigned long panel) = 0;

    // ---- fonts that windows take when they are built ----
    virtual TsFont mainFont() = 0;
    virtual TsFont outputFont() = 0;

    // A new text Find dialog over the text control, owned by owner; returns at once.
    virtual void openTextFind(TsMultiLineEdit* text, bool reverse, TsWindow* owner) = 0;
};
