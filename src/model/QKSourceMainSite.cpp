/*
 * Adapts the main window to QKSourceSite by forwarding each operation to the window or to its two
 * built-tree controls. It also wraps the importer, loader and writer entry points so that callers
 * pass only the window. Each entry point builds a short-lived site on the stack around the window
 * pointer, and the site does not own that pointer.
 */
#include "model/QKSourceMainSite.h"

#include "gui/QKMainWindow.h"
#include "gui/core/QKSourceState.h"
#include "model/QKSourceWriter.h"
#include "tessel/qt/TsCnrCtl.h"
#include "tessel/qt/TsMessageBox.h"

TsCnrTree& QKSourceMainSite::resourceBuildTree() {
    return window_->resourceBuildTree()->tree();
}
TsCnrTree& QKSourceMainSite::viewBuildTree() {
    return window_->viewBuildTree()->tree();
}
TsString QKSourceMainSite::separator() {
    return window_->separator();
}
void QKSourceMainSite::enableMenus(bool enable) {
    window_->enableMenus(enable);
}
void QKSourceMainSite::showRightOpening(bool show) {
    window_->showRightOpening(show);
}
void QKSourceMainSite::setStatusText(const TsString& text) {
    window_->setStatusText(text);
}
void QKSourceMainSite::setSourceFileName(const TsString& name) {
    window_->setSourceFileName(name);
}
void QKSourceMainSite::setSourceModified(int modified) {
    sourceModified = modified;
}

// The box is built on the stack for this one message, with only an OK button and the information
// icon.
void QKSourceMainSite::showInformation(const TsString& title, const TsString& text) {
    TsMessageBox box(window_);
    box.setTitle(title);
    box.show(text, TsMessageBox::okButton, TsMessageBox::informationIcon);
}

// Both trees take the same lock state, so the operator can touch neither while an import places
// cards in either.
void QKSourceMainSite::lockBuiltTrees(bool locked) {
    window_->resourceBuildTree()->setOperatorLocked(locked);
    window_->viewBuildTree()->setOperatorLocked(locked);
}

int instantiateStatements(QKMainWindow* window, const sStatement* first) {
    QKSourceMainSite site(window);
    return instantiateStatements(site, first);
}

// The file name and merge mode are taken from the window when the thread body starts and handed to
// the site-based loader with the file.
void loadSourceFile(QKMainWindow* window, std::FILE* file) {
    QKSourceMainSite site(window);
    loadSourceFile(site, file, window->sourceFileName(), window->mergeMode());
}

TsString generateSource(QKMainWindow* window, int lineEndMode, int& result) {
    QKSourceMainSite site(window);
    return generateSource(site, window->programVersion(), window->languageVersion(), lineEndMode,
                          result);
}
