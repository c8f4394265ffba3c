#include "gui/QKMainWindowSites.h"

#include "gui/QKMainWindow.h"
#include "gui/QKMessage.h"

QKMainWindowSite& mainWindowSite() {
    static QKMainWindowSite site;
    return site;
}

void QKMainWindowSite::enableMenus(bool enable) {
    mainWindow->enableMenus(enable);
}
void QKMainWindowSite::setStatusText(const TsString& text) {
    mainWindow->setStatusText(text);
}
void QKMainWindowSite::showLeftOpening(bool show) {
    mainWindow->showLeftOpening(show);
}
void QKMainWindowSite::setLanguageVersion(const TsString& version) {
    mainWindow->setLanguageVersion(version);
}
void QKMainWindowSite::showProblem(const TsString& text) {
    showProgramMessage(mainWindow, text);
}
TsCnrTree& QKMainWindowSite::resourceTree() {
    return mainWindow->resourceTree()->tree();
}
TsCnrTree& QKMainWindowSite::tarqTree() {
    return mainWindow->tarqTree()->tree();
}
TsCnrCtl* QKMainWindowSite::resourceCtl() {
    return mainWindow->resourceTree();
}
TsCnrCtl* QKMainWindowSite::tarqCtl() {
    return mainWindow->tarqTree();
}
