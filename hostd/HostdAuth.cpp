#include "hostd/HostdAuth.h"

#include "hostd/HostdStore.h"
#include "tessel/core/TsHex.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace hostd {

namespace {

std::string toHex(const unsigned char* p, std::size_t n) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < n; ++i) {
        out.push_back(digits[p[i] >> 4]);
        out.push_back(digits[p[i] & 15]);
    }
    return out;
}

struct Parsed {
    int iterations = 0;
    std::vector<unsigned char> salt, hash;
};

// Nothing for a line that is no well-formed stored hash.
std::optional<Parsed> parseHash(const std::string& line) {
    std::vector<std::string> parts;
    std::stringstream ss(line);
    for (std::string part; std::getline(ss, part, '$');)
        parts.push_back(part);
    if (parts.size() != 4 || parts[0] != "pbkdf2-sha256")
        return std::nullopt;
    Parsed p;
    try {
        std::size_t used = 0;
        p.iterations = std::stoi(parts[1], &used);
        if (used != parts[1].size() || p.iterations < 1 || p.iterations > 10000000)
            return std::nullopt;
    } catch (...) {
        return std::nullopt;
    }
    std::optional<std::vector<unsigned char>> salt = tsFromHex(parts[2]);
    std::optional<std::vector<unsigned char>> hash = tsFromHex(parts[3]);
    if (!salt || !hash || hash->size() != 32)
        return std::nullopt;
    p.salt = std::move(*salt);
    p.hash = std::move(*hash);
    return p;
}

// What an unknown user's logon costs while no user is known.
constexpr int kDefaultIterations = 20000;

// PBKDF2 pads a short password with zero bytes, so "pw" and "pw\0" would derive the same
// key: a password with a zero byte is refused before it gets that far.
bool usablePassword(const std::string& password) {
    return password.find('\0') == std::string::npos;
}

std::vector<unsigned char> pbkdf2(const std::string& password,
                                  const std::vector<unsigned char>& salt, int iterations) {
    std::vector<unsigned char> out(32);
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                          static_cast<int>(salt.size()), iterations, EVP_sha256(),
                          static_cast<int>(out.size()), out.data()) != 1)
        throw std::runtime_error("password hashing failed");
    return out;
}

thread_local bool derivationsBarred = false;

} // namespace

NoDerivations::NoDerivations() : outer_(derivationsBarred) {
    derivationsBarred = true;
}

NoDerivations::~NoDerivations() {
    derivationsBarred = outer_;
}

void beforeDerivation() {
    if (derivationsBarred)
        throw DerivationNeeded{};
}

std::string Logon::message(const std::string& user) const {
    std::string who = user.empty() ? std::string("(none)") : user.substr(0, 64);
    if (result == Locked)
        return "Logon rejected: too many failed logons for user " + who + "; try again in " +
               std::to_string(retryAfterSeconds) + " seconds.";
    return "Logon rejected: user " + who + " or its password is not valid.";
}

void requirePrivateFile(const std::filesystem::path& file, const std::string& what) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0)
        return; // reading it says what is wrong
    bool groupShared = false;
    if (st.st_mode & S_IWGRP) {
        // A group of one, the owner's own (as Debian gives every user), shares nothing.
        const passwd* owner = ::getpwuid(st.st_uid);
        const group* g = ::getgrgid(st.st_gid);
        groupShared = !owner || !g || owner->pw_gid != st.st_gid || (g->gr_mem && g->gr_mem[0]);
    }
    if ((st.st_mode & S_IWOTH) || groupShared)
        throw std::runtime_error(what + " " + file.string() +
                                 " can be written by other users; it is not used until they "
                                 "cannot (chmod go-w " +
                                 file.string() + ")");
    if (st.st_uid != ::geteuid() && st.st_uid != 0)
        throw std::runtime_error(what + " " + file.string() +
                                 " belongs to another user; it is not used");
}

void Users::FreeMac::operator()(evp_mac_ctx_st* ctx) const {
    EVP_MAC_CTX_free(ctx);
}

Users::Users() {
    unsigned char key[32];
    if (RAND_bytes(key, sizeof key) != 1)
        throw std::runtime_error("no random bytes for a key");
    // Keyed once: each tag then copies the keyed state instead of looking up the
    // algorithm and hashing the key again, which cost several times the tag itself, and a
    // ping pays for one.
    EVP_MAC* mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    tagMac_.reset(mac ? EVP_MAC_CTX_new(mac) : nullptr);
    EVP_MAC_free(mac);
    char digest[] = "SHA256";
    OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
                           OSSL_PARAM_construct_end()};
    if (!tagMac_ || EVP_MAC_init(tagMac_.get(), key, sizeof key, params) != 1)
        throw std::runtime_error("no keyed digest for remembered logons");
    OPENSSL_cleanse(key, sizeof key);
}

