// The main window as the source importer and loader see it, for tests without one: plain
// built trees and a log of what was asked of the window ("menus off", "opening on",
// "status ...", "name ...", "modified 1", "box <title>: <text>", and on request "locked"
// and "unlocked").
#pragma once

#include "model/QKSourceImporter.h"
#include "tessel/core/TsCnrObj.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class FakeSourceSite : public QKSourceSite {
public:
    TsCnrTree res, views;
    TsString sep = "|";
    // For a test that expects no message box: one fails it there and then.
    bool informationFails = false;
    // Whether the log shows when the operator was kept off the trees and let back.
    bool logsLocks = false;
    std::vector<std::string> log;

    TsCnrTree& resourceBuildTree() override { return res; }
    TsCnrTree& viewBuildTree() override { return views; }
    TsString separator() override { return sep; }
    void enableMenus(bool e) override { log.push_back(e ? "menus on" : "menus off"); }
    void showRightOpening(bool s) override { log.push_back(s ? "opening on" : "opening off"); }
    void setStatusText(const TsString& t) override { log.push_back("status " + t.str()); }
    void setSourceFileName(const TsString& n) override { log.push_back("name " + n.str()); }
    void setSourceModified(bool m) override { log.push_back("modified " + std::to_string(m)); }
    void showInformation(const TsString& title, const TsString& text) override {
        if (informationFails)
            ADD_FAILURE() << text;
        log.push_back("box " + title.str() + ": " + text.str());
    }
    void lockBuiltTrees(bool locked) override {
        if (logsLocks)
            log.push_back(locked ? "locked" : "unlocked");
    }
};
