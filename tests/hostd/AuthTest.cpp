#include "hostd/HostdAuth.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using std::chrono::milliseconds;
using Clock = hostd::Users::Clock;

TEST(AuthTest, PasswordsCompareOverTheirWholeLength) {
    hostd::Users users;
    users.add("TESTER", "koralt");
    EXPECT_TRUE(users.check("tester", "koralt"));
    // A key derivation pads a short password with zero bytes; the check must not.
    for (const std::string& other :
         {std::string("koralt\0", 7), std::string("koralt\0\0", 8), std::string("koral"),
          std::string("koralt "), std::string("KORALT")})
        EXPECT_FALSE(users.check("TESTER", other)) << other.size();
    // Still right after the remembered logon of the right one.
    EXPECT_FALSE(users.check("TESTER", std::string("koralt\0", 7)));
    EXPECT_THROW(hostd::Users::hashPassword(std::string("a\0b", 3)), std::invalid_argument);
}

TEST(AuthTest, UnknownUsersCostAKeyDerivationAsWrongPasswordsDo) {
    hostd::Users users;
    users.add("TESTER", "secret");
    ASSERT_TRUE(users.check("TESTER", "secret"));
    auto before = users.derivations();
    EXPECT_FALSE(users.check("TESTER", "wrong"));
    EXPECT_EQ(users.derivations(), before + 1);
    EXPECT_FALSE(users.check("NOBODY", "wrong"));
    EXPECT_EQ(users.derivations(), before + 2);
    EXPECT_FALSE(users.check("", "wrong"));
    EXPECT_FALSE(users.check("TESTER", std::string("secret\0", 7)));
    EXPECT_EQ(users.derivations(), before + 4);
    // The remembered logon is what spares the derivation, and only for the right password.
    EXPECT_TRUE(users.check("TESTER", "secret"));
    EXPECT_EQ(users.derivations(), before + 4);
}

TEST(AuthTest, FailedLogonsAreSlowedThenLockedPerUser) {
    hostd::Users users;
    users.add("TESTER", "secret");
    users.add("OTHER", "other");
    hostd::ThrottleOptions t;
    t.freeFailures = 2;
    t.firstDelay = milliseconds(100);
    t.maxDelay = milliseconds(1000);
    t.lockAfter = 6;
    t.lockTime = milliseconds(60000);
    users.setThrottle(t);

    Clock::time_point now = Clock::now();
    // failure number -> the delay of its answer
    const long expected[] = {0, 0, 100, 200, 400, 800};
    for (long delay : expected) {
        hostd::Logon l = users.logon("tester", "wrong", now);
        EXPECT_EQ(l.result, hostd::Logon::Rejected);
        EXPECT_EQ(l.delay, milliseconds(delay));
        now += milliseconds(delay);
        // Another user is not held up by it.
        EXPECT_TRUE(users.logon("OTHER", "other", now));
    }
    // Locked now, the right password as well, without a look at it.
    auto derivations = users.derivations();
    hostd::Logon locked = users.logon("TESTER", "secret", now + milliseconds(1000));
    EXPECT_EQ(locked.result, hostd::Logon::Locked);
    EXPECT_EQ(locked.retryAfterSeconds, 59);
    EXPECT_NE(locked.message("TESTER").find("try again in 59 seconds"), std::string::npos);
    EXPECT_EQ(users.derivations(), derivations);
    // After the lock the right password is taken and the count starts afresh.
    now += milliseconds(60000);
    EXPECT_TRUE(users.logon("TESTER", "secret", now));
    EXPECT_EQ(users.logon("TESTER", "wrong", now).delay, milliseconds(0));
}

TEST(AuthTest, AGuessInTheWaitingTimeIsNotChecked) {
    hostd::Users users;
    users.add("TESTER", "secret");
    hostd::ThrottleOptions t;
    t.freeFailures = 0;
    t.firstDelay = milliseconds(500);
    users.setThrottle(t);
    Clock::time_point now = Clock::now();
    EXPECT_EQ(users.logon("TESTER", "wrong", now).delay, milliseconds(500));
    EXPECT_EQ(users.logon("TESTER", "secret", now + milliseconds(100)).result,
              hostd::Logon::Locked);
    EXPECT_TRUE(users.logon("TESTER", "secret", now + milliseconds(500)));
}

TEST(AuthTest, UnknownNamesAreThrottledLikeKnownOnesWithinABoundedTable) {
    hostd::Users users;
    users.add("TESTER", "secret");
    hostd::ThrottleOptions t;
    t.freeFailures = 1;
    t.maxTracked = 4;
    users.setThrottle(t);
    Clock::time_point now = Clock::now();
    for (const char* name : {"TESTER", "NOBODY"}) {
        EXPECT_EQ(users.logon(name, "x", now).delay, milliseconds(0)) << name;
        EXPECT_EQ(users.logon(name, "x", now + milliseconds(1000)).delay, milliseconds(250))
            << name;
    }
    // A stranger trying many names cannot grow the table, and the names attacked last
    // stay counted.
    for (int i = 0; i < 100; ++i)
        users.logon("N" + std::to_string(i), "x", now + milliseconds(2000 + i));
    EXPECT_EQ(users.logon("N99", "x", now + milliseconds(2200)).result, hostd::Logon::Rejected);
    EXPECT_EQ(users.logon("N99", "x", now + milliseconds(2201)).result, hostd::Logon::Locked);
}

