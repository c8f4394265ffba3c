/*
 * Serves the TARQ layer's fields-window site by forwarding to the main window. With no main window
 * each query falls back to 0 or null. Font and find-history access runs through tsOnGui because
 * those globals belong to the GUI thread. The main window's show-fields requests each take the
 * counter's current id, register a slot under it and start a busy window bound to that slot; the
 * request table then answers cancel and notify calls by id.
 */
#include "gui/QKMainFieldsSite.h"

#include "gui/QKHelp.h"
#include "gui/QKMainWindow.h"
#include "gui/QKTreeMenuHandler.h"
#include "gui/core/QKFieldsRequests.h"
#include "gui/core/QKSettingsGlobals.h"
#include "tarq/QKBusyWindow.h"
#include "tessel/qt/TsHelpWindow.h"

// Function-local static: one site for the whole program, built on first use.
QKMainFieldsSite& mainFieldsSite() {
    static QKMainFieldsSite site;
    return site;
}

void QKMainFieldsSite::setStatusText(const TsString& text) {
    if (mainWindow)
        mainWindow->setStatusText(text);
}
TsFont QKMainFieldsSite::mainFont() {
    return tsOnGui([] { return ::mainFont; });
}
TsFont QKMainFieldsSite::containerFont() {
    return tsOnGui([] { return ::containerFont; });
}
// Counts as available only when all three hold: a main window exists, it reports help on, and a
// help window is set. The result is the 1 or 0 the site interface uses.
int QKMainFieldsSite::helpAvailable() {
    return mainWindow && mainWindow->helpAvailable() && helpWindow ? 1 : 0;
}
void QKMainFieldsSite::associateHelp(TsFrameWindow* frame) {
    if (helpAvailable())
        helpWindow->associateWindow(frame);
}
void QKMainFieldsSite::showHelpPanel(TsWindow* owner, unsigned long panel) {
    ::showHelpPanel(owner, panel);
}
TsFrameWindow* QKMainFieldsSite::mainFrame() {
    return mainWindow;
}
void QKMainFieldsSite::sendCommand(unsigned long id) {
    TsTargetHandle(mainWindow).sendCommand(id);
}
QKControlCard* QKMainFieldsSite::currentObject() {
    return mainWindow ? mainWindow->currentObject() : nullptr;
}
TsCnrCtl* QKMainFieldsSite::currentContainer() {
    return mainWindow ? mainWindow->currentContainer() : nullptr;
}
// The caller owns the new handler; its owner is the main window, which may be null.
std::unique_ptr<TsCnrMenuHandler> QKMainFieldsSite::makeItemMenuHandler() {
    auto menus = std::make_unique<QKTreeMenuHandler>();
    menus->setOwner(mainWindow);
    return menus;
}
int QKMainFieldsSite::isFieldsRequestCancelled(int requestId) {
    return ::isFieldsRequestCancelled(requestId);
}
void QKMainFieldsSite::notifyFieldsRequest(int requestId, int code) {
    ::notifyFieldsRequest(requestId, code);
}
int QKMainFieldsSite::fieldFindCaseSensitive() {
    return mainWindow ? mainWindow->fieldFindCaseSensitive() : 0;
}
void QKMainFieldsSite::setFieldFindCaseSensitive(int on) {
    if (mainWindow)
        mainWindow->setFieldFindCaseSensitive(on);
}
// The histories belong to the GUI thread, which loads and saves them with the settings.
std::vector<TsString> QKMainFieldsSite::fieldFindHistory() {
    return tsOnGui([] {
        return std::vector<TsString>(std::begin(::fieldFindHistory), std::end(::fieldFindHistory));
    });
}
// Writes every one of the kHistorySize slots: entries past the limit are dropped and missing ones
// cleared. If kHistorySize were 10, a 3-entry history would fill slots 0 to 2 and empty slots 3 to
// 9.
void QKMainFieldsSite::setFieldFindHistory(const std::vector<TsString>& history) {
    tsOnGui([&] {
        for (int i = 0; i < kHistorySize; ++i)
            ::fieldFindHistory[i] = i < static_cast<int>(history.size()) ? history[i] : TsString();
    });
}

// ---- the main window's show-fields requests ------------------------------------------

int QKMainWindow::startFieldsRequest(const TsString& text) {
    // The id is read first and the counter is advanced only after the busy window's thread has
    // started. The returned id is therefore the one the slot and the busy window carry; a counter
    // of 7 gives request 7 and leaves 8 for the next.
    const int id = fieldsRequestCounter();
    auto slot = registerFieldsRequest(id);
    TsThread::start(std::make_shared<QKBusyWindowThread>(nullptr, text, slot));
    setFieldsRequestCounter(id + 1);
    return id;
}

void QKMainWindow::notifyFieldsRequest(int requestId, int code) {
    ::notifyFieldsRequest(requestId, code);
}

int QKMainWindow::isFieldsRequestCancelled(int requestId) {
    return ::isFieldsRequestCancelled(requestId);
}
