// The program's end as the operator brings it about, with windows the main window opened
// still open: those it owns close before it does, those of the host thread as it goes, and
// none stays behind it (the harness fails a test that leaves one once it has gone).
#include "MainWindowFixture.h"

#include "host/QKTransactionWindow.h"
#include "model/core/QKIds.h"
#include "tessel/qt/TsHelpWindow.h"
#include "tessel/qt/TsWindowOps.h"
#include "tessel/testing/TsDialogScripts.h"
#include "tessel/testing/TsOperatorInput.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The main window's own transaction window. The newest one the host layer knows can still
// be the one of the main window before, while that window's thread takes it down.
QKTransactionWindow* transactionWindowOf(QKMainWindow& w) {
    return dynamic_cast<QKTransactionWindow*>(w.openWindows().get(QKOpenWindow::transactionLog));
}

class ProgramEnd : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        window->show();
        ASSERT_TRUE(
            TsApplication::waitUntil([this] { return transactionWindowOf(*window) != nullptr; }));
    }
};

// When a window closed, against the main window's end.
enum class Closed { notYet, beforeTheMainWindow, asTheMainWindowWent, afterTheMainWindowWent };
void PrintTo(Closed c, std::ostream* out) {
    static const char* const names[] = {"not yet", "before the main window",
                                        "as the main window went", "after the main window went"};
    *out << names[static_cast<int>(c)];
}

// How the operator opens a window that depends on the main window, the frame it is, and
// when it closes: the main window's own close first, the host thread's windows as the main
// window ends that thread.
struct Opening {
    const char* road;
    unsigned long frame;
    std::function<void(QKMainWindow&)> open;
    Closed closes = Closed::beforeTheMainWindow;
};

const std::vector<Opening>& openings() {
    static const std::vector<Opening> all = {
        {"Edit > Find", frameFind, [](QKMainWindow& w) { w.menuBar()->selectItem(cmdFind); }},
        {"Ctrl+F", frameFind, [](QKMainWindow& w) { tsPressKey(w, "Ctrl+F"); }},
        {"Ctrl+L", frameLocate, [](QKMainWindow& w) { tsPressKey(w, "Ctrl+L"); }},
        {"Edit > TARQ Query", frameQuery,
         [](QKMainWindow& w) { w.menuBar()->selectItem(cmdQuery); }},
        // As the start-up ping does when the host does not answer.
        {"host unavailable", frameHostUnavailable,
         [](QKMainWindow& w) { TsTargetHandle(&w).sendCommand(cmdHostUnavailable); }},
        {"transaction window > Ctrl+F", frameTextFind,
         [](QKMainWindow& w) {
             w.menuBar()->selectItem(cmdShowTransactions);
             QKTransactionWindow* log = transactionWindowOf(w);
             TsApplication::waitUntil([log] { return log->isVisible(); });
             tsPressKey(*log, "Ctrl+F");
         },
         Closed::asTheMainWindowWent},
    };
    return all;
}

// How the operator ends the program.
struct Ending {
    const char* road;
    std::function<void(QKMainWindow&)> end;
};
const Ending kEndings[] = {
    {"File > Close", [](QKMainWindow& w) { w.menuBar()->selectItem(cmdClose); }},
    {"F3", [](QKMainWindow& w) { tsPressKey(w, "F3"); }},
    {"title bar", [](QKMainWindow& w) { w.close(); }},
};

std::vector<std::string> openFrameTitles() {
    std::vector<std::string> titles;
    for (TsFrameWindow* f : tsOpenFrames())
        titles.push_back(f->text().str());
    return titles;
}