std::string Users::tag(const std::string& user, const std::string& password) const {
    std::string data = storeKey(user) + '\0' + password;
    unsigned char out[EVP_MAX_MD_SIZE];
    std::size_t len = 0;
    Mac mac;
    {
        std::lock_guard<std::mutex> g(spareMacsLock_);
        if (!spareMacs_.empty()) {
            mac = std::move(spareMacs_.back());
            spareMacs_.pop_back();
        }
    }
    // The keyed state is only read here, so threads may copy it at once.
    if (!mac)
        mac.reset(EVP_MAC_CTX_dup(tagMac_.get()));
    // Without a key, the digest starts again from the keyed state it holds.
    if (!mac || EVP_MAC_init(mac.get(), nullptr, 0, nullptr) != 1 ||
        EVP_MAC_update(mac.get(), reinterpret_cast<const unsigned char*>(data.data()),
                       data.size()) != 1 ||
        EVP_MAC_final(mac.get(), out, &len, sizeof out) != 1)
        throw std::runtime_error("keyed digest failed");
    {
        std::lock_guard<std::mutex> g(spareMacsLock_);
        spareMacs_.push_back(std::move(mac));
    }
    return std::string(reinterpret_cast<char*>(out), len);
}

std::string Users::hashPassword(const std::string& password, int iterations) {
    if (!usablePassword(password))
        throw std::invalid_argument("a password cannot hold a zero byte");
    std::vector<unsigned char> salt(16);
    if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1)
        throw std::runtime_error("no random bytes for a salt");
    auto hash = pbkdf2(password, salt, iterations);
    return "pbkdf2-sha256$" + std::to_string(iterations) + "$" + toHex(salt.data(), salt.size()) +
           "$" + toHex(hash.data(), hash.size());
}

void Users::add(const std::string& user, const std::string& password) {
    // Tests add users often; a low count keeps them quick and is still a salted hash.
    addHashed(user, hashPassword(password, 1000));
}

bool Users::addHashed(const std::string& user, const std::string& hash) {
    std::optional<Parsed> parsed = user.empty() ? std::nullopt : parseHash(hash);
    if (!parsed)
        return false;
    const Parsed& p = *parsed;
    std::lock_guard<std::mutex> g(lock_);
    users_[storeKey(user)] = hash;
    verified_.erase(storeKey(user));
    // An unknown user costs what the dearest known one costs. Made here, not at the first
    // unknown user's logon, which would pay for it in the time of its answer.
    if (p.iterations > decoyIterations_) {
        decoyIterations_ = p.iterations;
        decoyHash_ = hashPassword("decoy", p.iterations);
    }
    return true;
}

void Users::loadFile(const std::filesystem::path& file) {
    requirePrivateFile(file, "users file");
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read users file " + file.string());
    std::ostringstream s;
    s << in.rdbuf();
    loadText(s.str(), file.string());
}

void Users::loadText(const std::string& text, const std::string& origin) {
    forEachLine(text, [&](const std::string& line, int lineNo) {
        if (line.empty() || line.front() == '#')
            return;
        std::size_t tab = line.find('\t');
        if (tab == std::string::npos || !addHashed(line.substr(0, tab), line.substr(tab + 1)))
            throw std::runtime_error(origin + ":" + std::to_string(lineNo) +
                                     ": expected USER<tab>pbkdf2-sha256$ITERATIONS$SALT$HASH");
    });
}

std::vector<unsigned char> Users::derive(const std::string& password,
                                         const std::vector<unsigned char>& salt, int iterations) {
    iterations_ += static_cast<std::uint64_t>(iterations);
    return pbkdf2(password, salt, iterations);
}

bool Users::verify(const std::string& user, const std::string& password) {
    const std::string key = storeKey(user);
    const std::string t = tag(user, password);
    std::string hash;
    bool known = false;
    int dearest = 0;
    {
        std::lock_guard<std::mutex> g(lock_);
        auto it = users_.find(key);
        known = !user.empty() && it != users_.end() && usablePassword(password);
        if (known) {
            if (rememberedLocked(key, t))
                return true;
        }
        beforeDerivation();
        if (known) {
            hash = it->second;
        } else {
            if (decoyHash_.empty())
                decoyHash_ = hashPassword("decoy", kDefaultIterations);
            hash = decoyHash_;
        }
        dearest = decoyIterations_ > 0 ? decoyIterations_ : kDefaultIterations;
        ++derivations_;
    }
    // Unknown users and unusable passwords pay for a derivation as well, against a hash
    // that nothing matches; a user whose hash is cheaper than the dearest pays the
    // difference on top: the time of the answer tells nothing.
    std::optional<Parsed> parsed = parseHash(hash);
    if (!parsed)
        return false;
    const Parsed& p = *parsed;
    auto got = derive(password, p.salt, p.iterations);
    if (p.iterations < dearest)
        derive(password, p.salt, dearest - p.iterations);
    if (CRYPTO_memcmp(got.data(), p.hash.data(), got.size()) != 0 || !known)
        return false;
    std::lock_guard<std::mutex> g(lock_);
    // Only while the user still has the hash that was checked.
    if (auto it = users_.find(key); it != users_.end() && it->second == hash)
        verified_[key] = t;
    return true;
}

bool Users::check(const std::string& user, const std::string& password) {
    return verify(user, password);
}

