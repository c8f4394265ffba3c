/*
 * Turns a password into a stored form and back. protect tries the keyring first and otherwise
 * encrypts under a per-user key file, which is created with random bytes only when protecting.
 * unprotect picks its path by the stored text's prefix. A blob is the nonce, then the ciphertext,
 * then the tag, in base64 after the prefix. A blob that cannot be opened gives empty text, not an
 * error.
 */
#include "gui/QKPasswordStore.h"

#include "tessel/core/TsAtomicFile.h"
#include "tessel/core/TsException.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#ifdef KORALT_HAVE_LIBSECRET
#include <libsecret/secret.h>
#endif

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The whole stored value when the password lives in the keyring; it is compared for equality, not
// as a prefix.
const char kKeyringForm[] = "{KRLT-KEYRING1}";
const char kCipherForm[] = "{KRLT-GCM1}";
constexpr std::size_t kKeyBytes = 32;
// The 12-byte nonce is set below as GCM's IV length; with the 16-byte tag, a blob is 28 bytes plus
// the password's length.
constexpr std::size_t kNonceBytes = 12;
constexpr std::size_t kTagBytes = 16;
// Binds a ciphertext to its use, so a blob copied from elsewhere does not decrypt here.
const unsigned char kAad[] = "Koralt ZXPass";

using Bytes = std::vector<unsigned char>;

// Clears secret bytes before their memory goes back to the heap.
struct Wiped : Bytes {
    using Bytes::Bytes;
    ~Wiped() { OPENSSL_cleanse(data(), size()); }
};

const char kB64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Encodes three bytes into four characters and pads a short last group with '='. For example, 5
// bytes give one full group and one group of two bytes, which makes 8 characters ending in one
// '='.
std::string base64(const Bytes& in) {
    std::string out;
    for (std::size_t i = 0; i < in.size(); i += 3) {
        unsigned v = in[i] << 16;
        if (i + 1 < in.size())
            v |= in[i + 1] << 8;
        if (i + 2 < in.size())
            v |= in[i + 2];
        out += kB64[(v >> 18) & 63];
        out += kB64[(v >> 12) & 63];
        out += i + 1 < in.size() ? kB64[(v >> 6) & 63] : '=';
        out += i + 2 < in.size() ? kB64[v & 63] : '=';
    }
    return out;
}

// Accepts only lengths that are a multiple of four. '=' is allowed only in the last two places of
// the last group, and no other character may follow it. One '=' yields two bytes from that group
// and two yield one; any other character, NUL included, rejects the text.
std::optional<Bytes> unbase64(std::string_view in) {
    if (in.size() % 4 != 0)
        return std::nullopt;
    Bytes out;
    for (std::size_t i = 0; i < in.size(); i += 4) {
        unsigned v = 0;
        int pad = 0;
        for (std::size_t j = 0; j < 4; ++j) {
            char c = in[i + j];
            // strchr would match the table's terminator for a NUL, so a NUL is kept out here.
            const char* p = c ? std::strchr(kB64, c) : nullptr;
            if (c == '=' && i + 4 == in.size() && j >= 2) {
                ++pad;
                v <<= 6;
            } else if (p && pad == 0) {
                v = (v << 6) | static_cast<unsigned>(p - kB64);
            } else {
                return std::nullopt;
            }
        }
        out.push_back(static_cast<unsigned char>(v >> 16));
        if (pad < 2)
            out.push_back(static_cast<unsigned char>(v >> 8));
        if (pad < 1)
            out.push_back(static_cast<unsigned char>(v));
    }
    return out;
}

[[noreturn]] void fail(const std::string& what) {
    throw TsAccessError(TsString(what));
}

// Reads the key; nullopt when there is none. A key that others could read is made
// private again; one that belongs to someone else is not trusted.
std::optional<Wiped> readKey(const std::string& path) {
    // With O_NOFOLLOW a symbolic link fails to open and throws below; only a missing file counts
    // as having no key.
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return std::nullopt;
        fail("Cannot open the key file " + path + ": " + std::strerror(errno));
    }
    struct stat st {};
    // The key must be a regular file owned by the real user ID and exactly 32 bytes long; anything
    // else throws instead of being replaced.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid() ||
        st.st_size != static_cast<off_t>(kKeyBytes)) {
        ::close(fd);
        fail("The key file " + path + " is not a key of this user");
    }
    // Any group or other permission bit triggers this; for example, mode 0644 becomes 0600 before
    // the bytes are read.
    if ((st.st_mode & 077) != 0)
        ::fchmod(fd, 0600);
    Wiped key(kKeyBytes);
    ssize_t n = ::read(fd, key.data(), key.size());
    ::close(fd);
    if (n != static_cast<ssize_t>(kKeyBytes))
        fail("Cannot read the key file " + path);
    return key;
}

