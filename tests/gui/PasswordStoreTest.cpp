/*
 * Tests a password store that turns a plain password into a tagged text and back, either with a
 * 32-byte key file it keeps for the profile or by filing the password with a keyring when one is
 * given. It also checks that saving and loading settings go through the store, and how the session
 * bus is judged reachable. The fixture builds a keyring-less store over a profile path in a
 * temporary folder. Each test then changes the key file, the stored text or the keyring, and
 * checks what unprotect gives back.
 */
#include "support/FakeKeyring.h"
#include "support/TempDir.h"

#include "gui/QKPasswordStore.h"
#include "gui/core/QKSettingsProfile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace {

class PasswordStoreTest : public ::testing::Test {
protected:
    TempDir dir;
    // Members start in declaration order, so dir exists before profile names a file in it, and
    // profile exists before store takes its c_str(); reordering them would read an unbuilt member.
    std::string profile = dir.file("cfg/Koralt.INI");
    QKPasswordStore store{profile.c_str(), nullptr};
};

} // namespace

TEST_F(PasswordStoreTest, EncryptedFormOpensOnlyWithItsKey) {
    // The password holds UTF-8 bytes, a space, an equals sign and quotes, all of which the
    // protected form has to carry through an INI value unchanged.
    const TsString password("Pa55 w\xc3\xb6rd=\"x\"");
    TsString first = store.protect(password);
    TsString second = store.protect(password);
    EXPECT_TRUE(first.startsWith("{KRLT-GCM1}"));
    EXPECT_NE(first, second); // a fresh nonce each time
    EXPECT_FALSE(first.includes("Pa55"));
    // Neither the plain text nor the rotated form of a fragment may show through.
    EXPECT_FALSE(first.includes(rot13("Pa55").view()));
    EXPECT_EQ(store.unprotect(first), password);
    EXPECT_EQ(store.unprotect(second), password);

    // The first protect call created the key file, so it exists here with owner-only permissions
    // and exactly 32 bytes.
    const std::string key = QKPasswordStore::keyFilePath(profile.c_str()).str();
    struct stat st {};
    ASSERT_EQ(::stat(key.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 32);

    struct Case {
        const char* name;
        TsString stored;
        std::optional<TsString> expected;
    };
    TsString flipped = first;
    // The tag "{KRLT-GCM1}" is 11 characters, so index 20 is the ninth payload character. Swapping
    // it between 'A' and 'B' keeps the text valid base64, so only the integrity check can reject
    // it.
    flipped.setCharAt(20, flipped.charAt(20) == 'A' ? 'B' : 'A');
    // An empty TsString means a tagged text that cannot be opened; nullopt is given for the
    // untagged rotated text, which unprotect does not claim.
    const Case cases[] = {
        {"a damaged text opens to nothing", flipped, TsString()},
        {"not base64", "{KRLT-GCM1}@@@@", TsString()},
        {"too short", "{KRLT-GCM1}AAAA", TsString()},
        {"the old rotated form is not ours", rot13(password), std::nullopt},
        {"a keyring form without a keyring", "{KRLT-KEYRING1}", TsString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(store.unprotect(c.stored), c.expected) << c.name;

    // After the key is deleted, old texts open to an empty string rather than failing. The next
    // protect call makes a fresh key, and that key still cannot open text sealed under the old
    // one.
    std::filesystem::remove(key);
    EXPECT_EQ(store.unprotect(first), TsString()) << "a lost key loses the password, nothing else";
    TsString again = store.protect(password); // a new key is made
    EXPECT_EQ(store.unprotect(again), password);
    EXPECT_EQ(store.unprotect(first), TsString());
}

TEST_F(PasswordStoreTest, ProfileHoldsNoReadablePasswordAndReadsItBack) {
    QKSettings s;
    s.userName = "OPER";
    s.password = "TopSecret42";
    ASSERT_TRUE(saveSettings(profile.c_str(), s, store, QKSettingsGroups::all()));
    const std::string text = TempDir::read(profile);
    EXPECT_EQ(text.find("TopSecret42"), std::string::npos);
    EXPECT_EQ(text.find(rot13("TopSecret42").str()), std::string::npos);
    // The saved profile keeps the password under ZXPass in the tagged form.
    EXPECT_NE(text.find("ZXPass={KRLT-GCM1}"), std::string::npos);

    QKSettings loaded;
    // A second store over the same profile stands in for a later run; it finds the same key file.
    QKPasswordStore nextRun(profile.c_str(), nullptr);
    loadSettings(profile.c_str(), loaded, nextRun);
    EXPECT_EQ(loaded.password, "TopSecret42");

    // A profile of an older run, with the rotated form, still loads; the next save
    // replaces that form with the protected one.
    TempDir::write(profile, "[Koralt]\nZXUser=OPER\nZXPass=GbcFrperg42\nZXMaxLines=1\n");
    QKSettings old;
    loadSettings(profile.c_str(), old, nextRun);
    EXPECT_EQ(old.password, "TopSecret42");
    // Saving what was loaded from the rotated form writes it back in the protected form.
    ASSERT_TRUE(saveSettings(profile.c_str(), old, nextRun, QKSettingsGroups::all()));
    EXPECT_EQ(TempDir::read(profile).find("GbcFrperg42"), std::string::npos);
}

TEST_F(PasswordStoreTest, AKeyringKeepsThePasswordAndTheKeyFileStandsInWhenItRefuses) {
    FakeKeyring keyring;
    QKPasswordStore withKeyring(profile.c_str(), &keyring);
    const std::string key = QKPasswordStore::keyFilePath(profile.c_str()).str();
    // With a keyring that takes the password, protect returns only the bare keyring tag and writes
    // no key file.
    EXPECT_EQ(withKeyring.protect("TopSecret42"), "{KRLT-KEYRING1}");
    EXPECT_FALSE(std::filesystem::exists(key)) << "no key file while the keyring takes it";
    ASSERT_EQ(keyring.filed.size(), 1u);
    // The keyring entry is keyed by the profile's absolute, normalised path.
    EXPECT_EQ(keyring.filed.begin()->first,
              std::filesystem::absolute(profile).lexically_normal().string());
    EXPECT_EQ(withKeyring.unprotect("{KRLT-KEYRING1}"), "TopSecret42");
    EXPECT_EQ(store.unprotect("{KRLT-KEYRING1}"), TsString()) << "a run without the keyring";

    // When the keyring refuses, protect falls back to the key-file form.
    keyring.takes = false;
    const TsString kept = withKeyring.protect("Other1");
    EXPECT_TRUE(kept.startsWith("{KRLT-GCM1}"));
    EXPECT_EQ(withKeyring.unprotect(kept), "Other1");
    keyring.filed.clear();
    // The keyring tag alone carries no password, so with the entry gone it opens to an empty
    // string.
    EXPECT_EQ(withKeyring.unprotect("{KRLT-KEYRING1}"), TsString()) << "nothing filed any more";
}

// The program reaches the desktop's keyring only where the session has a bus: a run with
// none keeps the password under the key file.
TEST(SessionBus, IsThereWithAnAddressOrASocketInTheRuntimeFolder) {
    TempDir withBus;
    TempDir::write(withBus.file("bus"), "");
    TempDir withoutBus;
    const std::string busDir = withBus.path().string();
    const std::string emptyDir = withoutBus.path().string();
    struct Case {
        const char* name;
        const char* address;
        const char* runtimeDir;
        bool reachable;
    };
    // Either a non-empty address or a file named "bus" in a non-empty runtime folder makes the bus
    // reachable. An empty address counts as none.
    const Case cases[] = {
        {"an address", "unix:path=/run/user/1/bus", nullptr, true},
        {"a socket in the runtime folder", nullptr, busDir.c_str(), true},
        {"an empty address and a runtime folder without one", "", emptyDir.c_str(), false},
        {"neither", nullptr, nullptr, false},
        {"an empty runtime folder name", nullptr, "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sessionBusReachable(c.address, c.runtimeDir), c.reachable) << c.name;
}
