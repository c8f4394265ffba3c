// The main window as each lower layer sees it: one small adapter per site interface.
//
// model, host and tarq never include the main window; each declares the small site
// interface it needs (the card-definitions loader, the source importer and writer, the
// host requests and host windows, the TARQ requests and windows, the show-fields
// windows). Each adapter here implements one of them, or two that go together, over only
// what that layer reaches: the settings, the document and the host session that main()
// lends the window, the trees they show, the open-windows registry, and the window itself
// for its status line, placeholders, menus, help and as the owner of boxes. The main
// window hands the right adapter to whatever it opens or starts; the program and the tests
// use the same ones:
//
//   startCardDefinitionsLoader(mainWindowSites(this).cardLoader);
//   QKHostSettingsDialog dialog(mainWindowSites(&w).hostWindows);
//   TsString text = generateSource(this, QKLineEnd::cr).text;
//
// The adapters of one window share its link: once the window has gone every operation
// does nothing and answers as a site that reports nowhere, since a job or a window on
// another thread may outlive it. Every operation may be called from any thread unless its
// interface says otherwise: the window carries window work to the GUI thread, and message
// boxes block only the calling thread.
#pragma once

#include "gui/core/QKSettingsProfile.h"
#include "host/QKHostSite.h"
#include "host/QKHostWindowSite.h"
#include "host/QKTarqSite.h"
#include "model/QKCardLoader.h"
#include "model/QKControlCard.h"
#include "model/QKSourceImporter.h"
#include "model/core/QKSourceText.h"
#include "tarq/QKFieldsMainSite.h"
#include "tarq/QKFieldsWindowController.h"
#include "tarq/QKTarqWindowSite.h"
#include "tessel/core/TsAtomicFile.h"

#include <atomic>
#include <cstdio>
#include <optional>

class QKDocument;
class QKHostSession;
class QKMainWindow;
class QKOpenWindows;
class QKSettingsStore;

// The window the adapters stand for, or null once it has gone; what else they hold is
// the window's or lent to it, and is reached only while this says the window is there.
class QKMainWindowLink {
public:
    explicit QKMainWindowLink(QKMainWindow& window) : window_(&window) {}
    QKMainWindow* get() const { return window_.load(); }
    void gone() { window_.store(nullptr); }

private:
    std::atomic<QKMainWindow*> window_;
};

// The card-definitions loader: the reference trees it fills and the left pane's placeholder.
class QKCardLoaderAdapter final : public QKCardLoaderSite {
public:
    QKCardLoaderAdapter(const QKMainWindowLink& link, QKHostSession& session,
                        TsCnrCtl& resourceTree, TsCnrCtl& tarqTree);
    void enableMenus(bool enable) override;
    void showLeftOpening(bool show) override;
    void setLanguageVersion(const TsString& version) override;
    void setStatusText(const TsString& text) override;
    void showProblem(const TsString& text) override;
    TsCnrTree& resourceTree() override;
    TsCnrTree& tarqTree() override;
    TsCnrCtl* resourceCtl() override;
    TsCnrCtl* tarqCtl() override;

private:
    const QKMainWindowLink& link_;
    QKHostSession& session_;
    TsCnrCtl& resourceTree_;
    TsCnrCtl& tarqTree_;
    // What the trees' operations reach once the window has gone.
    TsCnrTree spareTree_;
};

// The source importer and writer: the built trees, the separator and the document.
class QKSourceAdapter final : public QKSourceSite {
public:
    QKSourceAdapter(const QKMainWindowLink& link, QKSettingsStore& settings, QKDocument& document,
                    TsCnrCtl& resourceBuildTree, TsCnrCtl& viewBuildTree);
    TsCnrTree& resourceBuildTree() override;
    TsCnrTree& viewBuildTree() override;
    TsString separator() override;
    void enableMenus(bool enable) override;
    void showRightOpening(bool show) override;
    void setStatusText(const TsString& text) override;
    void setSourceFileName(const TsString& name) override;
    void setSourceModified(bool modified) override;
    void showInformation(const TsString& title, const TsString& text) override;
    void lockBuiltTrees(bool locked) override;

