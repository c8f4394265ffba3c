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

namespace {
struct Sites {
    std::mutex lock;
    std::vector<std::unique_ptr<QKMainWindowSite>> live;
    // The sites of windows that have gone: a job may still hold one, which now reaches
    // nothing.
    std::vector<std::unique_ptr<QKMainWindowSite>> gone;
};
Sites& sites() {
    static Sites s;
    return s;
}
} // namespace

QKMainWindowSite& mainWindowSite(QKMainWindow* window) {
    Sites& all = sites();
    std::lock_guard l(all.lock);
    for (auto& s : all.live)
        if (s->window() == window)
            return *s;
    all.live.push_back(std::make_unique<QKMainWindowSite>(window));
    return *all.live.back();
}

void forgetMainWindowSite(QKMainWindow* window) {
    QKMainWindowSite& site = mainWindowSite(window);
    {
        // A window built later at the same address gets a site of its own.
        Sites& all = sites();
        std::lock_guard l(all.lock);
        auto it = std::find_if(all.live.begin(), all.live.end(),
                               [&](const auto& s) { return s.get() == &site; });
        all.gone.push_back(std::move(*it));
        all.live.erase(it);
    }
    site.windowGone();
    clearMainHostSite(&site);
    if (&tarqSite() == &site)
        setTarqSite(nullptr);
}

void QKMainWindowSite::enableMenus(bool enable) {
    if (QKMainWindow* w = window())
        w->setWorkerRunning(!enable);
}
void QKMainWindowSite::setStatusText(const TsString& text) {
    if (QKMainWindow* w = window())
        w->setStatusText(text);
}
void QKMainWindowSite::showRightOpening(bool show) {
    if (QKMainWindow* w = window())
        w->showRightOpening(show);
}
void QKMainWindowSite::setSourceModified(bool modified) {
    if (QKMainWindow* w = window())
        w->document().setModified(modified);
}

void QKMainWindowSite::showLeftOpening(bool show) {
    if (QKMainWindow* w = window())
        w->showLeftOpening(show);
}
void QKMainWindowSite::setLanguageVersion(const TsString& version) {
    if (QKMainWindow* w = window())
        w->session().setLanguageVersion(version);
}
void QKMainWindowSite::showProblem(const TsString& text) {
    showProgramMessage(window(), text);
}
TsCnrTree& QKMainWindowSite::resourceTree() {
    QKMainWindow* w = window();
    return w ? w->resourceTree()->tree() : spareTree_;
}
TsCnrTree& QKMainWindowSite::tarqTree() {
    QKMainWindow* w = window();
    return w ? w->tarqTree()->tree() : spareTree_;
}
TsCnrCtl* QKMainWindowSite::resourceCtl() {
    QKMainWindow* w = window();
    return w ? w->resourceTree() : nullptr;
}
TsCnrCtl* QKMainWindowSite::tarqCtl() {
    QKMainWindow* w = window();
    return w ? w->tarqTree() : nullptr;
}

TsCnrTree& QKMainWindowSite::resourceBuildTree() {
    QKMainWindow* w = window();
    return w ? w->resourceBuildTree()->tree() : spareTree_;
}
TsCnrTree& QKMainWindowSite::viewBuildTree() {
    QKMainWindow* w = window();
    return w ? w->viewBuildTree()->tree() : spareTree_;
}
TsString QKMainWindowSite::separator() {
    QKMainWindow* w = window();
    return w ? w->settings().get(&QKSettings::separator) : TsString();
}
void QKMainWindowSite::setSourceFileName(const TsString& name) {
    if (QKMainWindow* w = window())
        w->document().setFileName(name);
}
void QKMainWindowSite::showInformation(const TsString& title, const TsString& text) {
    TsMessageBox box(window());
    box.setTitle(title);
    box.show(text, TsMessageBox::okButton, TsMessageBox::informationIcon);
}

void QKMainWindowSite::lockBuiltTrees(bool locked) {
    QKMainWindow* w = window();
    if (!w)
        return;
    w->resourceBuildTree()->setOperatorLocked(locked);
    w->viewBuildTree()->setOperatorLocked(locked);
}

