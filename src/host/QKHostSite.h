// QKHostSite: the main window as the host requests see it.
//
// The host requests run on job threads and report through the main window: its settings,
// status line, menus, placeholders, message boxes, built trees and the commands it is
// sent. They reach it only through this interface, handed to each request by whoever
// starts it (the main window's adapter, gui/QKMainWindowSites.h), so the protocol and the
// requests are tested with a scripted site and no window at all:
//
//   TsThread::start(std::make_shared<QKStopServerJob>(mainWindowSites(this).host));
//   site.setStatusText("...");                 // inside a request
//
// A job keeps the site it was handed until it ends, so a site outlives the jobs it is
// handed to. Every operation may be called from any thread; the site carries window work
// to the GUI thread in the caller's order. Message boxes block only the calling thread.
#pragma once

#include "host/QKHostConnectionSite.h"
#include "model/QKSourceWriter.h"
#include "tessel/core/TsIds.h"
#include "tessel/core/TsString.h"
#include "tessel/qt/TsWindow.h"

struct sHostBox {
    enum Buttons { Ok, YesNoCancel };
    enum Icon { NoIcon, Information, Question, Warning, Error };
    TsString title;
    TsString text;
    Buttons buttons = Ok;
    // The default button, counted from 1 in the order of the buttons.
    int defaultButton = 1;
    Icon icon = Information;
    // Owned by the main window; false for a box without owner.
    bool ownedByMain = true;
    // Owned by another window (a fields window) instead, while that window exists.
    bool ownedByWindow = false;
    TsWindowHandle owner;
};

// A box owned by the main window.
sHostBox hostBox(const TsString& title, const TsString& text, sHostBox::Icon icon,
                 sHostBox::Buttons buttons = sHostBox::Ok, int defaultButton = 1);

// What became of source text read from the host (parsed and instantiated into the trees).
enum class QKImportResult {
    ParseFailed,  // the text is no KORALT source
    NoStatements, // parsed, but held no statement: nothing changed
    NoneMatched,  // statements, but none matched a template
    Imported      // at least one statement became a card
};

// The connection settings are read when a request is built.
class QKHostSite : public virtual QKHostConnectionSite {
public:
    virtual TsString programVersion() = 0;
    virtual TsString languageVersion() = 0;

    virtual void setStatusText(const TsString& text) = 0;
    virtual TsAnswer messageBox(const sHostBox& box) = 0;
    virtual void setServerLevel(float level) = 0;
    // Sends a command to the main window and waits until it is handled.
    virtual void sendCommand(unsigned long id) = 0;

    virtual void enableMenus(bool enable) = 0;
    virtual void showRightOpening(bool show) = 0;
    virtual void showRightSaving(bool show) = 0;

    // The source text of both built trees (resource build tree first), lines ended by a
    // carriage return.
    virtual QKGeneratedSource generateSource() = 0;
    // Parses source text; when it holds statements, empties the built trees first if
    // asked and creates the statements in them.
    virtual QKImportResult importSource(const TsString& text, bool clearTrees) = 0;
    virtual bool mergeMode() = 0;
    virtual void setSourceModified(bool modified) = 0;
};

// A site that reports nowhere, for requests run where no main window is: they still
// run, show nothing, and every question is answered Cancel.
class QKQuietHostSite : public QKHostSite {
public:
    TsString hostName() override { return {}; }
    TsString port() override { return {}; }
    TsString userName() override { return {}; }
    TsString password() override { return {}; }
    bool logTransactions() override { return false; }
    TsString programVersion() override { return {}; }
    TsString languageVersion() override { return {}; }
    void setStatusText(const TsString&) override {}
    TsAnswer messageBox(const sHostBox&) override { return TsAnswer::cancel; }
    void setServerLevel(float) override {}
    void sendCommand(unsigned long) override {}
    void enableMenus(bool) override {}
    void showRightOpening(bool) override {}
    void showRightSaving(bool) override {}
    QKGeneratedSource generateSource() override { return {}; }
    QKImportResult importSource(const TsString&, bool) override {
        return QKImportResult::NoStatements;
    }
    bool mergeMode() override { return false; }
    void setSourceModified(bool) override {}
};
