// A main window for one test, with scripted message boxes and file dialogs, and helpers
// that fill its built trees.
#pragma once

#include "gui/QKMainWindow.h"
#include "model/QKControlCard.h"
#include "model/core/QKIds.h"
#include "support/FileDialogScript.h"
#include "support/OwnSettingsWindow.h"
#include "tessel/qt/TsApplication.h"
#include "tessel/qt/TsMessageBox.h"
#include "tessel/testing/TsDialogScripts.h"
#include "tessel/testing/TsOperatorInput.h"

#include <gtest/gtest.h>

#include <memory>

class MainWindowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        TsApplication::ensure();
        window = std::make_unique<OwnSettingsWindow>(frameMain);
        TsMessageBoxScript::answers({});
        FileDialogScript::scriptAnswers({});
    }
    void TearDown() override {
        // A menu or list left open would take the next test's keys.
        EXPECT_FALSE(tsPopupOpen()) << "a pop-up left open";
        if (tsPopupOpen())
            tsPressKey("Esc");
        TsMessageBoxScript::stop();
        FileDialogScript::stopScripting();
        window.reset();
    }

    static QKControlCard* card(const char* name, unsigned char type = objResource) {
        auto* c =
            new QKControlCard(name, "IP_ROUTER", "", "", "", "", "", "", 1, sObjType{type, 0});
        c->setIconText(name);
        sControlDef key;
        key.setLabel(mainCardOperand).setOperand(mainCardOperand);
        key.setValue(name);
        c->appendControl(key);
        return c;
    }
    // A resource with two children in the resource build tree and one view.
    void fillBuiltTrees() {
        auto* r = window->resourceBuildTree()->addObject(card("R1"));
        window->resourceBuildTree()->addObject(card("C1"), r);
        window->resourceBuildTree()->addObject(card("C2"), r);
        window->viewBuildTree()->addObject(card("V1", objView));
    }
    unsigned long builtCount() const {
        return window->resourceBuildTree()->objectCount() + window->viewBuildTree()->objectCount();
    }
    // The window's search histories; each test's window starts with empty ones.
    QKSearchHistories& histories() { return window->settings().histories(); }
    bool command(unsigned long id) {
        TsEvent e = TsEvent::command(id);
        return window->command(e);
    }

    std::unique_ptr<QKMainWindow> window;
};
