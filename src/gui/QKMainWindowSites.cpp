/*
 * Keeps one set of site adapters per main window in a process-wide registry and implements each
 * adapter's operations over what the window reaches: its settings, document, host session, trees
 * and open-windows registry. mainWindowSites finds or makes a window's set under a mutex, and
 * forgetMainWindowSites moves it to a kept list and clears the link the set shares. After that,
 * every adapter operation reads null from its link and answers with an empty value, a spare tree
 * or history, or does nothing. The free functions at the end look up the window's source adapter
 * and pass it to the model routines of the same name.
 */
#include "gui/QKMainWindowSites.h"

#include "gui/QKHelp.h"
#include "gui/QKMainWindow.h"
#include "gui/QKTextFindDialog.h"
#include "model/QKMessage.h"
#include "model/QKSourceWriter.h"
#include "model/core/QKIds.h"
#include "model/core/QKSourceReader.h"
#include "model/core/QKTextIds.h"
#include "tessel/core/TsStringTable.h"
#include "tessel/qt/TsMessageBox.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

namespace {
// Maps the host box's icon to the message box's icon; NoIcon, and any value outside the listed
// cases, falls through to noIcon.
TsMessageBox::Icon boxIcon(sHostBox::Icon icon) {
    switch (icon) {
    case sHostBox::Information:
        return TsMessageBox::informationIcon;
    case sHostBox::Question:
        return TsMessageBox::queryIcon;
    case sHostBox::Warning:
        return TsMessageBox::warningIcon;
    case sHostBox::Error:
        return TsMessageBox::errorIcon;
    case sHostBox::NoIcon:
        break;
    }
    return TsMessageBox::noIcon;
}

// The registry of every adapter set made during the run, with one lock over both lists. Sets are
// held through unique_ptr, so a set keeps its address when a vector grows or when it moves from
// live to gone, and references already handed out stay valid.
struct Sites {
    std::mutex lock;
    std::vector<std::unique_ptr<QKMainWindowSites>> live;
    // The adapters of windows that have gone: a job may still hold one, which now reaches
    // nothing.
    std::vector<std::unique_ptr<QKMainWindowSites>> gone;
};
// The function-local static is initialised once, even when the first calls come from several
// threads at once.
Sites& sites() {
    // Never freed: a job still running when the program ends (the main window waits for
    // its jobs only so long) may call the adapter it holds while the statics go.
    static Sites& s = *new Sites;
    return s;
}
} // namespace

// Members are built in declaration order, so link exists before each adapter takes a reference to
// it. The source adapter is built before the host adapter, which keeps a reference to it and
// forwards status text, menus, the placeholder, the changed mark and imports to it.
QKMainWindowSites::QKMainWindowSites(QKMainWindow& w)
    : link(w), cardLoader(link, w.session(), *w.resourceTree(), *w.tarqTree()),
      source(link, w.settings(), w.document(), *w.resourceBuildTree(), *w.viewBuildTree()),
      host(link, w.settings(), w.session(), w.document(), source),
      hostWindows(link, w.settings(), w.openWindows()),
      tarq(link, w.settings(), w.openWindows(), *w.resourceTree(), *w.tarqTree()),
      fields(link, w.settings()) {}

// Searches the live sets by window pointer under the lock, and makes a set on the first call for a
// window. The reference is used after the lock is released, which is fine because sets are never
// freed.
QKMainWindowSites& mainWindowSites(QKMainWindow* window) {
    Sites& all = sites();
    std::lock_guard l(all.lock);
    for (auto& s : all.live)
        if (s->window() == window)
            return *s;
    all.live.push_back(std::make_unique<QKMainWindowSites>(*window));
    return *all.live.back();
}

// Looks up the window's set, making one if it was never asked for, then moves it from live to gone
// under the lock. The link is cleared only after that.
void forgetMainWindowSites(QKMainWindow* window) {
    QKMainWindowSites& site = mainWindowSites(window);
    {
        // A window built later at the same address gets adapters of its own.
        Sites& all = sites();
        std::lock_guard l(all.lock);
        auto it = std::find_if(all.live.begin(), all.live.end(),
                               [&](const auto& s) { return s.get() == &site; });
        // Moving the unique_ptr before erasing leaves the set itself where it was, so adapters a
        // job still holds point at the same object, now in gone.
        all.gone.push_back(std::move(*it));
        all.live.erase(it);
    }
    // From this store on, get() on the shared link returns null in every adapter of the set.
    site.link.gone();
}