TsString QKMainWindowSite::hostName() {
    QKMainWindow* w = window();
    return w ? w->settings().get(&QKSettings::hostName) : TsString();
}
TsString QKMainWindowSite::port() {
    QKMainWindow* w = window();
    return w ? w->settings().get(&QKSettings::port) : TsString();
}
TsString QKMainWindowSite::userName() {
    QKMainWindow* w = window();
    return w ? w->settings().get(&QKSettings::userName) : TsString();
}
TsString QKMainWindowSite::password() {
    QKMainWindow* w = window();
    return w ? w->settings().get(&QKSettings::password) : TsString();
}
bool QKMainWindowSite::logTransactions() {
    QKMainWindow* w = window();
    return w && w->settings().get(&QKSettings::logTransactions);
}
TsString QKMainWindowSite::programVersion() {
    QKMainWindow* w = window();
    return w ? w->session().programVersion() : TsString();
}
TsString QKMainWindowSite::languageVersion() {
    QKMainWindow* w = window();
    return w ? w->session().languageVersion() : TsString();
}
void QKMainWindowSite::setServerLevel(float level) {
    if (QKMainWindow* w = window())
        w->session().setServerLevel(level);
}
void QKMainWindowSite::sendCommand(unsigned long id) {
    if (QKMainWindow* w = window())
        TsTargetHandle(w).sendCommand(id);
}
void QKMainWindowSite::showRightSaving(bool show) {
    if (QKMainWindow* w = window())
        w->showRightSaving(show);
}
bool QKMainWindowSite::mergeMode() {
    QKMainWindow* w = window();
    return w && w->document().mergeMode();
}

TsAnswer QKMainWindowSite::messageBox(const sHostBox& b) {
    // Boxes are asked for from jobs, and a window other than this one may close on its
    // own thread meanwhile: its handle goes to the box, which looks at it on the GUI thread.
    TsMessageBox box(b.ownedByWindow ? b.owner
                                     : TsWindowHandle(b.ownedByMain ? window() : nullptr));
    box.setTitle(b.title);
    return box.show(b.text,
                    b.buttons == sHostBox::YesNoCancel ? TsMessageBox::yesNoCancelButton
                                                       : TsMessageBox::okButton,
                    boxIcon(b.icon), b.defaultButton);
}

QKPersonality QKMainWindowSite::personality() {
    QKMainWindow* w = window();
    return w ? w->settings().get(&QKSettings::personality) : QKPersonality::koralt;
}
TsString QKMainWindowSite::maxLines() {
    QKMainWindow* w = window();
    return w ? w->settings().get(&QKSettings::maxLines) : TsString();
}
TsString QKMainWindowSite::wildcard() {
    QKMainWindow* w = window();
    return w ? w->settings().get(&QKSettings::wildcard) : TsString();
}

TsString QKMainWindowSite::generateSource(int& count) {
    QKMainWindow* w = window();
    if (!w) {
        count = 0;
        return {};
    }
    // Line ends of a carriage return alone, as the host expects.
    return ::generateSource(w, QKLineEnd::cr, count);
}

QKImportResult QKMainWindowSite::importSource(const TsString& text, bool clearTrees) {
    QKMainWindow* w = window();
    if (!w)
        return QKImportResult::NoStatements;
    QKStatementList list;
    parseStatementText(text.view(), list.head(), w->settings().get(&QKSettings::separator).view());
    if (!list.first())
        return QKImportResult::NoStatements;
    if (clearTrees) {
        // What Open does to the built trees: the host text takes their place, and a
        // later local Save asks for a file name instead of overwriting the last one.
        w->resourceBuildTree()->deleteAllObjects();
        w->viewBuildTree()->deleteAllObjects();
        w->document().setFileName(TsStringTable::get(textSourceFilePattern));
        w->document().setNeedsFileName(true);
    }
    QKImportPlan::Notes notes;
    const int rc = instantiateStatements(w, list.first(), &notes);
    if (notes.any())
        w->setStatusText(importNotice(notes));
    return rc == 0 ? QKImportResult::Imported : QKImportResult::NoneMatched;
}

int instantiateStatements(QKMainWindow* window, const sStatement* first,
                          QKImportPlan::Notes* notes) {
    return instantiateStatements(static_cast<QKSourceSite&>(mainWindowSite(window)), first,
                                 statementTableLookup(), notes);
}

void loadSourceFile(QKMainWindow* window, std::FILE* file, const TsString& fileName) {
    loadSourceFile(mainWindowSite(window), file, fileName, window->document().mergeMode());
}

TsString generateSource(QKMainWindow* window, QKLineEnd lineEnd, int& result) {
    return generateSource(mainWindowSite(window), window->session().programVersion(),
                          window->session().languageVersion(), lineEnd, result);
}

QKSaveResult saveSourceFile(QKMainWindow* window, const TsString& programVersion,
                            const TsString& languageVersion, const TsString& fileName,
                            int& generated) {
    TsString source = generateSource(mainWindowSite(window), programVersion, languageVersion,
                                     QKLineEnd::lf, generated);
    if (!generated) {
        showProgramMessage(window, TsStringTable::get(textNothingToSave));
        return QKSaveResult();
    }
    return writeFileAtomically(fileName, source.view());
}

// ---- host windows ----------------------------------------------------------------------

