#include "tessel/core/TsAtomicFile.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <sys/stat.h>
#include <unistd.h>

QKTempFile QKFileOps::createTemp(const std::string& dir, const std::string& prefix) {
    static std::atomic<unsigned> counter{0};
    std::random_device rd;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string path = dir + "/" + prefix + std::to_string(::getpid()) + "." +
                           std::to_string(counter++) + "." + std::to_string(rd() % 1000000);
        // 0666 so that the operator's umask decides, as for any file the program writes.
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
            return {fd, std::move(path)};
        if (errno != EEXIST)
            return {};
    }
    return {};
}

bool QKFileOps::write(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool QKFileOps::sync(int fd) {
    return ::fsync(fd) == 0;
}
bool QKFileOps::close(int fd) {
    return ::close(fd) == 0;
}
bool QKFileOps::rename(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str()) == 0;
}
bool QKFileOps::link(const std::string& from, const std::string& to) {
    return ::link(from.c_str(), to.c_str()) == 0;
}
int QKFileOps::openExisting(const std::string& path) {
    // Read too: the old bytes are kept to put back should the rewrite fail.
    return ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
}
bool QKFileOps::truncate(int fd, std::size_t size) {
    return ::ftruncate(fd, static_cast<off_t>(size)) == 0;
}
bool QKFileOps::folderWritable(const std::string& dir) {
    // The effective ids and capabilities: those the failed create ran with.
    return ::faccessat(AT_FDCWD, dir.c_str(), W_OK, AT_EACCESS) == 0;
}
void QKFileOps::remove(const std::string& path) {
    ::unlink(path.c_str());
}

QKFileOps& QKFileOps::system() {
    static QKFileOps ops;
    return ops;
}

TsString QKSaveResult::reason() const {
    if (ok)
        return TsString();
    char buf[256];
    // The GNU strerror_r returns its text, which need not be buf.
    const char* text = ::strerror_r(error, buf, sizeof buf);
    return TsString(text);
}

namespace {
QKSaveResult failed(QKSaveResult::Step step, int error) {
    QKSaveResult r;
    r.ok = false;
    r.failedStep = step;
    r.error = error ? error : EIO;
    return r;
}

std::optional<std::string> readWhole(int fd) {
    std::string out;
    char buf[65536];
    for (off_t at = 0;;) {
        ssize_t n = ::pread(fd, buf, sizeof buf, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            return out;
        out.append(buf, static_cast<std::size_t>(n));
        at += n;
    }
}

// Puts the old bytes back after a failed rewrite in place. They fit where they were, so
// this needs no new room on a disk that has just filled up.
void restore(int fd, const std::string& old) {
    for (std::size_t done = 0; done < old.size();) {
        ssize_t n = ::pwrite(fd, old.data() + done, old.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += static_cast<std::size_t>(n);
    }
    if (::ftruncate(fd, static_cast<off_t>(old.size())) == 0)
        ::fsync(fd);
}

// The folder and the name of a path.
std::pair<std::string, std::string> splitPath(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// Saving through a symbolic link writes the file it names and keeps the link, whether
// that file is there yet or not: the new file is renamed over the name at the end of the
// links, never over a link. Null (with errno) for links that go round in a circle or
// cannot be read.
std::optional<std::string> throughLinks(std::string path) {
    // As many links as the system itself follows in one name.
    for (int followed = 0; followed <= 40; ++followed) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        std::string named(PATH_MAX, '\0');
        const ssize_t n = ::readlink(path.c_str(), named.data(), named.size());
        if (n < 0)
            return std::nullopt;
        named.resize(static_cast<std::size_t>(n));
        if (named.empty() || named.front() != '/')
            named = splitPath(path).first + "/" + named;
        path = std::move(named);
    }
    errno = ELOOP;
    return std::nullopt;
}

QKSaveResult rewriteInPlace(const std::string& target, std::string_view data, QKFileOps& ops,
                            int mode, int folderError) {
    struct stat st {};
    if (::stat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return failed(QKSaveResult::Create, folderError);
    int fd = ops.openExisting(target);
    if (fd < 0)
        return failed(QKSaveResult::Create, folderError);
    std::optional<std::string> old = readWhole(fd);
    // A mode the caller chose (a private file) must hold before the text goes in.
    bool ready = old && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                 (mode < 0 || static_cast<int>(st.st_mode & 07777) == mode ||
                  ::fchmod(fd, static_cast<mode_t>(mode)) == 0);
    if (!ready) {
        int err = errno;
        ops.close(fd);
        return failed(QKSaveResult::Create, err);
    }
    auto abandon = [&](QKSaveResult::Step step) {
        int err = errno;
        restore(fd, *old);
        ops.close(fd);
        return failed(step, err);
    };
    if (!ops.write(fd, data.data(), data.size()))
        return abandon(QKSaveResult::Write);
    if (!ops.truncate(fd, data.size()))
        return abandon(QKSaveResult::Write);
    if (!ops.sync(fd))
        return abandon(QKSaveResult::Sync);
    if (!ops.close(fd))
        return failed(QKSaveResult::Close, errno);
    QKSaveResult r;
    r.inPlace = true;
    return r;
}

QKSaveResult writeFile(const TsString& path, std::string_view data, QKFileOps& ops, int mode,
                       bool replace) {
    std::optional<std::string> followed = throughLinks(path.str());
    if (!followed)
        return failed(QKSaveResult::Create, errno);
    const std::string& target = *followed;
    const auto [dir, base] = splitPath(target);
    struct stat st {};

    const QKTempFile created = ops.createTemp(dir, "." + base + ".");
    const int fd = created.fd;
    const std::string& temp = created.path;
    if (fd < 0) {
        int err = errno;
        // Only a folder that refuses new files for want of permission; the file itself
        // may still take new text.
        if (replace && (err == EACCES || err == EPERM) && !ops.folderWritable(dir))
            return rewriteInPlace(target, data, ops, mode, err);
        return failed(QKSaveResult::Create, err);
    }
    auto abandon = [&](QKSaveResult::Step step, bool closeIt) {
        int err = errno;
        if (closeIt)
            ops.close(fd);
        ops.remove(temp);
        return failed(step, err);
    };
    // A file that is replaced keeps its permissions, unless the caller chose them; a chosen
    // mode (a private file) must hold before the text goes in.
    if (mode >= 0) {
        if (::fchmod(fd, static_cast<mode_t>(mode)) != 0)
            return abandon(QKSaveResult::Create, true);
    } else if (::stat(target.c_str(), &st) == 0) {
        ::fchmod(fd, st.st_mode & 07777);
    }
    if (!ops.write(fd, data.data(), data.size()))
        return abandon(QKSaveResult::Write, true);
    if (!ops.sync(fd))
        return abandon(QKSaveResult::Sync, true);
    if (!ops.close(fd))
        return abandon(QKSaveResult::Close, false);
    if (replace ? !ops.rename(temp, target) : !ops.link(temp, target))
        return abandon(replace ? QKSaveResult::Rename : QKSaveResult::Link, false);
    if (!replace)
        ops.remove(temp);

    // Make the new name durable; a failure here leaves the new file in place anyway.
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return QKSaveResult();
}
} // namespace

QKSaveResult writeFileAtomically(const TsString& path, std::string_view data, QKFileOps& ops,
                                 int mode) {
    return writeFile(path, data, ops, mode, true);
}

QKSaveResult createFileAtomically(const TsString& path, std::string_view data, int mode,
                                  QKFileOps& ops) {
    return writeFile(path, data, ops, mode, false);
}
