/*
 * Tests that the main window takes its settings from the profile and the command line, writes them
 * back when saved, keeps passwords out of the profile text or in a keyring, and applies the font
 * dialog and font reset. The fixture starts the program in its own folder with a profile. reload()
 * reads that profile afresh through a keyring-less store, the way a later start would. TearDown
 * clears the font dialog script so no later test meets this one's stub.
 */
#include "support/AppHarness.h"
#include "support/FakeKeyring.h"
#include "support/OwnSettingsWindow.h"
#include "support/TempDir.h"

#include "gui/QKMainWindow.h"
#include "gui/QKPasswordStore.h"
#include "gui/QKSettings.h"
#include "gui/core/QKCommandLine.h"
#include "model/core/QKIds.h"
#include "tessel/core/TsProfile.h"
#include "tessel/qt/TsApplication.h"
#include "tessel/qt/TsFontDialog.h"
#include "tessel/testing/TsDialogScripts.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The program started with a profile of the test's own, which goes at teardown.
class SettingsWiringTest : public AppHarness {
protected:
    void SetUp() override {
        AppHarness::SetUp();
        startInOwnFolder({.cards = false, .profile = true});
        profile = folder().file("Koralt.INI");
    }
    void TearDown() override {
        TsFontDialogScript::set({});
        // The script is cleared before the harness tears down.
        AppHarness::TearDown();
    }
    QKSettings reload() {
        QKSettings s;
        QKPasswordStore store(profile.c_str(), nullptr);
        loadSettings(profile.c_str(), s, store);
        return s;
    }
    std::string profile;
};

} // namespace

TEST_F(SettingsWiringTest, TheWindowStartsWithTheProfileAndTheCommandLineAndExitWritesThemBack) {
    // The profile stores the password in the older rotated form, which must still load.
    TempDir::write(profile,
                   "[Koralt]\n"
                   "HostName=saved.host\nPort=1000\n"
                   "ZXUser=OPER\nZXPass=frperg\nZXMaxLines=300\n"
                   "Separator=!\nZXWildcard=%\n"
                   "Settings1Bitfield=36\n"
                   "MainSplitPercentage=30\nAggSplitPercentage=70\n"
                   "MainFontVector=0\nMainFontNonProp=0\nMainFontFace=Serif\nMainFontSize=13\n"
                   "MainFontBold=1\nMainFontItalic=0\n"
                   "LastFileLoaded=/tmp/x.QKS\n");
    // Only host and port come from the command line, and the trailing space is tolerated.
    const QKCommandLine options = parseCommandLine("/P 2000 /H cli.host ");
    {
        QKMainWindow& w = openWindow(frameMain, options.host, options.port, options.personality);
        QKSettingsStore& settings = w.settings();
        // The command-line host and port override the profile's saved.host and 1000.
        EXPECT_EQ(w.settings().get(&QKSettings::hostName), "cli.host");
        EXPECT_EQ(w.settings().get(&QKSettings::port), "2000");
        EXPECT_EQ(w.settings().get(&QKSettings::userName), "OPER");
        // ZXPass=frperg loads as "secret" through the rotated-form fallback.
        EXPECT_EQ(w.settings().get(&QKSettings::password), "secret");
        EXPECT_EQ(w.settings().get(&QKSettings::maxLines), "300");
        EXPECT_EQ(w.settings().get(&QKSettings::separator), "!");
        EXPECT_EQ(w.settings().get(&QKSettings::wildcard), "%");
        EXPECT_EQ(w.settings().get(&QKSettings::personality), QKPersonality::tarqView);
        EXPECT_TRUE(w.settings().get(&QKSettings::findCaseSensitive));
        EXPECT_FALSE(w.settings().get(&QKSettings::promptOnExit));
        EXPECT_EQ(w.settings().get(&QKSettings::mainSplitPercentage), 30);
        EXPECT_EQ(w.settings().get(&QKSettings::lastFileLoaded), "/tmp/x.QKS");
        EXPECT_EQ(settings.get(&QKSettings::mainFont).name, "Serif");
        EXPECT_EQ(w.statusCombo()->font().name, "Serif");
        EXPECT_EQ(w.statusCombo()->font().pointSize, 13);
        EXPECT_EQ(settings.histories().queryConj[0], "=");

        pushHistory(settings.histories().find, "ROUTER*");
        w.settings().setTarqViewSettings("OPER2", "n3w pass", "400", "*");
        // Every group is written; the window closes inside the block, so the reference w is not
        // used after it goes.
        saveSettings(w, QKSettingsGroups::all());
        closeWindow();
    }
    const std::string text = TempDir::read(profile);
    // Neither the new plain password nor the other literal may appear in the written text.
    EXPECT_EQ(text.find("n3w pass"), std::string::npos);
    EXPECT_EQ(text.find("a3j cnff"), std::string::npos);
    // reload() opens the key-file form without a keyring, and also shows that the command-line
    // host and port were saved.
    QKSettings next = reload();
    EXPECT_EQ(next.port, "2000");
    EXPECT_EQ(next.hostName, "cli.host");
    EXPECT_EQ(next.password, "n3w pass");
    EXPECT_EQ(next.userName, "OPER2");
    EXPECT_EQ(next.personality, QKPersonality::tarqView);
    EXPECT_EQ(next.histories.find[0], "ROUTER*");
    EXPECT_EQ(next.mainFont.name, "Serif");

    // The next start without options keeps what the command line gave last time.
    QKMainWindow& again = openWindow();
    EXPECT_EQ(again.settings().get(&QKSettings::hostName), "cli.host");
    EXPECT_EQ(again.settings().get(&QKSettings::port), "2000");
    EXPECT_EQ(again.settings().get(&QKSettings::password), "n3w pass");
}