void QKMainWindowSite::setHostSettings(const TsString& hostName, const TsString& port,
                                       const TsString& separator) {
    if (QKMainWindow* w = window())
        w->settings().setHostSettings(hostName, port, separator);
}
void QKMainWindowSite::setTarqViewSettings(const TsString& userName, const TsString& password,
                                           const TsString& maxLines, const TsString& wildcard) {
    if (QKMainWindow* w = window())
        w->settings().setTarqViewSettings(userName, password, maxLines, wildcard);
}
void QKMainWindowSite::setLogTransactions(bool on) {
    if (QKMainWindow* w = window())
        w->settings().set(&QKSettings::logTransactions, on);
}
TsString QKMainWindowSite::fileDD(bool save) {
    QKMainWindow* w = window();
    if (!w)
        return {};
    return save ? w->settings().get(&QKSettings::saveDD) : w->settings().get(&QKSettings::loadDD);
}
TsString QKMainWindowSite::fileMember(bool save) {
    QKMainWindow* w = window();
    if (!w)
        return {};
    return save ? w->settings().get(&QKSettings::saveMember)
                : w->settings().get(&QKSettings::loadMember);
}
TsString QKMainWindowSite::fileDataset(bool save) {
    QKMainWindow* w = window();
    if (!w)
        return {};
    return save ? w->settings().get(&QKSettings::saveDataset)
                : w->settings().get(&QKSettings::loadDataset);
}
void QKMainWindowSite::setFileDDMember(bool save, const TsString& dd, const TsString& member) {
    if (QKMainWindow* w = window())
        w->settings().change([&](QKWindowSettings& s) {
            (save ? s.saveDD : s.loadDD) = dd;
            (save ? s.saveMember : s.loadMember) = member;
        });
}
void QKMainWindowSite::setFileDataset(bool save, const TsString& dataset) {
    if (QKMainWindow* w = window())
        save ? w->settings().set(&QKSettings::saveDataset, dataset)
             : w->settings().set(&QKSettings::loadDataset, dataset);
}
bool QKMainWindowSite::useDD(bool save) {
    QKMainWindow* w = window();
    if (!w)
        return false;
    return (save ? w->settings().get(&QKSettings::useSaveDD)
                 : w->settings().get(&QKSettings::useLoadDD)) != 0;
}
void QKMainWindowSite::setUseDD(bool save, bool on) {
    if (QKMainWindow* w = window())
        save ? w->settings().set(&QKSettings::useSaveDD, on)
             : w->settings().set(&QKSettings::useLoadDD, on);
}
bool QKMainWindowSite::remindAtStartup() {
    QKMainWindow* w = window();
    return w && w->settings().get(&QKSettings::remindAtStartup);
}
void QKMainWindowSite::setRemindAtStartup(bool on) {
    if (QKMainWindow* w = window())
        w->settings().set(&QKSettings::remindAtStartup, on);
}
void QKMainWindowSite::checkRemindItem(bool on) {
    QKMainWindow* w = window();
    if (!w)
        return;
    if (auto* m = w->menuBar())
        m->checkItem(cmdRemindAtStartup, on);
}
TsWindow* QKMainWindowSite::hostSettingsDialog() {
    QKMainWindow* w = window();
    return w ? w->openWindows().get(QKOpenWindow::hostSettings) : nullptr;
}
void QKMainWindowSite::setHostSettingsDialog(TsWindow* dialog) {
    if (QKMainWindow* w = window())
        w->openWindows().set(QKOpenWindow::hostSettings, dialog);
}
void QKMainWindowSite::setTransactionLogWindow(TsWindow* window) {
    if (QKMainWindow* w = this->window())
        w->openWindows().set(QKOpenWindow::transactionLog, window);
}
void QKMainWindowSite::postCommand(unsigned long id) {
    if (QKMainWindow* w = window())
        TsTargetHandle(w).postCommand(id);
}
TsFont QKMainWindowSite::outputFont() {
    QKMainWindow* w = window();
    return w ? w->settings().get(&QKSettings::outputFont) : defaultOutputFont();
}
void QKMainWindowSite::openTextFind(TsMultiLineEdit* text, bool reverse, TsWindow* owner) {
    if (QKMainWindow* w = window())
        QKTextFindDialog::open(*w, text, reverse, owner);
}

static_assert(kQueryHistorySize == kQueryHistoryDepth && kQueryCriteria == kQueryCriteriaCount,
              "the Query window's histories are the settings' query histories");

QKSearchHistories& QKMainWindowSite::histories() {
    QKMainWindow* w = window();
    return w ? w->settings().histories() : spareHistories_;
}
TsString* QKMainWindowSite::locateHistory() {
    return histories().locate;
}
QKQueryHistoryRows QKMainWindowSite::queryHistory() {
    return histories().query;
}
TsString* QKMainWindowSite::queryConjHistory() {
    return histories().queryConj;
}
sQuerySettings QKMainWindowSite::querySettings() {
    QKMainWindow* w = window();
    if (!w)
        return {};
    const QKWindowSettings s = w->settings().record();
    return {s.userName, s.password, s.maxLines, s.wildcard};
}
TsWindow* QKMainWindowSite::owner() {
    return window();
}
void QKMainWindowSite::windowClosing(TsWindow* window) {
    QKMainWindow* w = this->window();
    if (!w)
        return;
    w->openWindows().closing(window);
}