// The work of a logon, in key derivation iterations, is that of the dearest stored hash,
// whether the user is known or not and whatever the user's own hash costs.
TEST(AuthTest, EveryLogonDoesTheWorkOfTheDearestStoredHash) {
    hostd::Users users;
    users.add("CHEAP", "secret"); // 1000 iterations
    ASSERT_TRUE(users.addHashed("DEAR", hostd::Users::hashPassword("secret", 3000)));
    users.add("ALSOCHEAP", "secret");
    const std::pair<std::string, std::string> logons[] = {
        {"CHEAP", "wrong"},  {"CHEAP", "secret"}, {"DEAR", "wrong"},
        {"DEAR", "secret"},  {"NOBODY", "wrong"}, {"NOBODY", "decoy"},
        {"", "secret"},      {"CHEAP", std::string("secret\0", 7)},
        {"ALSOCHEAP", "no"},
    };
    for (const auto& [user, password] : logons) {
        auto before = users.derivationIterations();
        users.check(user, password);
        EXPECT_EQ(users.derivationIterations() - before, 3000u) << user << " " << password;
    }
    // With no user at all, an unknown one still costs a full derivation.
    hostd::Users none;
    EXPECT_FALSE(none.check("NOBODY", "decoy"));
    EXPECT_EQ(none.derivationIterations(), 20000u);
}

// An unknown user is checked against a decoy hash of a password that anyone can read in
// this source: the check must refuse it for not being a user, not for the password.
TEST(AuthTest, AnUnknownUserWithTheDecoysPasswordIsRefused) {
    hostd::Users users;
    users.add("TESTER", "secret");
    EXPECT_FALSE(users.check("NOBODY", "decoy"));
    EXPECT_FALSE(users.logon("NOBODY", "decoy"));
    EXPECT_FALSE(users.check("", "decoy"));
}

// A name being slowed stays counted however many other names a stranger tries; once the
// table holds only such names, the names it cannot take are slowed together.
TEST(AuthTest, FillingTheTableWithOtherNamesForgetsNoNameBeingSlowed) {
    hostd::Users users;
    users.add("TESTER", "secret");
    hostd::ThrottleOptions t;
    t.freeFailures = 1;
    t.firstDelay = milliseconds(100);
    t.maxDelay = milliseconds(1000);
    t.lockAfter = 4;
    t.maxTracked = 3;
    users.setThrottle(t);
    Clock::time_point now = Clock::now();
    EXPECT_EQ(users.logon("TESTER", "x", now).delay, milliseconds(0));
    EXPECT_EQ(users.logon("TESTER", "x", now + milliseconds(1)).delay, milliseconds(100));
    // A stranger tries many other names, each once, slowly enough not to be held up.
    for (int i = 0; i < 100; ++i)
        users.logon("N" + std::to_string(i), "x", now + milliseconds(1000 * (i + 1)));
    now += milliseconds(200000);
    EXPECT_EQ(users.logon("TESTER", "x", now).delay, milliseconds(200));
    EXPECT_EQ(users.logon("TESTER", "x", now + milliseconds(200)).result, hostd::Logon::Rejected);
    EXPECT_EQ(users.logon("TESTER", "secret", now + milliseconds(10000)).result,
              hostd::Logon::Locked);

    // Two more names under delay fill the table: a new name gets no room and no fresh
    // count. Its failures share one count with every other name the table cannot take.
    now += milliseconds(10000);
    for (const char* name : {"A", "B"}) {
        users.logon(name, "x", now);
        EXPECT_EQ(users.logon(name, "x", now).delay, milliseconds(100)) << name;
    }
    EXPECT_EQ(users.logon("NEW1", "x", now).delay, milliseconds(0));
    EXPECT_EQ(users.logon("NEW2", "x", now).delay, milliseconds(100));
    auto derivations = users.derivations();
    EXPECT_EQ(users.logon("NEW3", "x", now + milliseconds(50)).result, hostd::Logon::Locked);
    EXPECT_EQ(users.derivations(), derivations);
    EXPECT_EQ(users.logon("NEW4", "x", now + milliseconds(100)).delay, milliseconds(200));
    // The shared count slows but never locks: a user the table cannot take still gets in.
    for (int i = 0; i < 10; ++i)
        users.logon("NEW" + std::to_string(i), "x", now + milliseconds(2000 * (i + 1)));
    EXPECT_TRUE(users.logon("TESTER2", "x", now + milliseconds(60000)).result !=
                hostd::Logon::Locked);
    // The names being slowed are still counted.
    EXPECT_EQ(users.logon("A", "x", now + milliseconds(60000)).delay, milliseconds(200));
}

