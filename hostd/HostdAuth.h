// The users that the emulator accepts, and the check of a user and password.
//
// Passwords are never kept readable: a users file holds, per line, a user name, a tab and
// a salted PBKDF2-SHA256 hash ("pbkdf2-sha256$ITERATIONS$SALTHEX$HASHHEX"), which
// `koralt-hostd --hash-password` prints for a password read from its standard input.
// User names compare without regard to case, as host user ids do; passwords exactly.
//
//   hostd::Users users;
//   users.loadFile("examples/hostd/users.txt");
//   users.add("TESTER", "secret");             // tests: hashes on the spot
//   bool ok = users.check("tester", "secret");
#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <string>

namespace hostd {

class Users {
public:
    Users();
    // Adds or replaces a user with a password given in the clear (hashed here).
    void add(const std::string& user, const std::string& password);
    // Adds a user with a stored hash line; false when the hash is not of our form.
    bool addHashed(const std::string& user, const std::string& hash);
    // Reads a users file; throws std::runtime_error naming the file and line on bad lines.
    void loadFile(const std::filesystem::path& file);
    void loadText(const std::string& text, const std::string& origin);

    // True when the user exists and the password is its password. An empty user never
    // passes.
    bool check(const std::string& user, const std::string& password) const;
    bool empty() const;
    void clear();

    // A stored hash for password with a fresh random salt.
    static std::string hashPassword(const std::string& password, int iterations = 20000);

private:
    // A keyed digest of user and password, under a key made at start and never stored.
    std::string tag(const std::string& user, const std::string& password) const;

    mutable std::mutex lock_;
    std::map<std::string, std::string> users_; // upper-cased user -> hash line
    // The slow hash is paid once per user and password: a later logon with the same
    // password is recognised by its tag. Changing the users empties it.
    mutable std::map<std::string, std::string> verified_;
    std::string tagKey_;
};

} // namespace hostd
