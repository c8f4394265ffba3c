#include "hostd/HostdAuth.h"

#include "hostd/HostdStore.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <fstream>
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

bool fromHex(const std::string& s, std::vector<unsigned char>& out) {
    if (s.empty() || s.size() % 2)
        return false;
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    out.clear();
    for (std::size_t i = 0; i < s.size(); i += 2) {
        int hi = nibble(s[i]), lo = nibble(s[i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        out.push_back(static_cast<unsigned char>(hi * 16 + lo));
    }
    return true;
}

struct Parsed {
    int iterations = 0;
    std::vector<unsigned char> salt, hash;
};

bool parseHash(const std::string& line, Parsed& p) {
    std::vector<std::string> parts;
    std::stringstream ss(line);
    for (std::string part; std::getline(ss, part, '$');)
        parts.push_back(part);
    if (parts.size() != 4 || parts[0] != "pbkdf2-sha256")
        return false;
    try {
        std::size_t used = 0;
        p.iterations = std::stoi(parts[1], &used);
        if (used != parts[1].size() || p.iterations < 1 || p.iterations > 10000000)
            return false;
    } catch (...) {
        return false;
    }
    return fromHex(parts[2], p.salt) && fromHex(parts[3], p.hash) && p.hash.size() == 32;
}

std::vector<unsigned char> derive(const std::string& password,
                                  const std::vector<unsigned char>& salt, int iterations) {
    std::vector<unsigned char> out(32);
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                          static_cast<int>(salt.size()), iterations, EVP_sha256(),
                          static_cast<int>(out.size()), out.data()) != 1)
        throw std::runtime_error("password hashing failed");
    return out;
}

} // namespace

Users::Users() {
    unsigned char key[32];
    if (RAND_bytes(key, sizeof key) != 1)
        throw std::runtime_error("no random bytes for a key");
    tagKey_.assign(reinterpret_cast<char*>(key), sizeof key);
}

std::string Users::tag(const std::string& user, const std::string& password) const {
    std::string data = storeKey(user) + '\0' + password;
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    HMAC(EVP_sha256(), tagKey_.data(), static_cast<int>(tagKey_.size()),
         reinterpret_cast<const unsigned char*>(data.data()), data.size(), out, &len);
    return std::string(reinterpret_cast<char*>(out), len);
}

std::string Users::hashPassword(const std::string& password, int iterations) {
    std::vector<unsigned char> salt(16);
    if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1)
        throw std::runtime_error("no random bytes for a salt");
    auto hash = derive(password, salt, iterations);
    return "pbkdf2-sha256$" + std::to_string(iterations) + "$" + toHex(salt.data(), salt.size()) +
           "$" + toHex(hash.data(), hash.size());
}

void Users::add(const std::string& user, const std::string& password) {
    // Tests add users often; a low count keeps them quick and is still a salted hash.
    addHashed(user, hashPassword(password, 1000));
}

bool Users::addHashed(const std::string& user, const std::string& hash) {
    Parsed p;
    if (user.empty() || !parseHash(hash, p))
        return false;
    std::lock_guard<std::mutex> g(lock_);
    users_[storeKey(user)] = hash;
    verified_.erase(storeKey(user));
    return true;
}

void Users::loadFile(const std::filesystem::path& file) {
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

bool Users::check(const std::string& user, const std::string& password) const {
    std::string hash;
    const std::string key = storeKey(user);
    const std::string t = tag(user, password);
    {
        std::lock_guard<std::mutex> g(lock_);
        auto it = users_.find(key);
        if (user.empty() || it == users_.end())
            return false;
        auto v = verified_.find(key);
        if (v != verified_.end() && v->second.size() == t.size() &&
            CRYPTO_memcmp(v->second.data(), t.data(), t.size()) == 0)
            return true;
        hash = it->second;
    }
    Parsed p;
    if (!parseHash(hash, p))
        return false;
    auto got = derive(password, p.salt, p.iterations);
    if (CRYPTO_memcmp(got.data(), p.hash.data(), got.size()) != 0)
        return false;
    std::lock_guard<std::mutex> g(lock_);
    // Only while the user still has the hash that was checked.
    if (auto it = users_.find(key); it != users_.end() && it->second == hash)
        verified_[key] = t;
    return true;
}

bool Users::empty() const {
    std::lock_guard<std::mutex> g(lock_);
    return users_.empty();
}

void Users::clear() {
    std::lock_guard<std::mutex> g(lock_);
    users_.clear();
    verified_.clear();
}

} // namespace hostd
