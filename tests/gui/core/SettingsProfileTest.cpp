/*
 * Runs loadSettings and saveSettings against a profile file in a temporary directory, with a guard
 * that protects passwords in a visible form of its own. The profile is read in groups of keys: a
 * missing or unreadable key ends its group, keeping what was read before it and leaving the rest
 * of the group at its fallback. Further tests cover an unopenable profile, full save and load
 * runs, a fonts-only save, a password the guard cannot protect, and the rot13 and history helpers.
 */
#include "support/TempDir.h"

#include "gui/core/QKSettingsProfile.h"
#include "tessel/core/TsException.h"
#include "tessel/core/TsProfile.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// Stands in for the real protection: marks its own form and hides the letters.
class FakeGuard : public QKPasswordGuard {
public:
    // Throws when fail is set; otherwise writes the {fake} prefix and then each byte as two
    // lowercase hex digits, high half first, so the byte 0x3d becomes 3d.
    TsString protect(const TsString& password) override {
        if (fail)
            throw TsAccessError("no key");
        TsString hex("{fake}");
        for (unsigned char c : password.str()) {
            hex += "0123456789abcdef"[c >> 4];
            hex += "0123456789abcdef"[c & 15];
        }
        return hex;
    }
    // Text without the prefix gives no value; the rest is read in pairs from offset 6, the prefix
    // length, and a last odd digit is dropped.
    std::optional<TsString> unprotect(const TsString& stored) override {
        if (!stored.startsWith("{fake}"))
            return std::nullopt;
        std::string out;
        const std::string& h = stored.str();
        for (std::size_t i = 6; i + 1 < h.size(); i += 2)
            out += static_cast<char>(std::stoi(h.substr(i, 2), nullptr, 16));
        return TsString(out);
    }
    bool fail = false;
};

// Every field is set away from its fallback, and the password, file name and histories hold
// blanks, quotes, equals signs and empty entries, so a round trip shows that these are stored and
// read back unchanged.
QKSettings everythingChanged() {
    QKSettings s;
    s.hostName = "mvs1.example";
    s.port = "7070";
    s.separator = "!";
    s.userName = "OPER1";
    s.password = "Se=cret \"pw\"";
    s.maxLines = "200";
    s.wildcard = "%";
    s.loadDataset = "USER.LOAD";
    s.loadMember = "LM";
    s.useLoadDD = true;
    s.saveDataset = "USER.SAVE";
    s.saveMember = "SM";
    s.useSaveDD = true;
    s.mainSplitPercentage = 30;
    s.aggSplitPercentage = 120; // taken as stored, no range
    s.lastFileLoaded = "/home/op/a b.QKS";
    s.setFlagsFromBitfield(0xfc);
    s.mainFont = TsFont{"DejaVu Sans", 12, true, false, true, false};
    s.containerFont = TsFont{"Sans", 7, false, true, false, true};
    s.outputFont = TsFont{"Mono", 14, true, true, false, false};
    for (int i = 0; i < kHistorySize; ++i) {
        s.histories.find[i] = TsString("find ") + TsString(i);
        s.histories.outputFind[i] = TsString(" out") + TsString(i);
        s.histories.fieldFind[i] = TsString("field=") + TsString(i);
        s.histories.locate[i] = i % 2 ? TsString() : TsString("loc") + TsString(i);
    }
    for (int k = 0; k < kQueryCriteria; ++k)
        for (int i = 0; i < kQueryHistorySize; ++i)
            s.histories.query[k][i] = TsString("q") + TsString(k * 10 + i);
    s.histories.queryConj[0] = "<>";
    s.histories.queryConj[1] = "=";
    return s;
}

class SettingsProfileTest : public ::testing::Test {
protected:
    // Writes the given text as the profile and loads it into fresh settings with the fake guard.
    QKSettings loadText(const std::string& ini) {
        TempDir::write(path, ini);
        QKSettings s;
        loadSettings(path.c_str(), s, guard);
        return s;
    }
    TempDir dir;
    // Built from dir, so dir must stay declared before it, because members are set up in
    // declaration order.
    std::string path = dir.file("Koralt.INI");
    FakeGuard guard;
};

