// The main window on a real (virtual) screen in each personality, and a fields window:
// they appear and are not blank. Runs where DISPLAY names an X server (the test script
// starts one); the pictures stay in the build folder for a person to look at, and are the
// README's pictures in docs/.
#include "gui/QKMainWindow.h"
#include "gui/QKMainWindowSites.h"
#include "model/QKControlCard.h"
#include "model/core/QKIds.h"
#include "support/AppHarness.h"
#include "support/CardBuilder.h"
#include "support/SampleHost.h"
#include "tarq/QKFieldsWindow.h"
#include "tarq/QKFieldsWindowController.h"
#include "tessel/qt/TsApplication.h"
#include "tessel/qt/TsFrameWindow.h"
#include "tessel/qt/TsMessageBox.h"
#include "tessel/qt/TsScreenshot.h"
#include "tessel/testing/TsDialogScripts.h"
#include "tessel/testing/TsOperatorInput.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <mutex>

// The real screen, not the offscreen one the other tests use; false without an X display.
static bool useRealScreen() {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        return false;
    ::unsetenv("QT_QPA_PLATFORM");
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    return true;
}

class Screenshot : public AppHarness {
protected:
    void SetUp() override {
        // The screen is chosen before the application starts.
        if (!useRealScreen())
            GTEST_SKIP() << "no X display";
        AppHarness::SetUp();
    }
    // The fields windows that open, as the window's watcher reports them: the watcher
    // goes with the window, which may outlive a failed test's body.
    std::mutex mutex;
    std::shared_ptr<QKFieldsShared> shown;
};

TEST_F(Screenshot, MainWindowShowsInEachPersonality) {
    startInOwnFolder();
    for (const char* personality : {"K", "T"}) {
        SCOPED_TRACE(personality);
        openWindow(QKWindowStart{.sockets = false}, frameMain, "", "", personality);
        window->sizeTo({900, 600});
        window->show();
        waitForCards();
        const std::string png =
            std::string(KORALT_BINARY_DIR) + "/screenshot-" + personality + ".png";
        // The screen shows the window once the window manager has mapped it and its views
        // have painted: until then a picture of it is a blank of few colours.
        EXPECT_TRUE(TsApplication::waitUntil(
            [&] { return tsGrabWindow(window.get(), png) && tsImageColorCount(png) > 8; }))
            << png;
    }
    EXPECT_TRUE(TsMessageBoxScript::shown().empty());
}

// The fields window of a router, its fields in the data file's order and every name
// whole, as the README shows it (docs/fields-window.png is this picture).
TEST_F(Screenshot, FieldsWindowShowsEveryField) {
    {
        QKMainWindow& window = openWindow();
        mainWindowSites(&window).fieldsWindows.setWatcher([&](QKFieldsWindowController& c) {
            std::lock_guard lock(mutex);
            shown = c.shared();
        });
        SampleHost::shared().reachFrom(window);
        auto* router = CardBuilder()
                           .text("RTR-CHI-01")
                           .objectName("RTR-CHI-01")
                           .objectId("00000000000A0003")
                           .tarqClass("LtRouter")
                           .type(objTarqObject, objSubtypeTarqObject)
                           .instance()
                           .build();
        window.tarqTree()->addObject(router);
        window.show();
        if (window.settings().get(&QKSettings::personality) == QKPersonality::koralt)
            window.menuBar()->selectItem(cmdToTarqView);
        ASSERT_TRUE(tsClickObject(*window.tarqTree(), router, TsClick::right));
        ASSERT_TRUE(tsChooseMenuItem(cmdShowFields));
        QKFieldsWindow* fields = nullptr;
        ASSERT_TRUE(TsApplication::waitUntil([&] {
            std::lock_guard lock(mutex);
            fields = shown ? dynamic_cast<QKFieldsWindow*>(shown->fieldsWindow().get()) : nullptr;
            return fields && fields->isVisible();
        }));
        const std::string png = std::string(KORALT_BINARY_DIR) + "/screenshot-fields.png";
        EXPECT_TRUE(TsApplication::waitUntil(
            [&] { return tsGrabWindow(fields, png) && tsImageColorCount(png) > 8; }))
            << png;
        fields->closeButton().click();
        TsApplication::waitUntil([&] { return !shown->fieldsWindow().get(); });
        mainWindowSites(&window).fieldsWindows.setWatcher(nullptr);
        closeWindow();
    }
    EXPECT_TRUE(TsMessageBoxScript::shown().empty());
}
