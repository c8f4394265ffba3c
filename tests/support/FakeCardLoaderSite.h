// The main window as the card-definitions loader sees it, for tests that load cards
// without one: plain trees of its own, or the trees of a window's controls, and a log of
// what the loader asked of it ("menus off", "opening on", "status ...", "problem ...").
#pragma once

#include "model/QKCardLoader.h"
#include "tessel/core/TsCnrObj.h"
#include "tessel/qt/TsCnrCtl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class FakeCardLoaderSite : public QKCardLoaderSite {
public:
    FakeCardLoaderSite() = default;
    // Fills the trees of these controls (a window's) instead of its own.
    FakeCardLoaderSite(TsCnrCtl& resources, TsCnrCtl& tarqs)
        : resourceControl(&resources), tarqControl(&tarqs), inControls_(true) {}

    TsCnrTree res, tarq; // its own trees
    // The controls the loader is told of; they need not be real where the loader only
    // hands them on.
    TsCnrCtl* resourceControl = nullptr;
    TsCnrCtl* tarqControl = nullptr;
    // For a test that expects the file to load: a problem fails it there and then.
    bool problemFails = false;
    std::vector<std::string> log;
    TsString version;

    void enableMenus(bool e) override { log.push_back(e ? "menus on" : "menus off"); }
    void showLeftOpening(bool s) override { log.push_back(s ? "opening on" : "opening off"); }
    void setLanguageVersion(const TsString& v) override { version = v; }
    void setStatusText(const TsString& t) override { log.push_back("status " + t.str()); }
    void showProblem(const TsString& t) override {
        if (problemFails)
            ADD_FAILURE() << t;
        log.push_back("problem " + t.str());
    }
    TsCnrTree& resourceTree() override { return inControls_ ? resourceControl->tree() : res; }
    TsCnrTree& tarqTree() override { return inControls_ ? tarqControl->tree() : tarq; }
    TsCnrCtl* resourceCtl() override { return resourceControl; }
    TsCnrCtl* tarqCtl() override { return tarqControl; }

private:
    bool inControls_ = false;
};
