// The users that the emulator accepts, and the check of a user and password.
//
// Passwords are never kept readable: a users file holds, per line, a user name, a tab and
// a salted PBKDF2-SHA256 hash ("pbkdf2-sha256$ITERATIONS$SALTHEX$HASHHEX"), which
// `koralt-hostd --hash-password` prints for a password read from its standard input.
// User names compare without regard to case, as host user ids do; passwords exactly, over
// their whole length. A users file that other users can write is refused: whoever can
// write it can log on as anyone.
//
// A logon answers the same way, and costs the same key derivation work, whether the user
// is unknown or the password wrong, and whatever the user's own hash costs: every check
// does the work of the dearest stored hash, so that user names cannot be found by timing.
// Failed logons are counted per user name: after a few, each further failure is answered
// late and the next attempt must wait as long; after more, the name is locked for a
// while. The waits are for the server to keep (Logon::delay), never slept here, so other
// users are not slowed. A name being slowed or locked stays counted however many other
// names fail; when the table is full of such names, the names it cannot take share one
// count, and are slowed together.
//
//   hostd::Users users;
//   users.loadFile("examples/hostd/users.txt");
//   users.add("TESTER", "secret");             // tests: hashes on the spot
//   hostd::Logon l = users.logon("tester", "secret");
//   if (!l) reply(l.message("tester"), after l.delay);
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

struct evp_mac_ctx_st;

namespace hostd {

// Thrown by a logon that would derive a key on a thread where NoDerivations is in force,
// before the logon has changed anything: the request is to be carried out again where
// key derivations may run. Not a std::exception, so that no failure handler answers it.
struct DerivationNeeded {};

// While one lives, logons on this thread that would derive a key throw DerivationNeeded:
// the server's quick workers answer what needs no derivation and pass the rest on, so
// that a crowd of logons to check never holds up a ping.
class NoDerivations {
public:
    NoDerivations();
    ~NoDerivations();
    NoDerivations(const NoDerivations&) = delete;
    NoDerivations& operator=(const NoDerivations&) = delete;

private:
    bool outer_;
};

// Called before a key derivation: throws DerivationNeeded where NoDerivations is in force.
void beforeDerivation();

// How failed logons are slowed down and locked out; per user name.
struct ThrottleOptions {
    // Failures answered without delay.
    int freeFailures = 3;
    // The delay of the first slowed failure; it doubles with each further one.
    std::chrono::milliseconds firstDelay{250};
    std::chrono::milliseconds maxDelay{8000};
    // Failures in a row after which the name is locked, and for how long.
    int lockAfter = 10;
    std::chrono::milliseconds lockTime{300000};
    // A name whose last failure is this old starts afresh.
    std::chrono::milliseconds forgetAfter{900000};
    // Names tracked at once. A name not yet slowed makes room for a new one, the one
    // that failed longest ago first; a name being slowed or locked never does.
    std::size_t maxTracked = 10000;
};

struct Logon {
    enum Result { Accepted, Rejected, Locked };
    Result result = Rejected;
    // How long the server waits before it answers a failure.
    std::chrono::milliseconds delay{0};
    // For Locked: seconds until the next attempt is taken.
    long retryAfterSeconds = 0;

    explicit operator bool() const { return result == Accepted; }
    // The reply text after the return code, naming the user as given.
    std::string message(const std::string& user) const;
};

class Users {
public:
    using Clock = std::chrono::steady_clock;

    Users();
    // Adds or replaces a user with a password given in the clear (hashed here).
    void add(const std::string& user, const std::string& password);
    // Adds a user with a stored hash line; false when the hash is not of our form.
    bool addHashed(const std::string& user, const std::string& hash);
    // Reads a users file; throws std::runtime_error naming the file and line on bad lines,
    // and when users other than its owner (or root) can write the file.
    void loadFile(const std::filesystem::path& file);
    void loadText(const std::string& text, const std::string& origin);

    // Checks a logon and counts a failure against the user name.
    Logon logon(const std::string& user, const std::string& password);
    Logon logon(const std::string& user, const std::string& password, Clock::time_point now);
    // True when the user exists and the password is its password, without counting
    // failures. An empty user never passes.
    bool check(const std::string& user, const std::string& password);

    bool empty() const;
    void clear();
    void setThrottle(const ThrottleOptions& options);

    // Key derivations run so far: one for every logon that no remembered logon answers,
    // whether the user is known or not.
    std::uint64_t derivations() const { return derivations_; }
    // The iterations of those derivations, padding included: the work a logon costs.
    std::uint64_t derivationIterations() const { return iterations_; }

    // A stored hash for password with a fresh random salt. Throws std::invalid_argument
    // for a password with a zero byte, which no logon could send.
    static std::string hashPassword(const std::string& password, int iterations = 20000);

private:
    // A keyed digest of user and password, under a key made at start and never stored.
    std::string tag(const std::string& user, const std::string& password) const;
    bool verify(const std::string& user, const std::string& password);
    // Whether the user exists and t is the tag of the password last taken for it; under
    // lock_.
    bool rememberedLocked(const std::string& key, const std::string& t) const;
    std::vector<unsigned char> derive(const std::string& password,
                                      const std::vector<unsigned char>& salt, int iterations);
    struct Failures;
    // The count a failure of a name not tracked yet goes to: its own when the table has
    // or can make room, else the count that such names share.
    Failures& failuresOfNew(const std::string& key, Clock::time_point now);

    mutable std::mutex lock_;
    std::map<std::string, std::string> users_; // upper-cased user -> hash line
    // The slow hash is paid once per user and password: a later logon with the same
    // password is recognised by its tag. Changing the users empties it.
    std::map<std::string, std::string> verified_;
    // The key of tag(), made at start and kept nowhere else, already taken in by the digest.
    struct FreeMac {
        void operator()(evp_mac_ctx_st* ctx) const;
    };
    using Mac = std::unique_ptr<evp_mac_ctx_st, FreeMac>;
    Mac tagMac_;
    // Copies of it that tags have used, one for each thread that made a tag at once: a
    // copy of the keyed state costs several times the tag itself, and a ping makes one.
    mutable std::mutex spareMacsLock_;
    mutable std::vector<Mac> spareMacs_;
    // What an unknown user's logon is checked against, at the cost of a real one.
    std::string decoyHash_;
    int decoyIterations_ = 0;
    std::uint64_t derivations_ = 0;
    std::atomic<std::uint64_t> iterations_{0};

    struct Failures {
        int count = 0;
        Clock::time_point last;
        Clock::time_point nextAttempt;
    };
    ThrottleOptions throttle_;
    using FailureTable = std::map<std::string, Failures>; // upper-cased user name
    FailureTable failures_;
    Failures untracked_;
    // The table's names in the order of their last failure, all of them and those not
    // slowed yet: the names to forget and the one to make room are found at the front.
    // A walk over the table on every failure of a new name, under lock_, held every
    // other logon (and the pings answered from memory) up while a stranger filled it.
    using ByLast = std::set<std::pair<Clock::time_point, std::string>>;
    ByLast byLast_;
    ByLast notSlowedByLast_;
    // Under lock_: a name's place in those orders is taken out before its count or time
    // changes and put back after.
    void unlistLocked(const std::string& key, const Failures& f);
    void listLocked(const std::string& key, const Failures& f);
    void forgetLocked(FailureTable::iterator it);
};

// Refuses (std::runtime_error, in words for the operator) a file that users other than its
// owner can write, or whose owner is neither the user running this program nor root.
void requirePrivateFile(const std::filesystem::path& file, const std::string& what);

} // namespace hostd
