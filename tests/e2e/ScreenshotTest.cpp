// The main window on a real (virtual) screen in each personality: it appears and is not
// blank. Runs where DISPLAY names an X server (the test script starts one); the pictures
// stay in the build folder for a person to look at.
#include "gui/QKMainWindow.h"
#include "support/TempDir.h"
#include "tessel/qt/TsApplication.h"
#include "tessel/qt/TsMessageBox.h"
#include "tessel/qt/TsScreenshot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

TEST(Screenshot, MainWindowShowsInEachPersonality) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        GTEST_SKIP() << "no X display";
    // The real screen, not the offscreen one the other tests use.
    ::unsetenv("QT_QPA_PLATFORM");
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    TempDir dir;
    fs::copy_file(fs::path(KORALT_SOURCE_DIR) / "examples" / "QKCards.DAT",
                  dir.file("QKCards.DAT"));
    fs::path previous = fs::current_path();
    fs::current_path(dir.path());
    ::unsetenv("KORALT_TEST_NO_STARTUP_JOBS");
    ::setenv("KORALT_TEST_NO_SOCKETS", "1", 1);
    TsApplication::ensure();
    TsMessageBox::scriptAnswers({});

    for (const char* personality : {"K", "T"}) {
        SCOPED_TRACE(personality);
        QKMainWindow window(10, "", "", personality);
        window.sizeTo({900, 600});
        window.show();
        ASSERT_TRUE(
            TsApplication::waitUntil([&] { return window.resourceTree()->objectCount() > 0; }));
        // Let the window manager map it and the views paint.
        TsApplication::waitUntil([] { return false; }, 700);
        const std::string png =
            std::string(KORALT_BINARY_DIR) + "/screenshot-" + personality + ".png";
        ASSERT_TRUE(tsGrabWindow(&window, png));
        EXPECT_GT(tsImageColorCount(png), 8) << png;
    }
    EXPECT_TRUE(TsMessageBox::shown().empty());
    TsMessageBox::stopScripting();
    fs::current_path(previous);
}
