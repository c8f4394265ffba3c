/*
 * Serves the TARQ windows' site from the main window and the settings globals. Without a main
 * window, queries give 0, null or empty settings. windowClosing clears whichever of the main
 * window's Locate or Query slots holds the closing window, so the main window keeps no pointer to
 * a closed one.
 */
#include "gui/QKMainTarqWindowSite.h"

#include "gui/QKHelp.h"
#include "gui/QKMainWindow.h"
#include "gui/core/QKSettingsGlobals.h"
#include "tessel/qt/TsHelpWindow.h"

// The site hands out the settings' history arrays themselves, so their shapes must equal the Query
// window's; a mismatch stops the build here.
static_assert(kQueryHistorySize == kQueryHistoryDepth && kQueryCriteria == kQueryCriteriaCount,
              "the Query window's histories are the settings' query histories");

int QKMainTarqWindowSite::personality() {
    return mainWindow ? mainWindow->personality() : 0;
}

TsCnrCtl* QKMainTarqWindowSite::resourceCtl() {
    return mainWindow ? mainWindow->resourceTree() : nullptr;
}

TsCnrCtl* QKMainTarqWindowSite::tarqCtl() {
    return mainWindow ? mainWindow->tarqTree() : nullptr;
}

TsString* QKMainTarqWindowSite::locateHistory() {
    return ::locateHistory;
}

QKQueryHistoryRows QKMainTarqWindowSite::queryHistory() {
    return ::queryHistory;
}

TsString* QKMainTarqWindowSite::queryConjHistory() {
    return ::queryConjHistory;
}

// A snapshot taken on each call: later changes in the main window do not reach a copy the caller
// already holds.
sQuerySettings QKMainTarqWindowSite::querySettings() {
    if (!mainWindow)
        return {};
    return {mainWindow->userName(), mainWindow->password(), mainWindow->maxLines(),
            mainWindow->wildcard()};
}

TsFont QKMainTarqWindowSite::mainFont() {
    return ::mainFont;
}

TsWindow* QKMainTarqWindowSite::owner() {
    return mainWindow;
}

void QKMainTarqWindowSite::associateHelp(TsFrameWindow* frame) {
    if (mainWindow && mainWindow->helpAvailable() && helpWindow)
        helpWindow->associateWindow(frame);
}

void QKMainTarqWindowSite::showHelp(TsWindow* owner, unsigned long panel) {
    showHelpPanel(owner, panel);
}

void QKMainTarqWindowSite::windowClosing(TsWindow* window) {
    if (!mainWindow)
        return;
    if (mainWindow->locateDialog() == window)
        mainWindow->setLocateDialog(nullptr);
    if (mainWindow->queryWindow() == window)
        mainWindow->setQueryWindow(nullptr);
}

QKMainTarqWindowSite& mainTarqWindowSite() {
    static QKMainTarqWindowSite site;
    return site;
}