TEST_F(ProgramEnd, EveryWindowTheMainWindowOpenedClosesBeforeItGoes) {
    for (const Ending& ending : kEndings) {
        for (const Opening& opening : openings()) {
            SCOPED_TRACE(std::string(opening.road) + ", then " + ending.road);
            openWindow();
            window->show();
            window->settings().set(&QKSettings::promptOnExit, false);
            ASSERT_TRUE(TsApplication::waitUntil(
                [this] { return transactionWindowOf(*window) != nullptr; }));
            opening.open(*window);
            TsFrameWindow* opened = nullptr;
            ASSERT_TRUE(TsApplication::waitUntil(
                [&] { return (opened = tsOpenFrame(opening.frame)) != nullptr; }));
            auto closed = std::make_shared<Closed>(Closed::notYet);
            auto mainGone = std::make_shared<bool>(false);
            opened->whenClosed([main = TsWindowHandle(window.get()), closed, mainGone] {
                *closed = *mainGone      ? Closed::afterTheMainWindowWent
                          : main.alive() ? Closed::beforeTheMainWindow
                                         : Closed::asTheMainWindowWent;
            });

            ending.end(*window);
            ASSERT_TRUE(window->isClosed());
            closeWindow();
            *mainGone = true;
            EXPECT_EQ(*closed, opening.closes);
            EXPECT_EQ(openFrameTitles(), std::vector<std::string>{});
        }
    }
}

// A cancelled end changes nothing: the windows stay open and the main window with them.
TEST_F(ProgramEnd, ACancelledExitKeepsTheWindowsItOpened) {
    tsPressKey(*window, "Ctrl+F");
    tsPressKey(*window, "Ctrl+Q");
    ASSERT_TRUE(
        TsApplication::waitUntil([] { return tsOpenFrame(frameFind) && tsOpenFrame(frameQuery); }));
    window->settings().set(&QKSettings::promptOnExit, true);
    TsMessageBoxScript::answers({TsMessageBox::cancel});
    window->menuBar()->selectItem(cmdClose);
    ASSERT_EQ(TsMessageBoxScript::shown().size(), 1u);
    EXPECT_EQ(TsMessageBoxScript::shown()[0].text, "Exit Visual KORALT?");
    EXPECT_FALSE(window->isClosed());
    EXPECT_NE(tsOpenFrame(frameFind), nullptr);
    EXPECT_NE(tsOpenFrame(frameQuery), nullptr);

    TsMessageBoxScript::answers({TsMessageBox::yes});
    window->close();
    EXPECT_TRUE(window->isClosed());
    EXPECT_EQ(openFrameTitles(), std::vector<std::string>{});
}

// A window of the main window's that stays open when asked to close (as one would over
// unsaved work the operator keeps) keeps the program running, and the profile unwritten.
TEST_F(ProgramEnd, AWindowThatStaysOpenKeepsTheProgramRunning) {
    struct Keeper : TsHandler {
        bool dispatchHandlerEvent(TsEvent& e) override { return e.kind == TsEvent::Close && keep; }
        bool keep = true;
    } keeper;
    startInOwnFolder({.cards = false, .profile = true});
    openWindow();
    window->show();
    TsFrameWindow dependent(frameFind, nullptr, window.get(), TsFrameWindow::dialogStyle);
    keeper.handleEventsFor(&dependent);
    dependent.show();
    window->settings().set(&QKSettings::promptOnExit, false);
    const std::string profile = folder().file("Koralt.INI");

    window->menuBar()->selectItem(cmdClose);
    EXPECT_FALSE(dependent.isClosed());
    EXPECT_FALSE(window->isClosed());
    EXPECT_FALSE(std::filesystem::exists(profile)) << "the settings were saved";

    keeper.keep = false;
    window->menuBar()->selectItem(cmdClose);
    EXPECT_TRUE(dependent.isClosed());
    EXPECT_TRUE(window->isClosed());
    EXPECT_TRUE(std::filesystem::exists(profile));
    keeper.stopHandlingEventsFor(&dependent);
}

// The help window, shown from the Help menu, is put away as the main window closes.
TEST_F(ProgramEnd, TheHelpWindowGoesWithTheMainWindow) {
    for (const Ending& ending : kEndings) {
        SCOPED_TRACE(ending.road);
        openWindow();
        window->show();
        window->settings().set(&QKSettings::promptOnExit, false);
        ASSERT_TRUE(window->menuBar()->selectItem(cmdHelpContents));
        ASSERT_TRUE(window->helpWindow()->isShown());
        ending.end(*window);
        ASSERT_TRUE(window->isClosed());
        EXPECT_FALSE(window->helpWindow()->isShown());
    }
}

} // namespace
