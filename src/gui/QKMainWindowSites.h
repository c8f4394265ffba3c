// QKMainWindowSite: the main window as the lower layers see it, in one place.
//
// model, host and tarq never include the main window; each declares the small site
// interface it needs (the card-definitions loader, the source importer and writer, the
// host requests, the show-fields windows) and this adapter implements them all over one
// main window, and those of the host windows and the TARQ Locate and Query windows. The
// main window hands its adapter to whatever it opens or starts; the program and the
// tests use the same adapter:
//
//   startCardDefinitionsLoader(mainWindowSite(this));
//   loadSourceFile(this, file, name);                   // File Open / Merge thread
//   TsString text = generateSource(this, QKLineEnd::cr, any);
//
// The main window registers its adapter for the host requests when it is built. Every operation may
// be called from any thread: the window carries window work to the GUI thread, and message boxes
// block only the calling thread.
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

class QKMainWindow;

class QKMainWindowSite : public QKCardLoaderSite,
                         public QKSourceSite,
                         public QKHostSite,
                         public QKFieldsMainSite,
                         public QKTarqSite,
                         public QKHostWindowSite,
                         public QKTarqWindowSite {
public:
    explicit QKMainWindowSite(QKMainWindow* window) : window_(window) {}
    // The window, or null once it has gone: then every operation does nothing and answers
    // as a site that reports nowhere.
    QKMainWindow* window() const { return window_.load(); }
    // Called as the window goes (forgetMainWindowSite).
    void windowGone() { window_.store(nullptr); }

    // Shared by several sites.
    void enableMenus(bool enable) override;
    void setStatusText(const TsString& text) override;
    void showRightOpening(bool show) override;
    void setSourceModified(bool modified) override;

    // Card-definitions loader.
    void showLeftOpening(bool show) override;
    void setLanguageVersion(const TsString& version) override;
    void showProblem(const TsString& text) override;
    TsCnrTree& resourceTree() override;
    TsCnrTree& tarqTree() override;
    // (and the TARQ requests)
    TsCnrCtl* resourceCtl() override;
    TsCnrCtl* tarqCtl() override;

    // Source importer and writer.
    TsCnrTree& resourceBuildTree() override;
    TsCnrTree& viewBuildTree() override;
    TsString separator() override;
    void setSourceFileName(const TsString& name) override;
    void showInformation(const TsString& title, const TsString& text) override;
    void lockBuiltTrees(bool locked) override;

    // Host requests.
    TsString hostName() override;
    TsString port() override;
    TsString userName() override;
    TsString password() override;
    bool logTransactions() override;
    TsString programVersion() override;
    TsString languageVersion() override;
    TsAnswer messageBox(const sHostBox& box) override;
    void setServerLevel(float level) override;
    void sendCommand(unsigned long id) override;
    void showRightSaving(bool show) override;
    TsString generateSource(int& count) override;
    QKImportResult importSource(const TsString& text, bool clearTrees) override;
    bool mergeMode() override;

    // Show-fields windows (defined in QKMainWindowFields.cpp).
    TsFont mainFont() override;
    TsFont containerFont() override;
    bool helpAvailable() override;
    void associateHelp(TsFrameWindow* frame) override;
    TsFrameWindow* mainFrame() override;
    QKControlCard* currentObject() override;
    TsCnrCtl* currentContainer() override;
    std::unique_ptr<TsCnrMenuHandler> makeItemMenuHandler() override;
    bool fieldFindCaseSensitive() override;
    void setFieldFindCaseSensitive(bool on) override;
    std::vector<TsString> fieldFindHistory() override;
    void setFieldFindHistory(const std::vector<TsString>& history) override;
    // TARQ requests (help above serves them too).
    QKPersonality personality() override;
    TsString maxLines() override;
    TsString wildcard() override;

    // Host windows (the settings, host file dialogs, the notice, the transaction window);
    // maximum lines and wildcard above serve them too.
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
    void postCommand(unsigned long id) override;
    void showHelp(TsWindow* owner, unsigned long panel) override;
    TsFont outputFont() override;
    void openTextFind(TsMultiLineEdit* text, bool reverse, TsWindow* owner) override;

    // The TARQ Locate dialog and Query window (installed before either opens); the
    // personality, the trees, the font and help above serve them too.
    TsString* locateHistory() override;
    QKQueryHistoryRows queryHistory() override;
    TsString* queryConjHistory() override;
    sQuerySettings querySettings() override;
    TsWindow* owner() override;
    void windowClosing(TsWindow* window) override;

    // What the show-fields requests hand an object's report to: the fields windows it
    // opens reach the main window through this adapter.
    QKFieldsControllerFactory& fieldsWindows() { return fieldsWindows_; }

private:
    // The window's search histories (GUI thread).
    QKSearchHistories& histories();

    std::atomic<QKMainWindow*> window_;
    // What the trees' and histories' operations reach once the window has gone.
    TsCnrTree spareTree_;
    QKSearchHistories spareHistories_;
    QKFieldsControllerFactory fieldsWindows_{*this};
};

// The adapter over this window. Each window gets its own (tests build several); it
// stays for the rest of the run, since a worker may still be using it.
QKMainWindowSite& mainWindowSite(QKMainWindow* window);
// The window is going (called on the GUI thread as it goes): wherever the lower layers
// reach it through its adapter they get their own stand-in instead (none, or a site that
// reports nowhere), the adapter itself lets go of the window, and a window built later at
// the same address gets an adapter of its own. So a job that outlives the window, or a
// window built after it, never reaches into freed memory.
void forgetMainWindowSite(QKMainWindow* window);

// Imports a statement list into the main window's built trees; 0 when at least one
// statement matched a template, 4 when none did. The list stays the caller's.
int instantiateStatements(QKMainWindow* window, const sStatement* first,
                          QKImportPlan::Notes* notes = nullptr);

// The File Open / Merge thread body: reads the file that the command opened (closed
// here), with the window's merge mode, and reports it by its name (a merged file is
// not the window's source file).
void loadSourceFile(QKMainWindow* window, std::FILE* file, const TsString& fileName);

// The source of the main window's built trees with its versions and separator.
TsString generateSource(QKMainWindow* window, QKLineEnd lineEnd, int& result);

// The local save's writer: the source of the built trees with these versions, in line-feed
// lines, written to fileName so that the old file is replaced only once the new one is on
// the disk. When both trees are empty (generated is then 0) nothing is written and the
// operator is told so; the result is then ok.
QKSaveResult saveSourceFile(QKMainWindow* window, const TsString& programVersion,
                            const TsString& languageVersion, const TsString& fileName,
                            int& generated);