bool allEmpty(const TsString* h, int n) {
    for (int i = 0; i < n; ++i)
        if (!h[i].isEmpty())
            return false;
    return true;
}

// The query conjunctions are not looked at, since a readable profile sets them to = even when the
// histories are empty.
bool historiesEmpty(const QKSearchHistories& h) {
    for (const auto& q : h.query)
        if (!allEmpty(q, kQueryHistorySize))
            return false;
    return allEmpty(h.find, kHistorySize) && allEmpty(h.outputFind, kHistorySize) &&
           allEmpty(h.fieldFind, kHistorySize) && allEmpty(h.locate, kHistorySize);
}

// Each of the four prefixes gets kHistorySize keys whose value repeats the key, as in
// FindHistory0=FindHistory0; ZXFindHistory feeds the field find history.
std::string fullHistories() {
    std::string ini;
    for (const char* prefix :
         {"FindHistory", "OutputFindHistory", "ZXFindHistory", "LocateHistory"})
        for (int i = 0; i < kHistorySize; ++i)
            ini +=
                std::string(prefix) + std::to_string(i) + "=" + prefix + std::to_string(i) + "\n";
    return ini;
}

} // namespace

TEST_F(SettingsProfileTest, MissingKeysEndTheirGroupAndItsFallbackApplies) {
    struct Case {
        const char* name;
        std::string ini;
        std::function<void(const QKSettings&)> check;
    };
    // The case that renames OutputFindHistory7 to Gone shows that a single missing key empties all
    // four histories, not only its own.
    const Case cases[] = {
        {"empty application", "[Koralt]\n",
         [](const QKSettings& s) {
             EXPECT_EQ(s.hostName, "KrlqwqVo!");
             EXPECT_EQ(s.port, "6767");
             EXPECT_EQ(s.separator, "|");
             EXPECT_EQ(s.wildcard, "*");
             EXPECT_EQ(s.mainSplitPercentage, 50);
             EXPECT_EQ(s.aggSplitPercentage, 50);
             EXPECT_EQ(s.flagsBitfield(), 0x03);
             EXPECT_TRUE(s.remindAtStartup);
             EXPECT_TRUE(s.promptOnExit);
             EXPECT_EQ(s.lastFileLoaded, "*.QKS");
             EXPECT_EQ(s.maxLines, "15000");
             EXPECT_EQ(s.loadDD, "WKTPARM");
             EXPECT_TRUE(historiesEmpty(s.histories));
             EXPECT_EQ(s.histories.queryConj[0], "=");
             EXPECT_EQ(s.histories.queryConj[1], "=");
             EXPECT_EQ(s.mainFont, defaultMainFont());
         }},
        {"host name without port", "[Koralt]\nHostName=myhost\n",
         [](const QKSettings& s) {
             // HostName and Port form one group, so a missing Port throws away the host name read
             // before it.
             EXPECT_EQ(s.hostName, "KrlqwqVo!");
             EXPECT_EQ(s.port, "6767");
         }},
        {"user without password", "[Koralt]\nZXUser=OPER\nZXMaxLines=99\n",
         [](const QKSettings& s) {
             // ZXMaxLines comes after ZXPass in its group, so with no password the 99 in the file
             // is never read.
             EXPECT_EQ(s.userName, "OPER");
             EXPECT_EQ(s.password, "");
             EXPECT_EQ(s.maxLines, "15000");
         }},
        {"one missing history entry empties all four histories",
         "[Koralt]\n" +
             fullHistories().replace(fullHistories().find("OutputFindHistory7="), 19, "Gone="),
         [](const QKSettings& s) { EXPECT_TRUE(historiesEmpty(s.histories)); }},
        {"all histories present", "[Koralt]\n" + fullHistories(),
         [](const QKSettings& s) {
             EXPECT_EQ(s.histories.find[0], "FindHistory0");
             EXPECT_EQ(s.histories.fieldFind[14], "ZXFindHistory14");
             EXPECT_EQ(s.histories.queryConj[0], "="); // query group missing
         }},
        {"wildcard", "[Koralt]\nZXWildcard=%\n",
         [](const QKSettings& s) { EXPECT_EQ(s.wildcard, "%"); }},
        {"old rotated password", "[Koralt]\nZXUser=u\nZXPass=Uryyb, Jbeyq! 123 {}\nZXMaxLines=7\n",
         [](const QKSettings& s) {
             // A stored password without the guard's prefix is turned back with rot13, and the
             // group goes on to read ZXMaxLines.
             EXPECT_EQ(s.password, "Hello, World! 123 {}");
             EXPECT_EQ(s.maxLines, "7");
         }},
        {"flags hold their bit values", "[Koralt]\nSettings1Bitfield=36\n",
         [](const QKSettings& s) {
             // 36 is 0x24; the two lowest bits, both set in the fallback 0x03, are clear here, so
             // remindAtStartup and promptOnExit are both off.
             EXPECT_EQ(s.personality, QKPersonality::tarqView);
             EXPECT_TRUE(s.findCaseSensitive);
             EXPECT_FALSE(s.remindAtStartup);
             EXPECT_FALSE(s.promptOnExit);
             EXPECT_EQ(s.flagsBitfield(), 0x24);
         }},
        {"a bad number ends its group after what was read",
         "[Koralt]\nMainSplitPercentage=150\nAggSplitPercentage=x\n",
         [](const QKSettings& s) {
             // 150 is kept with no range check, while the unreadable x leaves the second split at
             // its fallback 50.
             EXPECT_EQ(s.mainSplitPercentage, 150);
             EXPECT_EQ(s.aggSplitPercentage, 50);
         }},
        {"a font group keeps the keys read before the gap",
         "[Koralt]\nOutFontVector=0\nOutFontNonProp=1\nOutFontFace=Mono\nOutFontBold=1\n",
         [](const QKSettings& s) {
             // Vector, NonProp and Face are read, then a missing key ends the font group, so the
             // Bold in the file is ignored and the point size keeps its fallback 10.
             EXPECT_EQ(s.outputFont.name, "Mono");
             EXPECT_TRUE(s.outputFont.nonPropOnly);
             EXPECT_EQ(s.outputFont.pointSize, 10);
             EXPECT_FALSE(s.outputFont.bold);
         }},
        {"host files without UseLoadDD",
         "[Koralt]\nLoadDataset=A\nLoadMember=B\nSaveDataset=C\nSaveMember=D\nUseSaveDD=1\n",
         [](const QKSettings& s) {
             // Load and save names form separate groups; the load names are still read, and the
             // missing UseLoadDD leaves only useLoadDD at false.
             EXPECT_EQ(s.loadDataset, "A");
             EXPECT_EQ(s.saveMember, "D");
             EXPECT_TRUE(s.useSaveDD);
             EXPECT_FALSE(s.useLoadDD);
         }},
        {"no application at all behaves like an empty one", "[Other]\nHostName=x\nPort=1\n",
         [](const QKSettings& s) {
             EXPECT_EQ(s.hostName, "KrlqwqVo!");
             EXPECT_EQ(s.histories.queryConj[1], "=");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.check(loadText(c.ini));
    }
}

TEST_F(SettingsProfileTest, AProfileThatCannotBeOpenedGivesFirstRunValues) {
    // A directory in place of the file makes the profile impossible both to read and to write.
    std::filesystem::create_directory(path);
    QKSettings s;
    s.histories.find[3] = "stale";
    TsString whyNot;
    loadSettings(path.c_str(), s, guard, &whyNot);
    EXPECT_TRUE(whyNot.includes("Koralt.INI")) << whyNot;
    EXPECT_EQ(s.hostName, "KrlqwqVo!");
    EXPECT_EQ(s.port, "6767");
    EXPECT_EQ(s.flagsBitfield(), 0x03);
    EXPECT_EQ(s.lastFileLoaded, "*.QKS");
    EXPECT_TRUE(historiesEmpty(s.histories));
    // The first-run values leave the wildcard empty too, while the stale history entry is still
    // cleared.
    EXPECT_EQ(s.histories.queryConj[0], ""); // unlike a readable profile
    EXPECT_EQ(s.separator, "|");
    EXPECT_EQ(s.wildcard, "");
    TsString why;
    EXPECT_FALSE(saveSettings(path.c_str(), s, guard, QKSettingsGroups::all(), &why));
    EXPECT_TRUE(why.includes("Koralt.INI")) << why;
}

TEST_F(SettingsProfileTest, EveryGroupSurvivesTwoRuns) {
    QKSettings first = everythingChanged();
    // The first run checks that every field survives; the second moves some values back toward
    // their fallbacks, to show that a save overwrites what an earlier save wrote.
    ASSERT_TRUE(saveSettings(path.c_str(), first, guard, QKSettingsGroups::all()));
    QKSettings second;
    loadSettings(path.c_str(), second, guard);
    EXPECT_EQ(second, first);

    second.hostName = "other";
    second.histories.find[0] = "";
    second.outputFont.pointSize = 9;
    second.setFlagsFromBitfield(0x01);
    second.useLoadDD = false;
    ASSERT_TRUE(saveSettings(path.c_str(), second, guard, QKSettingsGroups::all()));
    QKSettings third;
    loadSettings(path.c_str(), third, guard);
    EXPECT_EQ(third, second);

    // The file holds neither the password nor its rot13 form, and the fallback load DD name is not
    // written.
    const std::string text = TempDir::read(path);
    EXPECT_EQ(text.find("Se=cret"), std::string::npos);
    EXPECT_EQ(text.find(rot13("Se=cret").str()), std::string::npos);
    EXPECT_EQ(text.find("WKTPARM"), std::string::npos);
}

TEST_F(SettingsProfileTest, FontResetWritesTheEighteenFontKeysAlone) {
    QKSettings s = everythingChanged();
    ASSERT_TRUE(saveSettings(path.c_str(), s, guard, QKSettingsGroups::fontsOnly()));
    TsProfile p(path.c_str());
    p.setDefaultApplicationName("Koralt");
    // 18 keys for three fonts means six keys for each font, and no other group is written.
    EXPECT_EQ(p.numberOfKeys(), 18u);
    EXPECT_EQ(p.elementWithKey("CnrFontFace"), "Sans");
    EXPECT_EQ(p.integerWithKey("MainFontVector"), 1);
    EXPECT_EQ(p.integerWithKey("OutFontItalic"), 1);
}

TEST_F(SettingsProfileTest, APasswordThatCannotBeProtectedIsNotStored) {
    QKSettings s = everythingChanged();
    guard.fail = true;
    ASSERT_TRUE(saveSettings(path.c_str(), s, guard, QKSettingsGroups::all()));
    EXPECT_EQ(TempDir::read(path).find("Se=cret"), std::string::npos);
    QKSettings loaded;
    loadSettings(path.c_str(), loaded, guard);
    EXPECT_EQ(loaded.password, "");
    EXPECT_EQ(loaded.userName, "OPER1");
    // A missing ZXPass would leave ZXMaxLines at its fallback, so reading 200 shows that a
    // password key is still written, with a value that loads as empty.
    EXPECT_EQ(loaded.maxLines, "200");
}

TEST(Rot13Test, RotatesLettersOnlyAndIsItsOwnInverse) {
    // Only ASCII letters move by 13; digits, punctuation and the two UTF-8 bytes of é come
    // through, and rotating twice gives the text back.
    EXPECT_EQ(rot13("AZaz09 !~mn"), "NMnm09 !~za");
    const TsString text("P@ss w0rd \xc3\xa9");
    EXPECT_EQ(rot13(rot13(text)), text);
}

TEST(HistoryTest, PushPutsTheTextFirstAndDropsTheOldest) {
    // Each entry moves down one place, the last one is lost, and the new text goes first.
    TsString h[3] = {"a", "b", "c"};
    pushHistory(h, "n");
    EXPECT_EQ(h[0], "n");
    EXPECT_EQ(h[1], "a");
    EXPECT_EQ(h[2], "b");
}