// Creates the key when there is none. A second program starting at the same moment never
// reads half a key: whoever creates the file first wins and the other reads that key.
Wiped readOrCreateKey(const std::string& path) {
    if (auto key = readKey(path))
        return std::move(*key);
    std::error_code ec;
    std::filesystem::path dir = std::filesystem::path(path).parent_path();
    // The folder gets owner-only rights only when it is missing; errors here go to ec and throw
    // nothing.
    if (!dir.empty() && !std::filesystem::exists(dir, ec)) {
        std::filesystem::create_directories(dir, ec);
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all, ec);
    }
    Wiped key(kKeyBytes);
    if (RAND_bytes(key.data(), static_cast<int>(key.size())) != 1)
        fail("No random bytes for a new key");
    QKSaveResult r = createFileAtomically(
        TsString(path), std::string_view(reinterpret_cast<const char*>(key.data()), key.size()),
        0600);
    if (r.ok)
        return key;
    int err = r.error;
    // A Link step that fails with EEXIST means another process created the file first, so its key
    // is read and used. If that file cannot be read either, the EEXIST error is thrown.
    if (r.failedStep == QKSaveResult::Link && err == EEXIST)
        if (auto other = readKey(path))
            return std::move(*other);
    fail("Cannot create the key file " + path + ": " + std::strerror(err));
}

struct CipherCtx {
    CipherCtx() : ctx(EVP_CIPHER_CTX_new()) {
        if (!ctx)
            fail("No cipher context");
    }
    ~CipherCtx() { EVP_CIPHER_CTX_free(ctx); }
    EVP_CIPHER_CTX* ctx;
};

std::string encrypt(const Wiped& key, const TsString& password) {
    // The blob is laid out as the nonce, then ciphertext of the password's length (GCM does not
    // pad), then the tag. For example, an 8-byte password gives 36 bytes, which is 48 base64
    // characters.
    Bytes blob(kNonceBytes + password.length() + kTagBytes);
    if (RAND_bytes(blob.data(), kNonceBytes) != 1)
        fail("No random bytes for a nonce");
    CipherCtx c;
    int len = 0;
    unsigned char* out = blob.data() + kNonceBytes;
    // The cipher is chosen first without a key, so the IV length can be set before the key and the
    // nonce (the blob's first bytes) go in. The AAD update has no output and only feeds the
    // authentication.
    bool ok =
        EVP_EncryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
        EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_IVLEN, kNonceBytes, nullptr) == 1 &&
        EVP_EncryptInit_ex(c.ctx, nullptr, nullptr, key.data(), blob.data()) == 1 &&
        EVP_EncryptUpdate(c.ctx, nullptr, &len, kAad, sizeof kAad - 1) == 1 &&
        EVP_EncryptUpdate(c.ctx, out, &len, reinterpret_cast<const unsigned char*>(password.data()),
                          static_cast<int>(password.length())) == 1 &&
        EVP_EncryptFinal_ex(c.ctx, out + len, &len) == 1 &&
        EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_GET_TAG, kTagBytes, out + password.length()) == 1;
    if (!ok)
        fail("Cannot encrypt the password");
    return kCipherForm + base64(blob);
}

// The password, or the empty text when the blob does not open with this key.
TsString decrypt(const Wiped& key, std::string_view encoded) {
    const std::optional<Bytes> decoded = unbase64(encoded);
    // Bad base64, or fewer than 28 bytes, cannot hold a nonce and a tag.
    if (!decoded || decoded->size() < kNonceBytes + kTagBytes)
        return TsString();
    const Bytes& blob = *decoded;
    std::size_t textBytes = blob.size() - kNonceBytes - kTagBytes;
    Wiped plain(textBytes + 1);
    CipherCtx c;
    int len = 0, total = 0;
    const unsigned char* in = blob.data() + kNonceBytes;
    bool ok = EVP_DecryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
              EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_IVLEN, kNonceBytes, nullptr) == 1 &&
              EVP_DecryptInit_ex(c.ctx, nullptr, nullptr, key.data(), blob.data()) == 1 &&
              EVP_DecryptUpdate(c.ctx, nullptr, &len, kAad, sizeof kAad - 1) == 1 &&
              EVP_DecryptUpdate(c.ctx, plain.data(), &len, in, static_cast<int>(textBytes)) == 1;
    total = len;
    // The expected tag must be set before DecryptFinal, which fails when the tag does not match
    // (another key, altered bytes or other AAD), and then the result is empty text.
    ok = ok &&
         EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_TAG, kTagBytes,
                             const_cast<unsigned char*>(in + textBytes)) == 1 &&
         EVP_DecryptFinal_ex(c.ctx, plain.data() + total, &len) == 1;
    if (!ok)
        return TsString();
    return TsString(reinterpret_cast<const char*>(plain.data()), total + len);
}