// ---- card-definitions loader -------------------------------------------------------------

QKCardLoaderAdapter::QKCardLoaderAdapter(const QKMainWindowLink& link, QKHostSession& session,
                                         TsCnrCtl& resourceTree, TsCnrCtl& tarqTree)
    : link_(link), session_(session), resourceTree_(resourceTree), tarqTree_(tarqTree) {}

// The flag is inverted: a loader that disables the menus at its start (enable false) marks the
// worker as running, and enabling them clears the mark.
void QKCardLoaderAdapter::enableMenus(bool enable) {
    if (QKMainWindow* w = link_.get())
        w->setWorkerRunning(!enable);
}
void QKCardLoaderAdapter::showLeftOpening(bool show) {
    if (QKMainWindow* w = link_.get())
        w->showLeftOpening(show);
}
// The session is lent to the window, so it is left alone once the link reads null.
void QKCardLoaderAdapter::setLanguageVersion(const TsString& version) {
    if (link_.get())
        session_.setLanguageVersion(version);
}
void QKCardLoaderAdapter::setStatusText(const TsString& text) {
    if (QKMainWindow* w = link_.get())
        w->setStatusText(text);
}
// Passes the window, or null once it has gone, as the owner; the problem is shown either way.
void QKCardLoaderAdapter::showProblem(const TsString& text) {
    showProgramMessage(link_.get(), text);
}
// Once the window has gone, the loader is given spareTree_, which the adapter owns, so it still
// has a tree to fill while nothing reaches the window's trees. The Ctl accessors below answer null
// in that case instead.
TsCnrTree& QKCardLoaderAdapter::resourceTree() {
    return link_.get() ? resourceTree_.tree() : spareTree_;
}
TsCnrTree& QKCardLoaderAdapter::tarqTree() {
    return link_.get() ? tarqTree_.tree() : spareTree_;
}
TsCnrCtl* QKCardLoaderAdapter::resourceCtl() {
    return link_.get() ? &resourceTree_ : nullptr;
}
TsCnrCtl* QKCardLoaderAdapter::tarqCtl() {
    return link_.get() ? &tarqTree_ : nullptr;
}

// ---- source importer and writer ---------------------------------------------------------

QKSourceAdapter::QKSourceAdapter(const QKMainWindowLink& link, QKSettingsStore& settings,
                                 QKDocument& document, TsCnrCtl& resourceBuildTree,
                                 TsCnrCtl& viewBuildTree)
    : link_(link), settings_(settings), document_(document), resourceBuildTree_(resourceBuildTree),
      viewBuildTree_(viewBuildTree) {}

// Same fallback as the loader's trees: after the window has gone, both built-tree accessors return
// the adapter's own spareTree_.
TsCnrTree& QKSourceAdapter::resourceBuildTree() {
    return link_.get() ? resourceBuildTree_.tree() : spareTree_;
}
TsCnrTree& QKSourceAdapter::viewBuildTree() {
    return link_.get() ? viewBuildTree_.tree() : spareTree_;
}
// An empty separator once the window has gone.
TsString QKSourceAdapter::separator() {
    return link_.get() ? settings_.get(&QKSettings::separator) : TsString();
}
void QKSourceAdapter::enableMenus(bool enable) {
    if (QKMainWindow* w = link_.get())
        w->setWorkerRunning(!enable);
}
void QKSourceAdapter::showRightOpening(bool show) {
    if (QKMainWindow* w = link_.get())
        w->showRightOpening(show);
}
void QKSourceAdapter::setStatusText(const TsString& text) {
    if (QKMainWindow* w = link_.get())
        w->setStatusText(text);
}
void QKSourceAdapter::setSourceFileName(const TsString& name) {
    if (link_.get())
        document_.setFileName(name);
}
void QKSourceAdapter::setSourceModified(bool modified) {
    if (link_.get())
        document_.setModified(modified);
}
// Shown even after the window has gone; the box then gets a null owner.
void QKSourceAdapter::showInformation(const TsString& title, const TsString& text) {
    TsMessageBox box(link_.get());
    box.setTitle(title);
    box.show(text, TsMessageBox::okButton, TsMessageBox::informationIcon);
}
// Sets the operator lock on both built trees together.
void QKSourceAdapter::lockBuiltTrees(bool locked) {
    if (!link_.get())
        return;
    resourceBuildTree_.setOperatorLocked(locked);
    viewBuildTree_.setOperatorLocked(locked);
}

