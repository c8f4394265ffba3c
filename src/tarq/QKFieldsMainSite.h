// QKFieldsMainSite: the main window as the busy windows, the fields windows, their
// controllers and Find dialogs see it.
//
// These windows sit below the main window's layer, so they reach it only through this
// interface, which the main window's module implements; whoever starts one of these
// windows hands it the site (the main window's adapter, or a test's own):
//
//   TsThread::start(std::make_shared<QKBusyWindowThread>(nullptr, text, slot, site));
//   site_.setStatusText("...");
//
// Every operation may be called from any thread.
#pragma once

#include "tessel/core/TsFont.h"
#include "tessel/core/TsString.h"

#include <memory>
#include <vector>

class QKControlCard;
class TsCnrCtl;
class TsCnrMenuHandler;
class TsFrameWindow;
class TsWindow;

class QKFieldsMainSite {
public:
    virtual ~QKFieldsMainSite() = default;

    virtual void setStatusText(const TsString& text) = 0;
    virtual TsFont mainFont() = 0;
    virtual TsFont containerFont() = 0;

    // Help: whether it is available, the help window's association with a frame, and a
    // panel shown for a window (or the message that help is unavailable).
    virtual bool helpAvailable() = 0;
    virtual void associateHelp(TsFrameWindow* frame) = 0;
    virtual void showHelp(TsWindow* owner, unsigned long panel) = 0;

    // The main window: its frame (the owner of some boxes), a command sent to it and
    // waited for, and the object and container that its next command acts on.
    virtual TsFrameWindow* mainFrame() = 0;
    virtual void sendCommand(unsigned long id) = 0;
    virtual QKControlCard* currentObject() = 0;
    virtual TsCnrCtl* currentContainer() = 0;
    // The pop-up menu handler of the trees, for a fields window's item containers.
    virtual std::unique_ptr<TsCnrMenuHandler> makeItemMenuHandler() = 0;

    // The fields Find dialog's case setting and history (newest first).
    virtual bool fieldFindCaseSensitive() = 0;
    virtual void setFieldFindCaseSensitive(bool on) = 0;
    virtual std::vector<TsString> fieldFindHistory() = 0;
    virtual void setFieldFindHistory(const std::vector<TsString>& history) = 0;
};
