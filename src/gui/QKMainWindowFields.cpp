// The main window's part in showing an object's fields: the show-fields windows' site
// operations of QKMainWindowSite, and the start of a request by the main window.
#include "gui/QKHelp.h"
#include "gui/QKMainWindow.h"
#include "gui/QKMainWindowSites.h"
#include "gui/QKTreeMenuHandler.h"
#include "tarq/QKBusyWindow.h"

TsFont QKMainWindowSite::mainFont() {
    QKMainWindow* w = window();
    return w ? w->settings().get(&QKSettings::mainFont) : defaultMainFont();
}
TsFont QKMainWindowSite::containerFont() {
    QKMainWindow* w = window();
    return w ? w->settings().get(&QKSettings::containerFont) : defaultContainerFont();
}
bool QKMainWindowSite::helpAvailable() {
    return availableHelp(window()) != nullptr;
}
void QKMainWindowSite::associateHelp(TsFrameWindow* frame) {
    ::associateHelp(frame, window());
}
void QKMainWindowSite::showHelp(TsWindow* owner, unsigned long panel) {
    ::showHelp(owner, panel, window());
}
TsFrameWindow* QKMainWindowSite::mainFrame() {
    return window();
}
QKControlCard* QKMainWindowSite::currentObject() {
    QKMainWindow* w = window();
    return w ? w->currentObject() : nullptr;
}
TsCnrCtl* QKMainWindowSite::currentContainer() {
    QKMainWindow* w = window();
    return w ? w->currentContainer() : nullptr;
}
std::unique_ptr<TsCnrMenuHandler> QKMainWindowSite::makeItemMenuHandler() {
    return std::make_unique<QKTreeMenuHandler>(window());
}
bool QKMainWindowSite::fieldFindCaseSensitive() {
    QKMainWindow* w = window();
    return w && w->settings().get(&QKSettings::fieldFindCaseSensitive);
}
void QKMainWindowSite::setFieldFindCaseSensitive(bool on) {
    if (QKMainWindow* w = window())
        w->settings().set(&QKSettings::fieldFindCaseSensitive, on);
}
// The histories belong to the GUI thread, which loads and saves them with the settings.
std::vector<TsString> QKMainWindowSite::fieldFindHistory() {
    return tsOnGui([this] {
        const TsString* entries = histories().fieldFind;
        return std::vector<TsString>(entries, entries + kHistorySize);
    });
}
void QKMainWindowSite::setFieldFindHistory(const std::vector<TsString>& history) {
    tsOnGui([&] {
        TsString* entries = histories().fieldFind;
        for (int i = 0; i < kHistorySize; ++i)
            entries[i] = i < static_cast<int>(history.size()) ? history[i] : TsString();
    });
}

// ---- the main window's show-fields requests ------------------------------------------

std::shared_ptr<QKFieldsRequest> QKMainWindow::startFieldsRequest(const TsString& text) {
    auto request = fieldsRequests_.add();
    TsThread::start(
        std::make_shared<QKBusyWindowThread>(nullptr, text, request, mainWindowSite(this)));
    return request;
}