// Returns NoStatements when the window has gone or when parsing gives no first statement. Both
// checks come before the trees are cleared, so text with no statements never empties them.
// Otherwise rc 0 maps to Imported, and any other value, such as 4 when no statement matched a
// template, maps to NoneMatched.
QKImportResult QKSourceAdapter::importSource(const TsString& text, bool clearTrees) {
    if (!link_.get())
        return QKImportResult::NoStatements;
    // The list owns the parsed statements; the parser appends through head(), and first() stays
    // null when nothing was parsed.
    QKStatementList list;
    parseStatementText(text.view(), list.head(), settings_.get(&QKSettings::separator).view());
    if (!list.first())
        return QKImportResult::NoStatements;
    if (clearTrees) {
        // What Open does to the built trees: the host text takes their place, and a
        // later local Save asks for a file name instead of overwriting the last one.
        resourceBuildTree_.deleteAllObjects();
        viewBuildTree_.deleteAllObjects();
        document_.setFileName(TsStringTable::get(textSourceFilePattern));
        document_.setNeedsFileName(true);
    }
    QKImportPlan::Notes notes;
    // The adapter itself is the site, so the statements land in the trees that resourceBuildTree()
    // and viewBuildTree() return here.
    const int rc = instantiateStatements(*this, list.first(), statementTableLookup(), &notes);
    if (notes.any())
        setStatusText(importNotice(notes));
    return rc == 0 ? QKImportResult::Imported : QKImportResult::NoneMatched;
}

// Window-pointer form: uses the window's source adapter (making its set on first use) and the
// statement table.
int instantiateStatements(QKMainWindow* window, const sStatement* first,
                          QKImportPlan::Notes* notes) {
    return instantiateStatements(mainWindowSites(window).source, first, statementTableLookup(),
                                 notes);
}

// Merge mode is read here, on the loader thread; openLocalFile sets it on the document before it
// starts the loader.
void loadSourceFile(QKMainWindow* window, std::FILE* file, const TsString& fileName) {
    loadSourceFile(mainWindowSites(window).source, file, fileName, window->document().mergeMode());
}

// Uses the session's current program and language versions with the line end asked for.
QKGeneratedSource generateSource(QKMainWindow* window, QKLineEnd lineEnd) {
    return generateSource(mainWindowSites(window).source, window->session().programVersion(),
                          window->session().languageVersion(), lineEnd);
}

// The built trees' source is made with line-feed ends. When nothing is generated, nothing is
// written, the operator is told, and nullopt is returned. saveLocalFile then clears the changed
// mark but shows no finished status line.
std::optional<QKSaveResult> saveSourceFile(QKMainWindow* window, const TsString& programVersion,
                                           const TsString& languageVersion,
                                           const TsString& fileName) {
    const QKGeneratedSource source = generateSource(mainWindowSites(window).source, programVersion,
                                                    languageVersion, QKLineEnd::lf);
    if (!source.generated) {
        showProgramMessage(window, TsStringTable::get(textNothingToSave));
        return std::nullopt;
    }
    return writeFileAtomically(fileName, source.text.view());
}

// ---- host connection and host requests ---------------------------------------------------

