// The program for one test, as main() puts it together: a main window with settings, a
// document and a host session of its own (OwnSettingsWindow.h), message boxes and file
// dialogs answered by script, and the card definitions when the test wants them.
//
//   class Road : public AppHarness {
//       void SetUp() override {
//           AppHarness::SetUp();
//           openWindow();                  // or openWindow(QKWindowStart{}, frameMain, host, port)
//           loadSampleCards();             // examples/QKCards.DAT, as the loader reads it
//       }
//   };
//
// A test of the program's start runs it where an operator starts it, in a folder with the
// card file, and lets the window's own loader read it:
//
//   startInOwnFolder();                    // ({.profile = true}): the profile there too
//   openWindow(QKWindowStart{.sockets = false}, frameMain);
//   waitForCards();
//
// Its TearDown takes the program down as its end does and fails the test for what the
// test left behind: an answer queued for a box or file dialog that never showed (the test
// expected a question the program did not ask), a pop-up still open, a window still open
// once the main window has gone, or a job still running (it would report into windows
// and sites that are gone). A fixture that overrides TearDown calls it last.
#pragma once

#include "gui/QKMainWindow.h"
#include "gui/QKMainWindowSites.h"
#include "model/QKCardLoader.h"
#include "model/core/QKCardTables.h"
#include "model/core/QKIds.h"
#include "support/FileDialogScript.h"
#include "support/OwnSettingsWindow.h"
#include "support/TempDir.h"
#include "tessel/core/TsThread.h"
#include "tessel/qt/TsApplication.h"
#include "tessel/qt/TsFrameWindow.h"
#include "tessel/qt/TsWindowOps.h"
#include "tessel/testing/TsDialogScripts.h"
#include "tessel/testing/TsOperatorInput.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>

// What a test's own folder holds: the sample card file for the window's loader, and the
// profile (Koralt.INI) in place of none.
struct AppFolder {
    bool cards = true;
    bool profile = false;
};

class AppHarness : public ::testing::Test {
protected:
    // How long the windows and jobs the main window leaves may take to end on their own
    // threads once it has gone.
    static constexpr int windDownMs = 20000;

    void SetUp() override {
        started_ = true;
        TsApplication::ensure();
        createCardTables();
        TsMessageBoxScript::answers({});
        FileDialogScript::scriptAnswers({});
    }

    void TearDown() override {
        // A test skipped before the program started has nothing to take down.
        if (!started_)
            return;
        // A menu or list left open would take the next test's keys.
        EXPECT_FALSE(tsPopupOpen()) << "a pop-up left open";
        if (tsPopupOpen())
            tsPressKey("Esc");
        EXPECT_EQ(TsMessageBoxScript::unused(), 0u) << "answers queued for boxes that never showed";
        EXPECT_EQ(FileDialogScript::unused(), 0u)
            << "file names queued for dialogs that never showed";
        closeWindow();
        // Windows of the workers (the transaction log, busy windows) close on their own
        // threads once their owner has gone.
        EXPECT_TRUE(TsApplication::waitUntil([] { return tsOpenFrames().empty(); }, windDownMs))
            << openFramesText();
        EXPECT_TRUE(
            TsApplication::waitUntil([] { return TsThread::runningWorkers() == 0; }, windDownMs))
            << TsThread::runningWorkers() << " job(s) still running";
        TsMessageBoxScript::stop();
        FileDialogScript::stopScripting();
        createCardTables();
        if (folder_) {
            std::filesystem::current_path(previousFolder_);
            if (previousProfile_)
                ::setenv("KORALT_INI", previousProfile_->c_str(), 1);
            else
                ::unsetenv("KORALT_INI");
            folder_.reset();
        }
    }

    // Builds the main window with its own settings, document and host session; the
    // arguments are OwnSettingsWindow's. Replaces a window the test opened before.
    template <class... Args> QKMainWindow& openWindow(Args&&... args) {
        window.reset();
        window =
            std::make_unique<OwnSettingsWindow>(InKeyring{keyring_}, std::forward<Args>(args)...);
        return *window;
    }
    // The keyring the settings of the windows opened from now on keep the TARQView password
    // in, as main() hands the desktop's; null for none. The test's own, it outlives them.
    void useKeyring(QKKeyring* keyring) { keyring_ = keyring; }
    QKMainWindow& openWindow() { return openWindow(frameMain); }

    // The sample card definitions in the window's template tree, read as the program's
    // loader reads them (at once, on this thread).
    void loadSampleCards() {
        loadCardDefinitions(mainWindowSites(window.get()).cardLoader,
                            KORALT_SOURCE_DIR "/examples/QKCards.DAT");
    }

    // Makes a folder of the test's own the current one. Call before openWindow; the folder
    // and the profile go at teardown.
    void startInOwnFolder(AppFolder what = {}) {
        folder_.emplace();
        if (what.cards)
            std::filesystem::copy_file(KORALT_SOURCE_DIR "/examples/QKCards.DAT",
                                       folder_->file("QKCards.DAT"));
        previousFolder_ = std::filesystem::current_path();
        std::filesystem::current_path(folder_->path());
        const char* profile = std::getenv("KORALT_INI");
        previousProfile_ = profile ? std::optional<std::string>(profile) : std::nullopt;
        if (what.profile)
            ::setenv("KORALT_INI", folder_->file("Koralt.INI").c_str(), 1);
    }
    const TempDir& folder() const { return *folder_; }
    // Waits until the window's loader has filled the template tree.
    void waitForCards() {
        ASSERT_TRUE(TsApplication::waitUntil([&] {
            return window->resourceTree()->objectCount() > 0;
        })) << "the card definitions did not load";
    }

    // Takes the main window down as the program's end does; nothing when it has gone.
    void closeWindow() {
        if (!window)
            return;
        window.reset();
    }

    std::unique_ptr<QKMainWindow> window;

private:
    bool started_ = false;
    QKKeyring* keyring_ = nullptr;
    std::optional<TempDir> folder_;
    std::filesystem::path previousFolder_;
    std::optional<std::string> previousProfile_;

    static std::string openFramesText() {
        std::string text = "windows still open:";
        for (TsFrameWindow* f : tsOpenFrames())
            text += " " + std::to_string(f->id()) + " \"" + f->text().str() + "\"";
        return text;
    }
};
