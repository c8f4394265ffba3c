#include "gui/QKMainWindowSites.h"

#include "gui/QKMainWindow.h"
#include "gui/QKMessage.h"
#include "gui/core/QKSourceState.h"
#include "model/QKSourceMainSite.h"
#include "model/core/QKSourceReader.h"
#include "tessel/core/TsStringTable.h"
#include "tessel/qt/TsMessageBox.h"

namespace {
constexpr int kLineEndCarriageReturn = 2;

int showBox(TsWindow* owner, const TsString& title, const TsString& text, TsMessageBox::Buttons buttons,
            TsMessageBox::Icon icon, int defaultButton = 1) {
    TsMessageBox box(owner);
    box.setTitle(title);
    return box.show(text, buttons, icon, defaultButton);
}
} // namespace

QKMainWindowSite& mainWindowSite() {
    static QKMainWindowSite site;
    return site;
}

void QKMainWindowSite::enableMenus(bool enable) { mainWindow->enableMenus(enable); }
void QKMainWindowSite::setStatusText(const TsString& text) { mainWindow->setStatusText(text); }
void QKMainWindowSite::showRightOpening(bool show) { mainWindow->showRightOpening(show); }
void QKMainWindowSite::setSourceModified(int modified) { sourceModified = modified; }

void QKMainWindowSite::showLeftOpening(bool show) { mainWindow->showLeftOpening(show); }
void QKMainWindowSite::setLanguageVersion(const TsString& version) { mainWindow->setLanguageVersion(version); }
void QKMainWindowSite::showProblem(const TsString& text) {
    showProgramMessage(mainWindow, text);
}
TsCnrTree& QKMainWindowSite::resourceTree() { return mainWindow->resourceTree()->tree(); }
TsCnrTree& QKMainWindowSite::tarqTree() { return mainWindow->tarqTree()->tree(); }
TsCnrCtl* QKMainWindowSite::resourceCtl() { return mainWindow->resourceTree(); }
TsCnrCtl* QKMainWindowSite::tarqCtl() { return mainWindow->tarqTree(); }


TsString QKMainWindowSite::hostName() { return mainWindow->hostName(); }
TsString QKMainWindowSite::port() { return mainWindow->port(); }
TsString QKMainWindowSite::userName() { return mainWindow->userName(); }
TsString QKMainWindowSite::password() { return mainWindow->password(); }
bool QKMainWindowSite::logTransactions() { return mainWindow->logTransactions() != 0; }
TsString QKMainWindowSite::programVersion() { return mainWindow->programVersion(); }
TsString QKMainWindowSite::languageVersion() { return mainWindow->languageVersion(); }

int QKMainWindowSite::messageBox(const sHostBox& b) {
    static const TsMessageBox::Icon icons[] = {TsMessageBox::noIcon, TsMessageBox::informationIcon,
                                               TsMessageBox::queryIcon, TsMessageBox::warningIcon,
                                               TsMessageBox::errorIcon};
    return showBox(b.ownedByMain ? mainWindow : nullptr, b.title, b.text,
                   b.buttons == sHostBox::YesNoCancel ? TsMessageBox::yesNoCancelButton : TsMessageBox::okButton,
                   icons[b.icon], b.defaultButton);
}

void QKMainWindowSite::setServerLevel(float level) { mainWindow->setServerLevel(level); }
void QKMainWindowSite::sendCommand(unsigned long id) { TsTargetHandle(mainWindow).sendCommand(id); }
void QKMainWindowSite::showRightSaving(bool show) { mainWindow->showRightSaving(show); }

TsString QKMainWindowSite::generateSource(int& count) {
    return ::generateSource(mainWindow, kLineEndCarriageReturn, count);
}

QKImportResult QKMainWindowSite::importSource(const TsString& text, bool clearTrees) {
    QKStatementList list;
    if (parseStatementText(text.view(), list.head(), mainWindow->separator().view()) != 0)
        return QKImportResult::ParseFailed;
    if (!list.first())
        return QKImportResult::NoStatements;
    if (clearTrees)
        mainWindow->clearTrees();
    return instantiateStatements(mainWindow, list.first()) == 0 ? QKImportResult::Imported
                                                                : QKImportResult::NoneMatched;
}

bool QKMainWindowSite::mergeMode() { return mainWindow->mergeMode() != 0; }