// The keyring main() hands the settings is where the window's saves put the password and
// where the next start finds it; a start without it finds none.
TEST_F(SettingsWiringTest, TheWindowKeepsThePasswordInTheKeyringItsSettingsWereGiven) {
    FakeKeyring keyring;
    useKeyring(&keyring);
    QKMainWindow& w = openWindow();
    w.settings().setTarqViewSettings("OPER", "kept aside", "400", "*");
    saveSettings(w, QKSettingsGroups::all());
    closeWindow();
    TsProfile p(profile.c_str());
    // With the keyring in use, the profile holds only the bare tag while the keyring holds the
    // plain password.
    EXPECT_EQ(p.elementWithKey("ZXPass", "Koralt"), "{KRLT-KEYRING1}");
    ASSERT_EQ(keyring.filed.size(), 1u);
    EXPECT_EQ(keyring.filed.begin()->second, "kept aside");

    struct Case {
        const char* name;
        QKKeyring* keyring;
        const char* password;
    } cases[] = {{"with the keyring", &keyring, "kept aside"}, {"without one", nullptr, ""}};
    for (const Case& c : cases) {
        useKeyring(c.keyring);
        // A start given the keyring reads the filed password; a start without one reads an empty
        // password, not an error.
        EXPECT_EQ(openWindow().settings().get(&QKSettings::password), c.password) << c.name;
    }
    // The keyring goes with the test; the window it lent the settings goes first.
    closeWindow();
}

TEST_F(SettingsWiringTest, FontDialogAndFontReset) {
    QKMainWindow& w = openWindow();
    QKSettingsStore& settings = w.settings();
    struct Case {
        const char* name;
        bool ok;
        const char* expectedFace;
    };
    const Case cases[] = {{"cancel changes nothing", false, "Helv"},
                          {"OK takes the choice", true, "Chosen"}};
    for (const Case& c : cases) {
        TsString seenTitle;
        // The stub records the dialog title, changes face and size, and returns c.ok. On cancel
        // the changes must not reach the settings or the panes.
        TsFontDialogScript::set([&](TsFont& f, const TsString& title) {
            seenTitle = title;
            f.name = "Chosen";
            f.pointSize = 17;
            return c.ok;
        });
        EXPECT_TRUE(w.menuBar()->selectItem(cmdFontContainers)) << c.name;
        EXPECT_EQ(seenTitle, "Set Font") << c.name;
        EXPECT_EQ(settings.get(&QKSettings::containerFont).name, c.expectedFace) << c.name;
        EXPECT_EQ(w.panes().koraltPane.font().name, c.expectedFace) << c.name;
        EXPECT_EQ(w.panes().tarqPane.font().name, c.expectedFace) << c.name;
    }
    // Only the OK case kept the size of 17.
    EXPECT_EQ(settings.get(&QKSettings::containerFont).pointSize, 17);

    // The reset takes every font back and writes the fonts alone to the profile.
    EXPECT_TRUE(w.menuBar()->selectItem(cmdFontReset));
    // The reset returns the container font to its default, and the panes follow it.
    EXPECT_EQ(settings.get(&QKSettings::containerFont), defaultContainerFont());
    EXPECT_EQ(w.panes().koraltPane.font().name, "Helv");
    TsProfile p(profile.c_str());
    EXPECT_EQ(p.numberOfKeys("Koralt"), 18u);
    EXPECT_EQ(p.elementWithKey("CnrFontFace", "Koralt"), "Helv");
}