// An absolute, normalised path makes the keyring entry and the key file's folder the same for
// every spelling of the path; on error the path is kept as given.
std::string absolutePath(const TsString& path) {
    std::error_code ec;
    auto abs = std::filesystem::absolute(path.str(), ec);
    return ec ? path.str() : abs.lexically_normal().string();
}

#ifdef KORALT_HAVE_LIBSECRET
const SecretSchema* schema() {
    static const SecretSchema s = {
        "org.koralt.TarqViewPassword",
        SECRET_SCHEMA_NONE,
        {{"profile", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr};
    return &s;
}

class SecretServiceKeyring : public QKKeyring {
public:
    // Files the password in the default collection under the profile attribute. The error is
    // freed, and only the returned flag tells protect whether to fall back to the key file.
    bool store(const TsString& profilePath, const TsString& password) override {
        GError* error = nullptr;
        gboolean stored = secret_password_store_sync(
            schema(), SECRET_COLLECTION_DEFAULT, "Visual KORALT TARQView password",
            password.c_str(), nullptr, &error, "profile", profilePath.c_str(), nullptr);
        if (error)
            g_error_free(error);
        return stored;
    }

    std::optional<TsString> lookup(const TsString& profilePath) override {
        GError* error = nullptr;
        // Null when nothing is filed for the profile or the lookup failed; the secret is copied
        // before it is freed.
        gchar* secret = secret_password_lookup_sync(schema(), nullptr, &error, "profile",
                                                    profilePath.c_str(), nullptr);
        if (error)
            g_error_free(error);
        if (!secret)
            return std::nullopt;
        TsString password(secret);
        secret_password_free(secret);
        return password;
    }
};
#endif

} // namespace

QKPasswordStore::QKPasswordStore(const TsString& profilePath, QKKeyring* keyring)
    : profilePath_(absolutePath(profilePath)), keyring_(keyring) {}

// For example, a/b/Koralt.INI gives a/b/Koralt.key, while a bare file name gives Koralt.key in the
// working directory.
TsString QKPasswordStore::keyFilePath(const TsString& profilePath) {
    std::filesystem::path p(profilePath.str());
    return TsString((p.parent_path() / "Koralt.key").string());
}

bool sessionBusReachable(const char* busAddress, const char* runtimeDir) {
    // A non-empty address settles it; otherwise the bus socket must exist in the runtime folder,
    // and a filesystem error counts as absent.
    if (busAddress && *busAddress)
        return true;
    std::error_code ec;
    return runtimeDir && *runtimeDir &&
           std::filesystem::exists(std::filesystem::path(runtimeDir) / "bus", ec);
}

std::unique_ptr<QKKeyring> desktopKeyring() {
#ifdef KORALT_HAVE_LIBSECRET
    if (sessionBusReachable(std::getenv("DBUS_SESSION_BUS_ADDRESS"),
                            std::getenv("XDG_RUNTIME_DIR")))
        return std::make_unique<SecretServiceKeyring>();
#endif
    return nullptr;
}

TsString QKPasswordStore::protect(const TsString& password) {
    // On keyring success only the marker is stored; on failure, or with no keyring, the key file
    // is used, and errors there throw out of protect.
    if (keyring_ && keyring_->store(profilePath_, password))
        return TsString(kKeyringForm);
    Wiped key = readOrCreateKey(keyFilePath(profilePath_).str());
    return TsString(encrypt(key, password));
}

std::optional<TsString> QKPasswordStore::unprotect(const TsString& stored) {
    if (stored == kKeyringForm) {
        // With no keyring or no entry the result is empty text, not nullopt, so the marker is
        // never read as another form.
        std::optional<TsString> filed = keyring_ ? keyring_->lookup(profilePath_) : std::nullopt;
        return filed.value_or(TsString());
    }
    if (!stored.startsWith(kCipherForm))
        return std::nullopt;
    try {
        auto key = readKey(keyFilePath(profilePath_).str());
        // A missing key file cannot open any blob, and the file is never created here.
        if (!key)
            return TsString();
        return decrypt(*key, stored.view().substr(sizeof kCipherForm - 1));
    } catch (const TsException&) {
        return TsString();
    }
}