// While the names the full table cannot take wait out their shared count, a user whose
// password the server has taken before still gets in; a guess at a name does not.
TEST(AuthTest, AUserLoggedOnBeforeIsNotHeldByTheCountOfNamesTheTableCannotTake) {
    hostd::Users users;
    users.add("TESTER", "secret");
    users.add("OTHER", "other");
    hostd::ThrottleOptions t;
    t.freeFailures = 0;
    t.firstDelay = milliseconds(1000);
    t.maxTracked = 2;
    users.setThrottle(t);
    Clock::time_point now = Clock::now();
    ASSERT_TRUE(users.logon("TESTER", "secret", now));
    for (const char* name : {"A", "B", "C"})
        users.logon(name, "x", now);
    now += milliseconds(10);
    ASSERT_EQ(users.logon("D", "x", now).result, hostd::Logon::Locked);
    EXPECT_TRUE(users.logon("TESTER", "secret", now));
    EXPECT_EQ(users.logon("TESTER", "wrong", now).result, hostd::Logon::Locked);
    EXPECT_EQ(users.logon("OTHER", "other", now).result, hostd::Logon::Locked)
        << "a password never taken before passed the shared count";
}

// Only a name not yet slowed makes room for a new one, and of those the one whose last
// failure is oldest.
TEST(AuthTest, ANewNameTakesThePlaceOfTheNameThatFailedLongestAgo) {
    hostd::Users users;
    hostd::ThrottleOptions t;
    t.freeFailures = 2;
    t.firstDelay = milliseconds(100);
    t.maxTracked = 3;
    users.setThrottle(t);
    Clock::time_point now = Clock::now();
    // Each name at its last free failure: one more and it is slowed, unless forgotten.
    for (const char* name : {"OLDEST", "MIDDLE", "NEWEST"}) {
        now += milliseconds(10);
        users.logon(name, "x", now);
        users.logon(name, "x", now);
    }
    now += milliseconds(10);
    EXPECT_EQ(users.logon("NEWCOMER", "x", now).delay, milliseconds(0));
    EXPECT_EQ(users.logon("MIDDLE", "x", now).delay, milliseconds(100));
    EXPECT_EQ(users.logon("NEWEST", "x", now).delay, milliseconds(100));
    EXPECT_EQ(users.logon("OLDEST", "x", now).delay, milliseconds(0)) << "OLDEST was kept";
}

// Fewer free failures make names already counted slowed names, which then keep their
// place as any slowed name does.
TEST(AuthTest, NamesSlowedByANewThrottleKeepTheirPlace) {
    hostd::Users users;
    hostd::ThrottleOptions t;
    t.freeFailures = 2;
    t.firstDelay = milliseconds(100);
    t.maxTracked = 2;
    users.setThrottle(t);
    Clock::time_point now = Clock::now();
    for (const char* name : {"A", "B"}) {
        users.logon(name, "x", now);
        users.logon(name, "x", now);
    }
    t.freeFailures = 1;
    users.setThrottle(t);
    users.logon("NEWCOMER", "x", now);
    EXPECT_EQ(users.logon("A", "x", now + milliseconds(1000)).delay, milliseconds(200))
        << "A was forgotten to make room";
}

TEST(AuthTest, StoredHashesThatAreNotWellFormedAreRefused) {
    const std::string good = hostd::Users::hashPassword("secret", 1000);
    const std::size_t hashAt = good.rfind('$') + 1;
    const std::size_t saltAt = good.rfind('$', hashAt - 2) + 1;
    const std::string salt = good.substr(saltAt, hashAt - 1 - saltAt);
    const std::string hash = good.substr(hashAt);
    const std::string head = good.substr(0, saltAt);
    const struct {
        const char* name;
        std::string stored;
        bool taken;
    } cases[] = {
        {"as made", good, true},
        {"salt not hexadecimal", head + "zz" + salt.substr(2) + "$" + hash, false},
        {"salt of an odd length", head + salt.substr(1) + "$" + hash, false},
        {"no salt", head + "$" + hash, false},
        {"hash not hexadecimal", head + salt + "$" + hash.substr(2) + "zz", false},
        {"hash a byte short", head + salt + "$" + hash.substr(2), false},
        {"other scheme", "md5" + good.substr(good.find('$')), false},
    };
    for (const auto& c : cases) {
        hostd::Users users;
        EXPECT_EQ(users.addHashed("TESTER", c.stored), c.taken) << c.name;
        EXPECT_EQ(users.empty(), !c.taken) << c.name;
    }
}

TEST(AuthTest, AUsersFileOthersCanWriteIsRefused) {
    TempDir dir;
    std::string file = dir.file("users.txt");
    TempDir::write(file, "TESTER\t" + hostd::Users::hashPassword("secret", 1000) + "\n");
    ::chmod(file.c_str(), 0666);
    hostd::Users users;
    try {
        users.loadFile(file);
        ADD_FAILURE() << "a world-writable users file was read";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("can be written by other users"), std::string::npos)
            << e.what();
    }
    EXPECT_TRUE(users.empty());
    ::chmod(file.c_str(), 0600);
    users.loadFile(file);
    EXPECT_TRUE(users.check("TESTER", "secret"));
}

} // namespace
