// A main window for one test (support/AppHarness.h), and helpers that fill its built
// trees.
#pragma once

#include "model/QKControlCard.h"
#include "support/CardBuilder.h"
#include "model/core/QKIds.h"
#include "support/AppHarness.h"
#include "tessel/qt/TsMessageBox.h"

class MainWindowFixture : public AppHarness {
protected:
    void SetUp() override {
        AppHarness::SetUp();
        openWindow();
    }

    static QKControlCard* card(const char* name, unsigned char type = objResource) {
        return CardBuilder("IP_ROUTER")
            .description(name)
            .type(type)
            .instance()
            .text(name)
            .operand(mainCardOperand, {.value = name})
            .build();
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
    // Runs the command straight from the window's command table, for the tests of the
    // table itself; the operator's roads go through the menus and keys.
    bool command(unsigned long id) {
        TsEvent e = TsEvent::command(id);
        return window->command(e);
    }
};