    // Parses the text with the separator and imports it; with clearTrees the built trees
    // are emptied first and the document needs a file name again.
    QKImportResult importSource(const TsString& text, bool clearTrees);

private:
    const QKMainWindowLink& link_;
    QKSettingsStore& settings_;
    QKDocument& document_;
    TsCnrCtl& resourceBuildTree_;
    TsCnrCtl& viewBuildTree_;
    TsCnrTree spareTree_;
};

// The host connection settings, read where a host request or host window is built.
class QKConnectionAdapter : public virtual QKHostConnectionSite {
public:
    QKConnectionAdapter(const QKMainWindowLink& link, QKSettingsStore& settings)
        : link_(link), settings_(settings) {}
    TsString hostName() override;
    TsString port() override;
    TsString userName() override;
    TsString password() override;
    bool logTransactions() override;

protected:
    const QKMainWindowLink& link_;
    QKSettingsStore& settings_;
};

// The host requests, which run on job threads.
class QKHostAdapter final : public QKHostSite, public QKConnectionAdapter {
public:
    QKHostAdapter(const QKMainWindowLink& link, QKSettingsStore& settings, QKHostSession& session,
                  QKDocument& document, QKSourceAdapter& source);
    TsString programVersion() override;
    TsString languageVersion() override;
    void setStatusText(const TsString& text) override;
    TsAnswer messageBox(const sHostBox& box) override;
    void setServerLevel(float level) override;
    void sendCommand(unsigned long id) override;
    void enableMenus(bool enable) override;
    void showRightOpening(bool show) override;
    void showRightSaving(bool show) override;
    QKGeneratedSource generateSource() override;
    QKImportResult importSource(const TsString& text, bool clearTrees) override;
    bool mergeMode() override;
    void setSourceModified(bool modified) override;

private:
    QKHostSession& session_;
    QKDocument& document_;
    QKSourceAdapter& source_;
};

// The host windows (the settings, host file dialogs, the notice, the transaction window).
class QKHostWindowAdapter final : public QKHostWindowSite, public QKConnectionAdapter {
public:
    QKHostWindowAdapter(const QKMainWindowLink& link, QKSettingsStore& settings,
                        QKOpenWindows& openWindows);
    TsFrameWindow* mainFrame() override;
    TsString maxLines() override;
    TsString wildcard() override;
    TsString separator() override;
    void setHostSettings(const TsString& hostName, const TsString& port,
                         const TsString& separator) override;
    void setTarqViewSettings(const TsString& userName, const TsString& password,
                             const TsString& maxLines, const TsString& wildcard) override;
    void setLogTransactions(bool on) override;
    TsString fileDD(bool save) override;
    TsString fileMember(bool save) override;
    TsString fileDataset(bool save) override;
    void setFileDDMember(bool save, const TsString& dd, const TsString& member) override;
    void setFileDataset(bool save, const TsString& dataset) override;
    bool useDD(bool save) override;
    void setUseDD(bool save, bool on) override;
    bool remindAtStartup() override;
    void setRemindAtStartup(bool on) override;
    void checkRemindItem(bool on) override;
    TsWindow* hostSettingsDialog() override;
    void setHostSettingsDialog(TsWindow* dialog) override;
    void setTransactionLogWindow(TsWindow* window) override;
    void sendCommand(unsigned long id) override;
    void postCommand(unsigned long id) override;
    void associateHelp(TsFrameWindow* frame) override;
    void showHelp(TsWindow* owner, unsigned long panel) override;
    TsFont mainFont() override;
    TsFont outputFont() override;
    void openTextFind(TsMultiLineEdit* text, bool reverse, TsWindow* owner) override;

private:
    QKOpenWindows& openWindows_;
};

// The TARQ requests (any thread) and the TARQ Locate dialog and Query window (GUI thread):
// the personality, the trees that show what they find, the TARQView settings and histories.
class QKTarqAdapter final : public QKTarqSite, public QKTarqWindowSite {
public:
    QKTarqAdapter(const QKMainWindowLink& link, QKSettingsStore& settings,
                  QKOpenWindows& openWindows, TsCnrCtl& resourceTree, TsCnrCtl& tarqTree);
    QKPersonality personality() override;
    TsString maxLines() override;
    TsString wildcard() override;
    bool helpAvailable() override;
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

private:
    QKSearchHistories& histories();

