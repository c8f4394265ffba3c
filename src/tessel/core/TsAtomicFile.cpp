#include "tessel/core/TsAtomicFile.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

int QKFileOps::createTemp(const std::string& dir, const std::string& prefix, std::string& path) {
    static std::atomic<unsigned> counter{0};
    std::random_device rd;
    for (int attempt = 0; attempt < 100; ++attempt) {
        path = dir + "/" + prefix + std::to_string(::getpid()) + "." + std::to_string(counter++) +
               "." + std::to_string(rd() % 1000000);
        // 0666 so that the operator's umask decides, as for any file the program writes.
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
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
} // namespace

QKSaveResult writeFileAtomically(const TsString& path, std::string_view data, QKFileOps& ops,
                                 int mode) {
    std::string target = path.str();
    // Saving through a symbolic link writes the file it names, as writing in place would.
    struct stat st {};
    if (::lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char* real = ::realpath(target.c_str(), nullptr)) {
            target = real;
            std::free(real);
        }
    }
    std::string dir = ".";
    std::string base = target;
    if (auto slash = target.rfind('/'); slash != std::string::npos) {
        dir = slash == 0 ? "/" : target.substr(0, slash);
        base = target.substr(slash + 1);
    }

    std::string temp;
    int fd = ops.createTemp(dir, "." + base + ".", temp);
    if (fd < 0)
        return failed(QKSaveResult::Create, errno);
    // A file that is replaced keeps its permissions, unless the caller chose them.
    if (mode >= 0)
        ::fchmod(fd, static_cast<mode_t>(mode));
    else if (::stat(target.c_str(), &st) == 0)
        ::fchmod(fd, st.st_mode & 07777);

    auto abandon = [&](QKSaveResult::Step step, bool closeIt) {
        int err = errno;
        if (closeIt)
            ops.close(fd);
        ops.remove(temp);
        return failed(step, err);
    };
    if (!ops.write(fd, data.data(), data.size()))
        return abandon(QKSaveResult::Write, true);
    if (!ops.sync(fd))
        return abandon(QKSaveResult::Sync, true);
    if (!ops.close(fd))
        return abandon(QKSaveResult::Close, false);
    if (!ops.rename(temp, target))
        return abandon(QKSaveResult::Rename, false);

    // Make the rename itself durable; a failure here leaves the new file in place anyway.
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return QKSaveResult();
}
