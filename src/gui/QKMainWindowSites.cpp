#include "gui/QKMainWindowSites.h"

#include "gui/QKHelp.h"
#include "gui/QKMainWindow.h"
#include "gui/QKTextFindDialog.h"
#include "gui/core/QKSettingsGlobals.h"
#include "gui/core/QKSourceState.h"
#include "model/QKMessage.h"
#include "model/QKSourceWriter.h"
#include "model/core/QKIds.h"
#include "model/core/QKSourceReader.h"
#include "model/core/QKTextIds.h"
#include "tessel/core/TsStringTable.h"
#include "tessel/qt/TsMessageBox.h"

#include <memory>
#include <mutex>
#include <vector>

namespace {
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
} // namespace

QKMainWindowSite& mainWindowSite(QKMainWindow* window) {
    static std::mutex lock;
    static std::vector<std::unique_ptr<QKMainWindowSite>> sites;
    std::lock_guard l(lock);
    for (auto& s : sites)
        if (s->window() == window)
            return *s;
    sites.push_back(std::make_unique<QKMainWindowSite>(window));
    return *sites.back();
}

void forgetMainWindowSite(QKMainWindow* window) {
    QKMainWindowSite& site = mainWindowSite(window);
    clearMainHostSite(&site);
    if (&tarqSite() == &site)
        setTarqSite(nullptr);
    if (fieldsMainSite() == &site)
        setFieldsMainSite(nullptr);
    if (&tarqWindowSite() == &site)
        setTarqWindowSite(nullptr);
    if (QKControlCard::site == &site)
        QKControlCard::site = nullptr;
}

void QKMainWindowSite::enableMenus(bool enable) {
    window_->enableMenus(enable);
}
void QKMainWindowSite::setStatusText(const TsString& text) {
    window_->setStatusText(text);
}
void QKMainWindowSite::showRightOpening(bool show) {
    window_->showRightOpening(show);
}
void QKMainWindowSite::setSourceModified(int modified) {
    sourceModified = modified;
}

void QKMainWindowSite::showLeftOpening(bool show) {
    window_->showLeftOpening(show);
}
void QKMainWindowSite::setLanguageVersion(const TsString& version) {
    window_->setLanguageVersion(version);
}
void QKMainWindowSite::showProblem(const TsString& text) {
    showProgramMessage(window_, text);
}
TsCnrTree& QKMainWindowSite::resourceTree() {
    return window_->resourceTree()->tree();
}
TsCnrTree& QKMainWindowSite::tarqTree() {
    return window_->tarqTree()->tree();
}
TsCnrCtl* QKMainWindowSite::resourceCtl() {
    return window_->resourceTree();
}
TsCnrCtl* QKMainWindowSite::tarqCtl() {
    return window_->tarqTree();
}

TsCnrTree& QKMainWindowSite::resourceBuildTree() {
    return window_->resourceBuildTree()->tree();
}
TsCnrTree& QKMainWindowSite::viewBuildTree() {
    return window_->viewBuildTree()->tree();
}
TsString QKMainWindowSite::separator() {
    return window_->separator();
}
void QKMainWindowSite::setSourceFileName(const TsString& name) {
    window_->setSourceFileName(name);
}
void QKMainWindowSite::showInformation(const TsString& title, const TsString& text) {
    TsMessageBox box(window_);
    box.setTitle(title);
    box.show(text, TsMessageBox::okButton, TsMessageBox::informationIcon);
}

void QKMainWindowSite::lockBuiltTrees(bool locked) {
    window_->resourceBuildTree()->setOperatorLocked(locked);
    window_->viewBuildTree()->setOperatorLocked(locked);
}

void QKMainWindowSite::runCommandOn(TsCnrCtl* container, QKControlCard* card,
                                    unsigned long command) {
    window_->setCurrentContainer(container);
    window_->setCurrentObject(card);
    TsTargetHandle(window_).sendCommand(command);
}