TsString QKConnectionAdapter::hostName() {
    // Each connection getter answers an empty string, or false for logging, once the window has
    // gone. A request built after that therefore gets no host name, port or credentials.
    return link_.get() ? settings_.get(&QKSettings::hostName) : TsString();
}
TsString QKConnectionAdapter::port() {
    return link_.get() ? settings_.get(&QKSettings::port) : TsString();
}
TsString QKConnectionAdapter::userName() {
    return link_.get() ? settings_.get(&QKSettings::userName) : TsString();
}
TsString QKConnectionAdapter::password() {
    return link_.get() ? settings_.get(&QKSettings::password) : TsString();
}
bool QKConnectionAdapter::logTransactions() {
    return link_.get() && settings_.get(&QKSettings::logTransactions);
}

// Takes the source adapter of the same set by reference; the calls forwarded to it make their own
// link check.
QKHostAdapter::QKHostAdapter(const QKMainWindowLink& link, QKSettingsStore& settings,
                             QKHostSession& session, QKDocument& document, QKSourceAdapter& source)
    : QKConnectionAdapter(link, settings), session_(session), document_(document), source_(source) {
}

// Empty versions once the window has gone.
TsString QKHostAdapter::programVersion() {
    return link_.get() ? session_.programVersion() : TsString();
}
TsString QKHostAdapter::languageVersion() {
    return link_.get() ? session_.languageVersion() : TsString();
}
void QKHostAdapter::setStatusText(const TsString& text) {
    source_.setStatusText(text);
}
void QKHostAdapter::setServerLevel(float level) {
    if (link_.get())
        session_.setServerLevel(level);
}
void QKHostAdapter::sendCommand(unsigned long id) {
    if (QKMainWindow* w = link_.get())
        TsTargetHandle(w).sendCommand(id);
}
void QKHostAdapter::enableMenus(bool enable) {
    source_.enableMenus(enable);
}
void QKHostAdapter::showRightOpening(bool show) {
    source_.showRightOpening(show);
}
void QKHostAdapter::showRightSaving(bool show) {
    if (QKMainWindow* w = link_.get())
        w->showRightSaving(show);
}
// False once the window has gone, so a job then treats its text as a plain load.
bool QKHostAdapter::mergeMode() {
    return link_.get() && document_.mergeMode();
}
void QKHostAdapter::setSourceModified(bool modified) {
    source_.setSourceModified(modified);
}

TsAnswer QKHostAdapter::messageBox(const sHostBox& b) {
    // A job that outlived the window asks no one.
    if (!link_.get())
        return TsAnswer::cancel;
    // Boxes are asked for from jobs, and a window other than this one may close on its
    // own thread meanwhile: its handle goes to the box, which looks at it on the GUI thread.
    TsMessageBox box(b.ownedByWindow ? b.owner
                                     : TsWindowHandle(b.ownedByMain ? link_.get() : nullptr));
    // The owner is b.owner when ownedByWindow is set, otherwise the main window when ownedByMain
    // is set, otherwise none. Any buttons value other than YesNoCancel shows a single OK button.
    box.setTitle(b.title);
    return box.show(b.text,
                    b.buttons == sHostBox::YesNoCancel ? TsMessageBox::yesNoCancelButton
                                                       : TsMessageBox::okButton,
                    boxIcon(b.icon), b.defaultButton);
}

// Uses the same built trees as the local save, with carriage-return line ends. Once the window has
// gone it returns an empty result.
QKGeneratedSource QKHostAdapter::generateSource() {
    if (!link_.get())
        return {};
    // Line ends of a carriage return alone, as the host expects.
    return ::generateSource(source_, session_.programVersion(), session_.languageVersion(),
                            QKLineEnd::cr);
}

QKImportResult QKHostAdapter::importSource(const TsString& text, bool clearTrees) {
    return source_.importSource(text, clearTrees);
}

// ---- host windows ----------------------------------------------------------------------

QKHostWindowAdapter::QKHostWindowAdapter(const QKMainWindowLink& link, QKSettingsStore& settings,
                                         QKOpenWindows& openWindows)
    : QKConnectionAdapter(link, settings), openWindows_(openWindows) {}

