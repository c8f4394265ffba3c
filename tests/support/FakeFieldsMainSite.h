// A main window for the show-fields windows without a main window: records the status
// line and what the windows ask of it.
#pragma once

#include "host/core/QKFieldsRequest.h"
#include "tarq/QKFieldsMainSite.h"
#include "tessel/qt/TsCnrMenu.h"

#include <mutex>

// Stands in for the main window that the show-fields windows talk to, so those windows can run
// without one. Status lines and commands are appended under one mutex, and the test reads the
// status through a locked copy. The fonts are fixed, help is reported unavailable, and there is no
// main frame or item menu handler. The current object, current container and find settings are
// plain fields that the test sets and the windows read or overwrite.
class FakeFieldsMainSite : public QKFieldsMainSite {
public:
    void setStatusText(const TsString& text) override {
        std::lock_guard lock(mutex);
        status.push_back(text);
    }
    // Returns a copy taken under the lock, so a test can read it while status lines are still
    // being added.
    std::vector<TsString> statusLines() {
        std::lock_guard lock(mutex);
        return status;
    }
    TsFont mainFont() override { return {"Sans", 9}; }
    TsFont containerFont() override { return {"Sans", 9}; }
    bool helpAvailable() override { return false; }
    void associateHelp(TsFrameWindow*) override {}
    void showHelp(TsWindow*, unsigned long panel) override { helpPanels.push_back(panel); }
    TsFrameWindow* mainFrame() override { return nullptr; }
    void sendCommand(unsigned long id) override {
        std::lock_guard lock(mutex);
        commands.push_back(id);
    }
    QKControlCard* currentObject() override { return current; }
    TsCnrCtl* currentContainer() override { return currentCnr; }
    std::unique_ptr<TsCnrMenuHandler> makeItemMenuHandler() override { return nullptr; }
    bool fieldFindCaseSensitive() override { return caseSensitive; }
    void setFieldFindCaseSensitive(bool on) override { caseSensitive = on; }
    std::vector<TsString> fieldFindHistory() override { return history; }
    void setFieldFindHistory(const std::vector<TsString>& h) override { history = h; }

    std::mutex mutex;
    std::vector<TsString> status;
    std::vector<unsigned long> commands;
    std::vector<unsigned long> helpPanels;
    QKControlCard* current = nullptr;
    TsCnrCtl* currentCnr = nullptr;
    bool caseSensitive = false;
    // The history starts as 15 empty entries rather than as an empty list; setFieldFindHistory
    // replaces the whole vector, whatever its length.
    std::vector<TsString> history = std::vector<TsString>(15);
};
