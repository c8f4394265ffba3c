// The main window as the show-fields windows of the TARQ layer see it (QKFieldsMainSite),
// and the main window's part in showing an object's fields: the request table's
// operations, and the busy window started for every request.
//
// The main window installs the site when it is built:
//
//   setFieldsMainSite(&mainFieldsSite());
#pragma once

#include "tarq/QKFieldsMainSite.h"

class QKMainFieldsSite : public QKFieldsMainSite {
public:
    void setStatusText(const TsString& text) override;
    TsFont mainFont() override;
    TsFont containerFont() override;
    int helpAvailable() override;
    void associateHelp(TsFrameWindow* frame) override;
    void showHelpPanel(TsWindow* owner, unsigned long panel) override;
    TsFrameWindow* mainFrame() override;
    void sendCommand(unsigned long id) override;
    QKControlCard* currentObject() override;
    TsCnrCtl* currentContainer() override;
    std::unique_ptr<TsCnrMenuHandler> makeItemMenuHandler() override;
    int isFieldsRequestCancelled(int requestId) override;
    void notifyFieldsRequest(int requestId, int code) override;
    int fieldFindCaseSensitive() override;
    void setFieldFindCaseSensitive(int on) override;
    std::vector<TsString> fieldFindHistory() override;
    void setFieldFindHistory(const std::vector<TsString>& history) override;
};

QKMainFieldsSite& mainFieldsSite();
