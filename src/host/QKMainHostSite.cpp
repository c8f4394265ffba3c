/*
 * Adapts the main window to the QKHostSite interface: most members forward straight to the window,
 * turning its integer flags into bool and a host message box description into a TsMessageBox.
 * importSource parses host text with the window's separator and, when asked, empties both built
 * trees before instantiating the statements. mainHostSite hands out one adapter per main window
 * under a lock and never frees earlier ones, so an adapter a job still holds stays valid.
 */
#include "host/QKMainHostSite.h"

#include "gui/QKMainWindow.h"
#include "gui/core/QKSourceState.h"
#include "model/QKSourceMainSite.h"
#include "model/core/QKSourceReader.h"
#include "tessel/core/TsStringTable.h"
#include "tessel/qt/TsMessageBox.h"

#include <memory>
#include <mutex>
#include <vector>

namespace {
// NoIcon and any value outside the enum fall through to noIcon.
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

TsString QKMainHostSite::hostName() {
    return window_->hostName();
}
TsString QKMainHostSite::port() {
    return window_->port();
}
TsString QKMainHostSite::userName() {
    return window_->userName();
}
TsString QKMainHostSite::password() {
    return window_->password();
}
bool QKMainHostSite::logTransactions() {
    // The window keeps the flag as an integer; any nonzero value counts as on.
    return window_->logTransactions() != 0;
}
TsString QKMainHostSite::programVersion() {
    return window_->programVersion();
}
TsString QKMainHostSite::languageVersion() {
    return window_->languageVersion();
}
void QKMainHostSite::setStatusText(const TsString& text) {
    window_->setStatusText(text);
}
void QKMainHostSite::setServerLevel(float level) {
    window_->setServerLevel(level);
}
void QKMainHostSite::sendCommand(unsigned long id) {
    TsTargetHandle(window_).sendCommand(id);
}
void QKMainHostSite::enableMenus(bool enable) {
    window_->enableMenus(enable);
}
void QKMainHostSite::showRightOpening(bool show) {
    window_->showRightOpening(show);
}
void QKMainHostSite::showRightSaving(bool show) {
    window_->showRightSaving(show);
}
bool QKMainHostSite::mergeMode() {
    return window_->mergeMode() != 0;
}
void QKMainHostSite::setSourceModified(int modified) {
    // Stores into sourceModified directly rather than through the window.
    sourceModified = modified;
}

int QKMainHostSite::messageBox(const sHostBox& b) {
    // With ownedByMain false the box has no owner window.
    TsMessageBox box(b.ownedByMain ? window_ : nullptr);
    box.setTitle(b.title);
    // Any button set other than YesNoCancel shows a single OK button; the result is what show
    // returns.
    return box.show(b.text,
                    b.buttons == sHostBox::YesNoCancel ? TsMessageBox::yesNoCancelButton
                                                       : TsMessageBox::okButton,
                    boxIcon(b.icon), b.defaultButton);
}

TsString QKMainHostSite::generateSource(int& count) {
    // Line ends of a carriage return alone, as the host expects.
    return ::generateSource(window_, 2, count);
}

QKImportResult QKMainHostSite::importSource(const TsString& text, bool clearTrees) {
    QKStatementList list;
    parseStatementText(text.view(), list.head(), window_->separator().view());
    // With nothing parsed, the trees and file name are left untouched.
    if (!list.first())
        return QKImportResult::NoStatements;
    if (clearTrees) {
        // What Open does to the built trees: the host text takes their place, and a
        // later local Save asks for a file name instead of overwriting the last one.
        window_->resourceBuildTree()->deleteAllObjects();
        window_->viewBuildTree()->deleteAllObjects();
        window_->setSourceFileName(TsStringTable::get(340));
        window_->setNeedsFileName(1);
    }
    // A zero result from instantiateStatements counts as Imported, any other as NoneMatched.
    return instantiateStatements(window_, list.first()) == 0 ? QKImportResult::Imported
                                                             : QKImportResult::NoneMatched;
}

QKHostSite* mainHostSite() {
    static std::mutex lock;
    static std::vector<std::unique_ptr<QKMainHostSite>> sites;
    // The lock keeps two jobs asking at once from each pushing an adapter for the same window.
    std::lock_guard l(lock);
    QKMainWindow* window = mainWindow;
    if (!window)
        return nullptr;
    // A new main window (tests build several) gets its own adapter; the earlier ones
    // stay, since a job may still be using one.
    if (sites.empty() || sites.back()->window() != window)
        sites.push_back(std::make_unique<QKMainHostSite>(window));
    // Only the last adapter is compared: windows A, then B, then A again give A a second adapter
    // on the third call.
    return sites.back().get();
}
