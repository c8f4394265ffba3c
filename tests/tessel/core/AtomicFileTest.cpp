#include "tessel/core/TsAtomicFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/mount.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {
std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void writeAll(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary);
    out << text;
}

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/koralt-atomic-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override {
        if (mounted)
            ::umount2(dir.c_str(), MNT_DETACH);
        fs::remove_all(dir);
    }
    // The folder holds exactly these names: no new file was left behind.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (auto& e : fs::directory_iterator(dir))
            out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    bool mountTmpfs(const char* options) {
        mounted = ::mount("tmpfs", dir.c_str(), "tmpfs", 0, options) == 0;
        return mounted;
    }
    fs::path dir;
    bool mounted = false;
};

// Fails one chosen step the way the system would.
class FailingOps : public QKFileOps {
public:
    FailingOps(QKSaveResult::Step step, int error) : step_(step), error_(error) {}
    int createTemp(const std::string& d, const std::string& p, std::string& path) override {
        if (step_ == QKSaveResult::Create)
            return errno = error_, -1;
        return QKFileOps::createTemp(d, p, path);
    }
    bool write(int fd, const char* data, std::size_t size) override {
        if (step_ == QKSaveResult::Write) {
            // A disk that fills up part way: some bytes land, then the write fails.
            QKFileOps::write(fd, data, size / 2);
            return errno = error_, false;
        }
        return QKFileOps::write(fd, data, size);
    }
    bool sync(int fd) override {
        return step_ == QKSaveResult::Sync ? (errno = error_, false) : QKFileOps::sync(fd);
    }
    bool close(int fd) override {
        bool ok = QKFileOps::close(fd);
        return step_ == QKSaveResult::Close ? (errno = error_, false) : ok;
    }
    bool rename(const std::string& a, const std::string& b) override {
        return step_ == QKSaveResult::Rename ? (errno = error_, false) : QKFileOps::rename(a, b);
    }

private:
    QKSaveResult::Step step_;
    int error_;
};
} // namespace

TEST_F(AtomicFileTest, WritesNewFileAndReplacesOldOneKeepingItsMode) {
    fs::path target = dir / "net.QKS";
    auto r = writeFileAtomically(target.string(), "first\n");
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(readAll(target), "first\n");

    ::chmod(target.c_str(), 0640);
    r = writeFileAtomically(target.string(), "second\nlonger text\n");
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(readAll(target), "second\nlonger text\n");
    struct stat st {};
    ::stat(target.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(names(), std::vector<std::string>{"net.QKS"});
}

TEST_F(AtomicFileTest, EveryFailingStepLeavesTheOldFileAndNoLeftover) {
    struct Case {
        QKSaveResult::Step step;
        int error;
    };
    const Case cases[] = {
        {QKSaveResult::Create, EACCES}, {QKSaveResult::Write, ENOSPC}, {QKSaveResult::Sync, EIO},
        {QKSaveResult::Close, EDQUOT},  {QKSaveResult::Rename, EXDEV},
    };
    fs::path target = dir / "net.QKS";
    for (const auto& c : cases) {
        writeAll(target, "old contents\n");
        FailingOps ops(c.step, c.error);
        auto r = writeFileAtomically(target.string(), std::string(100000, 'x'), ops);
        EXPECT_FALSE(r.ok) << c.step;
        EXPECT_EQ(r.failedStep, c.step);
        EXPECT_EQ(r.error, c.error) << c.step;
        EXPECT_FALSE(r.reason().isEmpty());
        EXPECT_EQ(readAll(target), "old contents\n") << c.step;
        EXPECT_EQ(names(), std::vector<std::string>{"net.QKS"}) << c.step;
    }
}

TEST_F(AtomicFileTest, ParentThatIsAFileFailsWithoutTouchingIt) {
    fs::path notADir = dir / "plain";
    writeAll(notADir, "keep");
    auto r = writeFileAtomically((notADir / "net.QKS").string(), "text");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.failedStep, QKSaveResult::Create);
    EXPECT_EQ(r.error, ENOTDIR);
    EXPECT_EQ(readAll(notADir), "keep");
}

TEST_F(AtomicFileTest, FullDiskKeepsTheOldFile) {
    if (!mountTmpfs("size=16k"))
        GTEST_SKIP() << "cannot mount a small tmpfs here";
    fs::path target = dir / "net.QKS";
    writeAll(target, "old contents\n");
    auto r = writeFileAtomically(target.string(), std::string(256 * 1024, 'x'));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, ENOSPC);
    EXPECT_EQ(readAll(target), "old contents\n");
    EXPECT_EQ(names(), std::vector<std::string>{"net.QKS"});
}

TEST_F(AtomicFileTest, ReadOnlyFileSystemKeepsTheOldFile) {
    if (!mountTmpfs("size=64k"))
        GTEST_SKIP() << "cannot mount a tmpfs here";
    fs::path target = dir / "net.QKS";
    writeAll(target, "old contents\n");
    ASSERT_EQ(::mount("tmpfs", dir.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr), 0);
    auto r = writeFileAtomically(target.string(), "new");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, EROFS);
    EXPECT_EQ(readAll(target), "old contents\n");
}