// Null once the window has gone.
TsFrameWindow* QKHostWindowAdapter::mainFrame() {
    return link_.get();
}
TsString QKHostWindowAdapter::maxLines() {
    return link_.get() ? settings_.get(&QKSettings::maxLines) : TsString();
}
TsString QKHostWindowAdapter::wildcard() {
    return link_.get() ? settings_.get(&QKSettings::wildcard) : TsString();
}
TsString QKHostWindowAdapter::separator() {
    return link_.get() ? settings_.get(&QKSettings::separator) : TsString();
}
void QKHostWindowAdapter::setHostSettings(const TsString& hostName, const TsString& port,
                                          const TsString& separator) {
    if (link_.get())
        settings_.setHostSettings(hostName, port, separator);
}
void QKHostWindowAdapter::setTarqViewSettings(const TsString& userName, const TsString& password,
                                              const TsString& maxLines, const TsString& wildcard) {
    if (link_.get())
        settings_.setTarqViewSettings(userName, password, maxLines, wildcard);
}
void QKHostWindowAdapter::setLogTransactions(bool on) {
    if (link_.get())
        settings_.set(&QKSettings::logTransactions, on);
}
// The save flag picks the save or load setting: fileDD(true) reads saveDD and fileDD(false) reads
// loadDD. The member and dataset getters below choose the same way.
TsString QKHostWindowAdapter::fileDD(bool save) {
    if (!link_.get())
        return {};
    return save ? settings_.get(&QKSettings::saveDD) : settings_.get(&QKSettings::loadDD);
}
TsString QKHostWindowAdapter::fileMember(bool save) {
    if (!link_.get())
        return {};
    return save ? settings_.get(&QKSettings::saveMember) : settings_.get(&QKSettings::loadMember);
}
TsString QKHostWindowAdapter::fileDataset(bool save) {
    if (!link_.get())
        return {};
    return save ? settings_.get(&QKSettings::saveDataset) : settings_.get(&QKSettings::loadDataset);
}
// Sets both the DD and the member of the chosen direction inside one settings change.
void QKHostWindowAdapter::setFileDDMember(bool save, const TsString& dd, const TsString& member) {
    if (link_.get())
        settings_.change([&](QKWindowSettings& s) {
            (save ? s.saveDD : s.loadDD) = dd;
            (save ? s.saveMember : s.loadMember) = member;
        });
}
void QKHostWindowAdapter::setFileDataset(bool save, const TsString& dataset) {
    if (link_.get())
        save ? settings_.set(&QKSettings::saveDataset, dataset)
             : settings_.set(&QKSettings::loadDataset, dataset);
}
// The stored setting counts as on when it is nonzero.
bool QKHostWindowAdapter::useDD(bool save) {
    if (!link_.get())
        return false;
    return (save ? settings_.get(&QKSettings::useSaveDD) : settings_.get(&QKSettings::useLoadDD)) !=
           0;
}
void QKHostWindowAdapter::setUseDD(bool save, bool on) {
    if (link_.get())
        save ? settings_.set(&QKSettings::useSaveDD, on)
             : settings_.set(&QKSettings::useLoadDD, on);
}
bool QKHostWindowAdapter::remindAtStartup() {
    return link_.get() && settings_.get(&QKSettings::remindAtStartup);
}
void QKHostWindowAdapter::setRemindAtStartup(bool on) {
    if (link_.get())
        settings_.set(&QKSettings::remindAtStartup, on);
}
// Does nothing when the window has gone or has no menu bar.
void QKHostWindowAdapter::checkRemindItem(bool on) {
    QKMainWindow* w = link_.get();
    if (!w)
        return;
    if (auto* m = w->menuBar())
        m->checkItem(cmdRemindAtStartup, on);
}
// The settings dialog the registry holds, or null once the window has gone.
TsWindow* QKHostWindowAdapter::hostSettingsDialog() {
    return link_.get() ? openWindows_.get(QKOpenWindow::hostSettings) : nullptr;
}
void QKHostWindowAdapter::setHostSettingsDialog(TsWindow* dialog) {
    if (link_.get())
        openWindows_.set(QKOpenWindow::hostSettings, dialog);
}
void QKHostWindowAdapter::setTransactionLogWindow(TsWindow* window) {
    if (link_.get())
        openWindows_.set(QKOpenWindow::transactionLog, window);
}
void QKHostWindowAdapter::sendCommand(unsigned long id) {
    if (QKMainWindow* w = link_.get())
        TsTargetHandle(w).sendCommand(id);
}
void QKHostWindowAdapter::postCommand(unsigned long id) {
    if (QKMainWindow* w = link_.get())
        TsTargetHandle(w).postCommand(id);
}
void QKHostWindowAdapter::associateHelp(TsFrameWindow* frame) {
    ::associateHelp(frame, link_.get());
}
void QKHostWindowAdapter::showHelp(TsWindow* owner, unsigned long panel) {
    ::showHelp(owner, panel, link_.get());
}
// The default fonts once the window has gone, so windows still have a font to use.
TsFont QKHostWindowAdapter::mainFont() {
    return link_.get() ? settings_.get(&QKSettings::mainFont) : defaultMainFont();
}
TsFont QKHostWindowAdapter::outputFont() {
    return link_.get() ? settings_.get(&QKSettings::outputFont) : defaultOutputFont();
}
void QKHostWindowAdapter::openTextFind(TsMultiLineEdit* text, bool reverse, TsWindow* owner) {
    if (QKMainWindow* w = link_.get())
        QKTextFindDialog::open(*w, text, reverse, owner);
}