    const QKMainWindowLink& link_;
    QKSettingsStore& settings_;
    QKOpenWindows& openWindows_;
    TsCnrCtl& resourceTree_;
    TsCnrCtl& tarqTree_;
    QKSearchHistories spareHistories_;
};

// The busy windows, the fields windows, their controllers and Find dialogs (defined in
// QKMainWindowFields.cpp).
class QKFieldsAdapter final : public QKFieldsMainSite {
public:
    QKFieldsAdapter(const QKMainWindowLink& link, QKSettingsStore& settings);
    void setStatusText(const TsString& text) override;
    TsFont mainFont() override;
    TsFont containerFont() override;
    bool helpAvailable() override;
    void associateHelp(TsFrameWindow* frame) override;
    void showHelp(TsWindow* owner, unsigned long panel) override;
    TsFrameWindow* mainFrame() override;
    void sendCommand(unsigned long id) override;
    QKControlCard* currentObject() override;
    TsCnrCtl* currentContainer() override;
    std::unique_ptr<TsCnrMenuHandler> makeItemMenuHandler() override;
    bool fieldFindCaseSensitive() override;
    void setFieldFindCaseSensitive(bool on) override;
    std::vector<TsString> fieldFindHistory() override;
    void setFieldFindHistory(const std::vector<TsString>& history) override;

private:
    const QKMainWindowLink& link_;
    QKSettingsStore& settings_;
    QKSearchHistories spareHistories_;
};

// One window's adapters, and the link they share.
struct QKMainWindowSites {
    explicit QKMainWindowSites(QKMainWindow& window);
    // The window, or null once it has gone.
    QKMainWindow* window() const { return link.get(); }

    QKMainWindowLink link;
    QKCardLoaderAdapter cardLoader;
    QKSourceAdapter source;
    QKHostAdapter host;
    QKHostWindowAdapter hostWindows;
    QKTarqAdapter tarq;
    QKFieldsAdapter fields;
    // What the show-fields requests hand an object's report to: the fields windows it
    // opens reach the main window through the fields adapter, and their requests report
    // to the host adapter.
    QKFieldsControllerFactory fieldsWindows{fields, host};

    // The site a show-fields job is handed: the fields windows, unless a site was handed
    // in their place (null: the fields windows again).
    QKFieldsWindowSite& fieldsWindowSite() {
        QKFieldsWindowSite* s = fieldsStandIn.load();
        return s ? *s : fieldsWindows;
    }
    void setFieldsWindowSite(QKFieldsWindowSite* site) { fieldsStandIn.store(site); }
    std::atomic<QKFieldsWindowSite*> fieldsStandIn{nullptr};
};

// The adapters over this window. Each window gets its own (tests build several); they
// stay for the rest of the run, since a worker may still be using them.
QKMainWindowSites& mainWindowSites(QKMainWindow* window);
// The window is going (called on the GUI thread as it goes): the adapters let go of the
// window, so the jobs and windows they were handed to reach nothing of it from now on,
// and a window built later at the same address gets adapters of its own. So a job that outlives the
// window, or a window built after it, never reaches into freed memory.
void forgetMainWindowSites(QKMainWindow* window);

// Imports a statement list into the main window's built trees; 0 when at least one
// statement matched a template, 4 when none did. The list stays the caller's.
int instantiateStatements(QKMainWindow* window, const sStatement* first,
                          QKImportPlan::Notes* notes = nullptr);

// The File Open / Merge thread body: reads the file that the command opened (closed
// here), with the window's merge mode, and reports it by its name (a merged file is
// not the window's source file).
void loadSourceFile(QKMainWindow* window, std::FILE* file, const TsString& fileName);

// The source of the main window's built trees with its versions and separator.
QKGeneratedSource generateSource(QKMainWindow* window, QKLineEnd lineEnd);

// The local save's writer: the source of the built trees with these versions, in line-feed
// lines, written to fileName so that the old file is replaced only once the new one is on
// the disk. When both trees are empty nothing is written and the operator is told so;
// the result is then none.
std::optional<QKSaveResult> saveSourceFile(QKMainWindow* window, const TsString& programVersion,
                                           const TsString& languageVersion,
                                           const TsString& fileName);