Logon Users::logon(const std::string& user, const std::string& password) {
    return logon(user, password, Clock::now());
}

bool Users::rememberedLocked(const std::string& key, const std::string& t) const {
    if (users_.find(key) == users_.end())
        return false;
    auto v = verified_.find(key);
    return v != verified_.end() && v->second.size() == t.size() &&
           CRYPTO_memcmp(v->second.data(), t.data(), t.size()) == 0;
}

Logon Users::logon(const std::string& user, const std::string& password, Clock::time_point now) {
    const std::string key = storeKey(user);
    Logon out;
    {
        std::lock_guard<std::mutex> g(lock_);
        auto it = failures_.find(key);
        if (it != failures_.end() && now - it->second.last >= throttle_.forgetAfter) {
            forgetLocked(it);
            it = failures_.end();
        }
        // A name the full table cannot take waits with the others it shares a count with.
        const Failures* f = it != failures_.end()                       ? &it->second
                            : failures_.size() >= throttle_.maxTracked ? &untracked_
                                                                        : nullptr;
        // A user whose password the server has already taken is no guesser: the names a
        // stranger fills the table with must not keep it out.
        if (f && now < f->nextAttempt &&
            !(f == &untracked_ && rememberedLocked(key, tag(user, password)))) {
            // Not even looked at: a guess in the waiting time costs the guesser a reply
            // and the server nothing.
            out.result = Logon::Locked;
            auto left = std::chrono::ceil<std::chrono::seconds>(f->nextAttempt - now);
            out.retryAfterSeconds = std::max<long>(1, static_cast<long>(left.count()));
            return out;
        }
    }
    if (verify(user, password)) {
        std::lock_guard<std::mutex> g(lock_);
        if (auto it = failures_.find(key); it != failures_.end())
            forgetLocked(it);
        out.result = Logon::Accepted;
        return out;
    }
    std::lock_guard<std::mutex> g(lock_);
    auto it = failures_.find(key);
    if (it != failures_.end())
        unlistLocked(key, it->second);
    Failures& f = it != failures_.end() ? it->second : failuresOfNew(key, now);
    // The shared count only slows: locking it would lock out every name the table
    // cannot take, whoever tries them.
    const bool mayLock = &f != &untracked_;
    ++f.count;
    f.last = now;
    if (f.count > throttle_.freeFailures) {
        int steps = std::min(f.count - throttle_.freeFailures - 1, 20);
        out.delay = std::min<std::chrono::milliseconds>(
            throttle_.maxDelay, throttle_.firstDelay * static_cast<long>(1L << steps));
        f.nextAttempt = now + (mayLock && f.count >= throttle_.lockAfter
                                   ? std::chrono::duration_cast<Clock::duration>(throttle_.lockTime)
                                   : std::chrono::duration_cast<Clock::duration>(out.delay));
    }
    if (mayLock)
        listLocked(key, f);
    return out;
}

void Users::unlistLocked(const std::string& key, const Failures& f) {
    byLast_.erase({f.last, key});
    notSlowedByLast_.erase({f.last, key});
}

void Users::listLocked(const std::string& key, const Failures& f) {
    byLast_.emplace(f.last, key);
    if (f.count <= throttle_.freeFailures)
        notSlowedByLast_.emplace(f.last, key);
}

void Users::forgetLocked(FailureTable::iterator it) {
    unlistLocked(it->first, it->second);
    failures_.erase(it);
}

Users::Failures& Users::failuresOfNew(const std::string& key, Clock::time_point now) {
    if (failures_.size() >= throttle_.maxTracked)
        while (!byLast_.empty() && now - byLast_.begin()->first >= throttle_.forgetAfter)
            forgetLocked(failures_.find(byLast_.begin()->second));
    if (failures_.size() >= throttle_.maxTracked) {
        // Of the names not being slowed yet, the one that failed longest ago goes. A name
        // being slowed or locked stays, whatever other names a stranger tries: forgetting
        // it would hand its guesser a fresh start.
        if (notSlowedByLast_.empty()) {
            if (now - untracked_.last >= throttle_.forgetAfter)
                untracked_ = {};
            return untracked_;
        }
        forgetLocked(failures_.find(notSlowedByLast_.begin()->second));
    }
    // Listed by the caller once its count and time are set.
    return failures_[key];
}

void Users::setThrottle(const ThrottleOptions& options) {
    std::lock_guard<std::mutex> g(lock_);
    throttle_ = options;
    // Which names are slowed depends on the free failures.
    byLast_.clear();
    notSlowedByLast_.clear();
    for (const auto& [key, f] : failures_)
        listLocked(key, f);
}

bool Users::empty() const {
    std::lock_guard<std::mutex> g(lock_);
    return users_.empty();
}

void Users::clear() {
    std::lock_guard<std::mutex> g(lock_);
    users_.clear();
    verified_.clear();
    failures_.clear();
    byLast_.clear();
    notSlowedByLast_.clear();
    untracked_ = {};
    decoyIterations_ = 0;
    decoyHash_.clear();
}

} // namespace hostd