// ---- TARQ requests and windows ------------------------------------------------------------

static_assert(kQueryHistorySize == kQueryHistoryDepth && kQueryCriteria == kQueryCriteriaCount,
              "the Query window's histories are the settings' query histories");

// Holds references to the window's trees and registry, reached only while the link is set.
QKTarqAdapter::QKTarqAdapter(const QKMainWindowLink& link, QKSettingsStore& settings,
                             QKOpenWindows& openWindows, TsCnrCtl& resourceTree, TsCnrCtl& tarqTree)
    : link_(link), settings_(settings), openWindows_(openWindows), resourceTree_(resourceTree),
      tarqTree_(tarqTree) {}

// Answers koralt once the window has gone.
QKPersonality QKTarqAdapter::personality() {
    return link_.get() ? settings_.get(&QKSettings::personality) : QKPersonality::koralt;
}
TsString QKTarqAdapter::maxLines() {
    return link_.get() ? settings_.get(&QKSettings::maxLines) : TsString();
}
TsString QKTarqAdapter::wildcard() {
    return link_.get() ? settings_.get(&QKSettings::wildcard) : TsString();
}
// True only when availableHelp gives a non-null result for the window, which is null once it has
// gone.
bool QKTarqAdapter::helpAvailable() {
    return availableHelp(link_.get()) != nullptr;
}
TsCnrCtl* QKTarqAdapter::resourceCtl() {
    return link_.get() ? &resourceTree_ : nullptr;
}
TsCnrCtl* QKTarqAdapter::tarqCtl() {
    return link_.get() ? &tarqTree_ : nullptr;
}
// Once the window has gone, the history pointers below point into spareHistories_, owned by the
// adapter, instead of into the settings.
QKSearchHistories& QKTarqAdapter::histories() {
    return link_.get() ? settings_.histories() : spareHistories_;
}
TsString* QKTarqAdapter::locateHistory() {
    return histories().locate;
}
QKQueryHistoryRows QKTarqAdapter::queryHistory() {
    return histories().query;
}
TsString* QKTarqAdapter::queryConjHistory() {
    return histories().queryConj;
}
// Copies the settings record once, so the four values all come from the same record.
sQuerySettings QKTarqAdapter::querySettings() {
    if (!link_.get())
        return {};
    const QKWindowSettings s = settings_.record();
    return {s.userName, s.password, s.maxLines, s.wildcard};
}
TsFont QKTarqAdapter::mainFont() {
    return link_.get() ? settings_.get(&QKSettings::mainFont) : defaultMainFont();
}
TsWindow* QKTarqAdapter::owner() {
    return link_.get();
}
void QKTarqAdapter::associateHelp(TsFrameWindow* frame) {
    ::associateHelp(frame, link_.get());
}
void QKTarqAdapter::showHelp(TsWindow* owner, unsigned long panel) {
    ::showHelp(owner, panel, link_.get());
}
// Reports the closing window to the registry only while the main window is there.
void QKTarqAdapter::windowClosing(TsWindow* window) {
    if (link_.get())
        openWindows_.closing(window);
}
