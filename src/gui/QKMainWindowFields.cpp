// The main window's part in showing an object's fields: the show-fields windows' adapter,
// and the start of a request by the main window.
#include "gui/QKHelp.h"
#include "gui/QKMainWindow.h"
#include "gui/QKMainWindowSites.h"
#include "gui/QKTreeMenuHandler.h"
#include "tarq/QKBusyWindow.h"

// The adapter reaches the main window only through the link. The members check link_.get() first,
// so they keep giving answers once the main window is gone.
QKFieldsAdapter::QKFieldsAdapter(const QKMainWindowLink& link, QKSettingsStore& settings)
    : link_(link), settings_(settings) {}

void QKFieldsAdapter::setStatusText(const TsString& text) {
    if (QKMainWindow* w = link_.get())
        w->setStatusText(text);
}
TsFont QKFieldsAdapter::mainFont() {
    // Without a main window the default fonts are given instead of the stored ones.
    return link_.get() ? settings_.get(&QKSettings::mainFont) : defaultMainFont();
}
TsFont QKFieldsAdapter::containerFont() {
    return link_.get() ? settings_.get(&QKSettings::containerFont) : defaultContainerFont();
}
bool QKFieldsAdapter::helpAvailable() {
    // Help counts as available when availableHelp finds some for the linked window.
    return availableHelp(link_.get()) != nullptr;
}
void QKFieldsAdapter::associateHelp(TsFrameWindow* frame) {
    ::associateHelp(frame, link_.get());
}
void QKFieldsAdapter::showHelp(TsWindow* owner, unsigned long panel) {
    ::showHelp(owner, panel, link_.get());
}
TsFrameWindow* QKFieldsAdapter::mainFrame() {
    return link_.get();
}
void QKFieldsAdapter::sendCommand(unsigned long id) {
    // The command waits until the main window has handled it; without a main window nothing is
    // sent.
    if (QKMainWindow* w = link_.get())
        TsTargetHandle(w).sendCommand(id);
}
QKControlCard* QKFieldsAdapter::currentObject() {
    QKMainWindow* w = link_.get();
    return w ? w->currentObject() : nullptr;
}
TsCnrCtl* QKFieldsAdapter::currentContainer() {
    QKMainWindow* w = link_.get();
    return w ? w->currentContainer() : nullptr;
}
std::unique_ptr<TsCnrMenuHandler> QKFieldsAdapter::makeItemMenuHandler() {
    // The menu handler is built with link_.get(), which is null once the main window is gone.
    return std::make_unique<QKTreeMenuHandler>(link_.get());
}
bool QKFieldsAdapter::fieldFindCaseSensitive() {
    // Without a main window the search is case-insensitive, and the setter below changes nothing.
    return link_.get() && settings_.get(&QKSettings::fieldFindCaseSensitive);
}
void QKFieldsAdapter::setFieldFindCaseSensitive(bool on) {
    if (link_.get())
        settings_.set(&QKSettings::fieldFindCaseSensitive, on);
}
// The histories belong to the GUI thread, which loads and saves them with the settings.
std::vector<TsString> QKFieldsAdapter::fieldFindHistory() {
    return tsOnGui([this] {
        // Without a main window the adapter's own spareHistories_ take the place of the settings'
        // histories. The copy always has kHistorySize entries.
        const TsString* entries = (link_.get() ? settings_.histories() : spareHistories_).fieldFind;
        return std::vector<TsString>(entries, entries + kHistorySize);
    });
}
void QKFieldsAdapter::setFieldFindHistory(const std::vector<TsString>& history) {
    tsOnGui([&] {
        TsString* entries = (link_.get() ? settings_.histories() : spareHistories_).fieldFind;
        // Exactly kHistorySize entries are written. A longer history is cut, and a shorter one
        // leaves the remaining slots empty; for example, two entries leave every slot after the
        // second empty.
        for (int i = 0; i < kHistorySize; ++i)
            entries[i] = i < static_cast<int>(history.size()) ? history[i] : TsString();
    });
}

// ---- the main window's show-fields requests ------------------------------------------

std::shared_ptr<QKFieldsRequest> QKMainWindow::startFieldsRequest(const TsString& text) {
    // The request is registered before the busy window's thread starts, so the main window can
    // abandon it when it goes.
    auto request = fieldsRequests_.add();
    TsThread::start(
        std::make_shared<QKBusyWindowThread>(nullptr, text, request, mainWindowSites(this).fields));
    // The same request is shared with the busy window, and the caller hands it to the job that
    // answers it.
    return request;
}