TsString QKMainWindowSite::hostName() {
    return window_->hostName();
}
TsString QKMainWindowSite::port() {
    return window_->port();
}
TsString QKMainWindowSite::userName() {
    return window_->userName();
}
TsString QKMainWindowSite::password() {
    return window_->password();
}
bool QKMainWindowSite::logTransactions() {
    return window_->logTransactions() != 0;
}
TsString QKMainWindowSite::programVersion() {
    return window_->programVersion();
}
TsString QKMainWindowSite::languageVersion() {
    return window_->languageVersion();
}
void QKMainWindowSite::setServerLevel(float level) {
    window_->setServerLevel(level);
}
void QKMainWindowSite::sendCommand(unsigned long id) {
    TsTargetHandle(window_).sendCommand(id);
}
void QKMainWindowSite::showRightSaving(bool show) {
    window_->showRightSaving(show);
}
bool QKMainWindowSite::mergeMode() {
    return window_->mergeMode() != 0;
}

int QKMainWindowSite::messageBox(const sHostBox& b) {
    // Boxes are asked for from jobs, and a window other than this one may close on its
    // own thread meanwhile: its handle goes to the box, which looks at it on the GUI thread.
    TsMessageBox box(b.ownedByWindow ? b.owner : TsWindowHandle(b.ownedByMain ? window_ : nullptr));
    box.setTitle(b.title);
    return box.show(b.text,
                    b.buttons == sHostBox::YesNoCancel ? TsMessageBox::yesNoCancelButton
                                                       : TsMessageBox::okButton,
                    boxIcon(b.icon), b.defaultButton);
}

int QKMainWindowSite::personality() {
    return window_->personality();
}
TsString QKMainWindowSite::maxLines() {
    return window_->maxLines();
}
TsString QKMainWindowSite::wildcard() {
    return window_->wildcard();
}

TsString QKMainWindowSite::generateSource(int& count) {
    // Line ends of a carriage return alone, as the host expects.
    return ::generateSource(window_, 2, count);
}

QKImportResult QKMainWindowSite::importSource(const TsString& text, bool clearTrees) {
    QKStatementList list;
    parseStatementText(text.view(), list.head(), window_->separator().view());
    if (!list.first())
        return QKImportResult::NoStatements;
    if (clearTrees) {
        // What Open does to the built trees: the host text takes their place, and a
        // later local Save asks for a file name instead of overwriting the last one.
        window_->resourceBuildTree()->deleteAllObjects();
        window_->viewBuildTree()->deleteAllObjects();
        window_->setSourceFileName(TsStringTable::get(textSourceFilePattern));
        window_->setNeedsFileName(1);
    }
    QKImportPlan::Notes notes;
    const int rc = instantiateStatements(window_, list.first(), &notes);
    if (notes.any())
        window_->setStatusText(importNotice(notes));
    return rc == 0 ? QKImportResult::Imported : QKImportResult::NoneMatched;
}

int instantiateStatements(QKMainWindow* window, const sStatement* first,
                          QKImportPlan::Notes* notes) {
    return instantiateStatements(static_cast<QKSourceSite&>(mainWindowSite(window)), first,
                                 statementTableLookup(), notes);
}

void loadSourceFile(QKMainWindow* window, std::FILE* file, const TsString& fileName) {
    loadSourceFile(mainWindowSite(window), file, fileName, window->mergeMode());
}

TsString generateSource(QKMainWindow* window, int lineEndMode, int& result) {
    return generateSource(mainWindowSite(window), window->programVersion(),
                          window->languageVersion(), lineEndMode, result);
}

QKSaveResult saveSourceFile(QKMainWindow* window, const TsString& programVersion,
                            const TsString& languageVersion, const TsString& fileName,
                            int& generated) {
    TsString source =
        generateSource(mainWindowSite(window), programVersion, languageVersion, 1, generated);
    if (!generated) {
        showProgramMessage(window, TsStringTable::get(textNothingToSave));
        return QKSaveResult();
    }
    return writeFileAtomically(fileName, source.view());
}

// ---- host windows ----------------------------------------------------------------------

void QKMainWindowSite::setHostSettings(const TsString& hostName, const TsString& port,
                                       const TsString& separator) {
    window_->setHostSettings(hostName, port, separator);
}
void QKMainWindowSite::setTarqViewSettings(const TsString& userName, const TsString& password,
                                           const TsString& maxLines, const TsString& wildcard) {
    window_->setTarqViewSettings(userName, password, maxLines, wildcard);
}
void QKMainWindowSite::setLogTransactions(bool on) {
    window_->setLogTransactions(on ? 1 : 0);
}
TsString QKMainWindowSite::fileDD(bool save) {
    return save ? window_->saveDD() : window_->loadDD();
}
TsString QKMainWindowSite::fileMember(bool save) {
    return save ? window_->saveMember() : window_->loadMember();
}
TsString QKMainWindowSite::fileDataset(bool save) {
    return save ? window_->saveDataset() : window_->loadDataset();
}
void QKMainWindowSite::setFileDDMember(bool save, const TsString& dd, const TsString& member) {
    save ? window_->setSaveDDMember(dd, member) : window_->setLoadDDMember(dd, member);
}
void QKMainWindowSite::setFileDataset(bool save, const TsString& dataset) {
    save ? window_->setSaveDataset(dataset) : window_->setLoadDataset(dataset);
}
bool QKMainWindowSite::useDD(bool save) {
    return (save ? window_->useSaveDD() : window_->useLoadDD()) != 0;
}
void QKMainWindowSite::setUseDD(bool save, bool on) {
    save ? window_->setUseSaveDD(on ? 1 : 0) : window_->setUseLoadDD(on ? 1 : 0);
}
bool QKMainWindowSite::remindAtStartup() {
    return window_->remindAtStartup() != 0;
}
void QKMainWindowSite::setRemindAtStartup(bool on) {
    window_->setRemindAtStartup(on ? 1 : 0);
}
void QKMainWindowSite::checkRemindItem(bool on) {
    if (auto* m = window_->menuBar())
        m->checkItem(cmdRemindAtStartup, on);
}
TsWindow* QKMainWindowSite::hostSettingsDialog() {
    return window_->hostSettingsDialog();
}
void QKMainWindowSite::setHostSettingsDialog(TsWindow* dialog) {
    window_->setHostSettingsDialog(dialog);
}
void QKMainWindowSite::setTransactionLogWindow(TsWindow* window) {
    window_->setTransactionLogWindow(window);
}
void QKMainWindowSite::postCommand(unsigned long id) {
    TsTargetHandle(window_).postCommand(id);
}
TsFont QKMainWindowSite::outputFont() {
    return ::outputFont;
}
void QKMainWindowSite::openTextFind(TsMultiLineEdit* text, bool reverse, TsWindow* owner) {
    QKTextFindDialog::open(text, reverse, owner);
}

static_assert(kQueryHistorySize == kQueryHistoryDepth && kQueryCriteria == kQueryCriteriaCount,
              "the Query window's histories are the settings' query histories");

TsString* QKMainWindowSite::locateHistory() {
    return ::locateHistory;
}
QKQueryHistoryRows QKMainWindowSite::queryHistory() {
    return ::queryHistory;
}
TsString* QKMainWindowSite::queryConjHistory() {
    return ::queryConjHistory;
}
sQuerySettings QKMainWindowSite::querySettings() {
    return {window_->userName(), window_->password(), window_->maxLines(), window_->wildcard()};
}
TsWindow* QKMainWindowSite::owner() {
    return window_;
}
void QKMainWindowSite::windowClosing(TsWindow* window) {
    if (window_->locateDialog() == window)
        window_->setLocateDialog(nullptr);
    if (window_->queryWindow() == window)
        window_->setQueryWindow(nullptr);
}
