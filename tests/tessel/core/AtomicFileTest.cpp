/*
 * Checks how writeFileAtomically and createFileAtomically save a file: the new text either lands
 * whole, or the old file and the folder are left exactly as they were. Each test gets a fresh
 * folder under /tmp, and some tests mount a small tmpfs over that folder to get real ENOSPC or
 * EROFS errors. FailingOps is passed in as the QKFileOps and fails one chosen step with a chosen
 * errno. FolderRefusesOps also refuses to make the new file, which pushes the save onto its
 * in-place rewrite path. withPermissionsHeld lets the permission cases run even as root.
 */
#include "tessel/core/TsAtomicFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <linux/capability.h>
#include <sstream>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
// Reads in binary, so the bytes come back exactly as they are stored.
std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Opening without append truncates, so each case in a loop starts from exactly this text.
void writeAll(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary);
    out << text;
}

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the XXXXXX in tmpl itself, so afterwards tmpl holds the name of the
        // folder it made.
        char tmpl[] = "/tmp/koralt-atomic-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override {
        // Unmount first, so that remove_all deletes the folder itself and not only the tmpfs laid
        // over it; MNT_DETACH lets the unmount go ahead even while the mount is busy.
        if (mounted)
            ::umount2(dir.c_str(), MNT_DETACH);
        fs::remove_all(dir);
    }
    // The folder holds exactly these names: no new file was left behind.
    std::vector<std::string> names() const {
        // Sorted, so the comparison does not depend on the order the directory lists its entries.
        std::vector<std::string> out;
        for (auto& e : fs::directory_iterator(dir))
            out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    bool mountTmpfs(const char* options) {
        // Mounting needs privileges the test may lack; callers skip on false. The flag tells
        // TearDown to unmount.
        mounted = ::mount("tmpfs", dir.c_str(), "tmpfs", 0, options) == 0;
        return mounted;
    }
    // Fresh folders real and work, and the link work/net.QKS that names linkTo (null: real
    // by its absolute name), through a second link at via when given; answers what the
    // link holds. Nothing is written to real.
    fs::path makeLinkedFolders(const char* linkTo, const char* via) {
        // The names are set before the folders are rebuilt, so a loop can call this once for each
        // case.
        real = dir / "real" / "net.QKS";
        link = dir / "work" / "net.QKS";
        for (const char* folder : {"real", "work"}) {
            // Each call starts from empty folders, so links and files left by the last case cannot
            // change this one.
            fs::remove_all(dir / folder);
            fs::create_directory(dir / folder);
        }
        fs::path named = linkTo ? fs::path(linkTo) : real;
        // The middle link holds the full target, and the outer link holds only the middle link's
        // file name. For that name to resolve, via must lie in work: with via "work/middle.QKS"
        // the outer link holds "middle.QKS".
        if (via) {
            fs::create_symlink(named, dir / via);
            named = fs::path(via).filename();
        }
        fs::create_symlink(named, link);
        return named;
    }
    fs::path dir;
    fs::path real, link;
    bool mounted = false;
};

// Fails one chosen step the way the system would.
class FailingOps : public QKFileOps {
public:
    // Every override checks whether its step is the chosen one; any other step goes through to the
    // real operation.
    FailingOps(QKSaveResult::Step step, int error) : step_(step), error_(error) {}
    QKTempFile createTemp(const std::string& d, const std::string& p) override {
        if (step_ == QKSaveResult::Create)
            return errno = error_, QKTempFile();
        return QKFileOps::createTemp(d, p);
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
        // The real close always runs, so the descriptor is released even when the step is reported
        // as failed.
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

// A folder that takes no new file, with a chosen later step failing.
class FolderRefusesOps : public FailingOps {
public:
    using FailingOps::FailingOps;
    // Creating a file always fails with EACCES, whatever step was chosen. Together with
    // folderWritable answering false, this makes the save rewrite the file in place, and step_
    // then picks which in-place step fails.
    QKTempFile createTemp(const std::string&, const std::string&) override {
        return errno = EACCES, QKTempFile();
    }
    bool folderWritable(const std::string&) override { return false; }
};

// Runs fn on a thread that obeys permission bits even when the tests run as root: the
// capabilities that override them are dropped from that thread alone, as capabilities
// belong to a thread here. Answers false when the bits still do not hold.
bool withPermissionsHeld(const fs::path& readOnlyDir, const std::function<void()>& fn) {
    bool held = false;
    std::thread t([&] {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        // Capability version 3 uses two 32-bit words; cap / 32 picks the word and cap % 32 the bit
        // within it.
        __user_cap_data_struct data[2]{};
        if (::syscall(SYS_capget, &header, data) == 0) {
            // Only the effective set is cleared, and a failed capget leaves the thread's
            // capabilities as they were.
            for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
                data[cap / 32].effective &= ~(1u << (cap % 32));
            ::syscall(SYS_capset, &header, data);
        }
        // AT_EACCESS checks against the effective ids and capabilities. held is true only when
        // writing to the folder really is refused.
        held = ::faccessat(AT_FDCWD, readOnlyDir.c_str(), W_OK, AT_EACCESS) != 0;
        if (held)
            fn();
    });
    // Joining before the return makes sure held is read after the thread has written it, since the
    // lambda captures it by reference.
    t.join();
    return held;
}

ino_t inodeOf(const fs::path& p) {
    // The struct is zeroed first, so a path that stat cannot reach gives 0.
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st.st_ino;
}

mode_t modeOf(const fs::path& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    // 07777 keeps the permission bits plus setuid, setgid and sticky, and drops the file-type
    // bits.
    return st.st_mode & 07777;
}
} // namespace

TEST_F(AtomicFileTest, WritesNewFileAndReplacesOldOneKeepingItsMode) {
    fs::path target = dir / "net.QKS";
    auto r = writeFileAtomically(target.string(), "first\n");
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(readAll(target), "first\n");

    ::chmod(target.c_str(), 0640);
    // This save passes no mode, yet the 0640 set by chmod above must carry over to the new file.
    r = writeFileAtomically(target.string(), "second\nlonger text\n");
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(readAll(target), "second\nlonger text\n");
    struct stat st {};
    ::stat(target.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(names(), std::vector<std::string>{"net.QKS"});
}

// The cases run one after another in the same folder, and each one rewrites the old contents
// first.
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
        // 100000 bytes, so that the injected write failure leaves a large partial temp file behind
        // for the save to clean up.
        auto r = writeFileAtomically(target.string(), std::string(100000, 'x'), ops);
        EXPECT_FALSE(r.ok) << c.step;
        EXPECT_EQ(r.failedStep, c.step);
        EXPECT_EQ(r.error, c.error) << c.step;
        EXPECT_FALSE(r.reason().isEmpty());
        EXPECT_EQ(readAll(target), "old contents\n") << c.step;
        EXPECT_EQ(names(), std::vector<std::string>{"net.QKS"}) << c.step;
    }
}

// A regular file where a folder is expected makes the first step fail with ENOTDIR, and that file
// keeps its bytes.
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
    // A 16 KiB tmpfs cannot hold 256 KiB, so ENOSPC comes from the kernel and is not injected.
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
    // The remount happens after the old file is written, so only the save meets EROFS.
    ASSERT_EQ(::mount("tmpfs", dir.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr), 0);
    auto r = writeFileAtomically(target.string(), "new");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, EROFS);
    EXPECT_EQ(readAll(target), "old contents\n");
}

TEST_F(AtomicFileTest, AFolderThatTakesNoNewFileHasTheFileRewrittenInPlace) {
    struct Case {
        const char* what;
        bool folderWritable;
        bool fileThere;
        mode_t fileMode;
        int mode; // the caller's
        bool ok;
        bool inPlace;
        mode_t modeAfter;
    };
    // A mode of -1 means the caller gives none. In place is expected only when the folder refuses
    // new files but the file itself can be written; a caller's mode is then applied to the
    // rewritten file.
    const Case cases[] = {
        {"normal", true, true, 0640, -1, true, false, 0640},
        {"folder read-only, file writable", false, true, 0640, -1, true, true, 0640},
        {"in place, the caller's mode", false, true, 0644, 0600, true, true, 0600},
        {"neither writable", false, true, 0440, -1, false, false, 0440},
        {"folder read-only, no file", false, false, 0, -1, false, false, 0},
    };
    // The old text is longer than the new one, so the in-place rewrite must truncate; reading back
    // exactly "new\n" shows that no tail was left.
    const std::string old = "old contents, longer than the new\n";
    int n = 0;
    for (const Case& c : cases) {
        // Every case gets its own numbered subfolder, 0 to 4, so a chmod in one case cannot affect
        // the next.
        const fs::path folder = dir / std::to_string(n++);
        fs::create_directory(folder);
        const fs::path target = folder / "net.QKS";
        if (c.fileThere) {
            writeAll(target, old);
            ::chmod(target.c_str(), c.fileMode);
        }
        // Taken before the save; for "no file" this is 0. An in-place rewrite must keep the same
        // inode.
        const ino_t inode = inodeOf(target);
        QKSaveResult r;
        auto save = [&] {
            r = writeFileAtomically(target.string(), "new\n", QKFileOps::system(), c.mode);
        };
        if (c.folderWritable) {
            save();
        } else {
            ::chmod(folder.c_str(), 0555);
            bool held = withPermissionsHeld(folder, save);
            ::chmod(folder.c_str(), 0755);
            if (!held)
                GTEST_SKIP() << "permission bits are not enforced here, not even with the "
                                "overriding capabilities dropped";
        }
        EXPECT_EQ(r.ok, c.ok) << c.what;
        EXPECT_EQ(r.inPlace, c.inPlace) << c.what;
        if (!c.ok) {
            EXPECT_EQ(r.failedStep, QKSaveResult::Create) << c.what;
            EXPECT_EQ(r.error, EACCES) << c.what;
            EXPECT_FALSE(r.reason().isEmpty()) << c.what;
        }
        if (c.fileThere) {
            EXPECT_EQ(readAll(target), c.ok ? "new\n" : old) << c.what;
            EXPECT_EQ(modeOf(target), c.modeAfter) << c.what;
            if (c.inPlace) {
                EXPECT_EQ(inodeOf(target), inode) << c.what;
            }
        }
        // One entry if the file was there, none otherwise: no temp file and no newly created
        // target is left over.
        std::size_t entries = 0;
        for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder))
            ++entries;
        EXPECT_EQ(entries, c.fileThere ? 1u : 0u) << c.what << ": no leftover";
    }
}

// FolderRefusesOps forces the in-place path. A Write failure has by then written 50000 bytes over
// the old ones, and the test requires the old bytes to be back.
TEST_F(AtomicFileTest, AFailedRewriteInPlacePutsTheOldBytesBack) {
    struct Case {
        QKSaveResult::Step step;
        int error;
    };
    const Case cases[] = {{QKSaveResult::Write, ENOSPC}, {QKSaveResult::Sync, EIO}};
    const fs::path target = dir / "net.QKS";
    for (const auto& c : cases) {
        writeAll(target, "old contents\n");
        FolderRefusesOps ops(c.step, c.error);
        auto r = writeFileAtomically(target.string(), std::string(100000, 'x'), ops);
        EXPECT_FALSE(r.ok) << c.step;
        // A failed in-place attempt reports inPlace as false.
        EXPECT_FALSE(r.inPlace) << c.step;
        EXPECT_EQ(r.failedStep, c.step);
        EXPECT_EQ(r.error, c.error) << c.step;
        EXPECT_EQ(readAll(target), "old contents\n") << c.step;
        EXPECT_EQ(names(), std::vector<std::string>{"net.QKS"}) << c.step;
    }
}

TEST_F(AtomicFileTest, ACreatedFileNeverReplacesOneThatIsThere) {
    const fs::path target = dir / "Koralt.key";
    // With the umask at 0, the file's mode is exactly the 0600 asked for; the old umask is put
    // back straight after.
    const mode_t mask = ::umask(0);
    auto r = createFileAtomically(target.string(), "first", 0600);
    ::umask(mask);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(modeOf(target), 0600u);

    // The second create fails at the Link step with EEXIST. The name already taken is never
    // overwritten, and no temp file stays.
    r = createFileAtomically(target.string(), "second", 0600);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.failedStep, QKSaveResult::Link);
    EXPECT_EQ(r.error, EEXIST);
    EXPECT_EQ(readAll(target), "first");
    EXPECT_EQ(names(), std::vector<std::string>{"Koralt.key"});
}

TEST_F(AtomicFileTest, SavingThroughALinkWritesTheFileItNamesAndKeepsTheLink) {
    struct Case {
        const char* what;
        const char* linkTo; // as the link holds it
        const char* via;    // a second link in between, or null
    };
    // Covers an absolute link, a relative link into another folder, and a chain of two links; each
    // must end at real/net.QKS.
    const Case cases[] = {
        {"absolute link", nullptr, nullptr},
        {"relative link to another folder", "../real/net.QKS", nullptr},
        {"link to a link", "../real/net.QKS", "work/middle.QKS"},
    };
    for (const Case& c : cases) {
        const fs::path named = makeLinkedFolders(c.linkTo, c.via);
        writeAll(real, "old contents\n");
        ::chmod(real.c_str(), 0640);

        // The save goes through the link: the link must stay a symlink holding the same text, and
        // the real file gets the new text with its 0640 kept.
        auto r = writeFileAtomically(link.string(), "new text\n");
        ASSERT_TRUE(r.ok) << c.what << ": " << r.reason().str();
        ASSERT_TRUE(fs::is_symlink(link)) << c.what << ": the link was replaced";
        EXPECT_EQ(fs::read_symlink(link), named) << c.what;
        EXPECT_EQ(readAll(real), "new text\n") << c.what;
        EXPECT_EQ(modeOf(real), 0640u) << c.what;
        // The new file was made beside the file it replaced, and nothing was left behind.
        std::vector<std::string> realNames;
        for (const auto& e : fs::directory_iterator(dir / "real"))
            realNames.push_back(e.path().filename().string());
        EXPECT_EQ(realNames, std::vector<std::string>{"net.QKS"}) << c.what;
        std::size_t workEntries = 0;
        for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir / "work"))
            ++workEntries;
        // The only entries in work are the outer link and, when a middle link was made, that one
        // too.
        EXPECT_EQ(workEntries, c.via ? 2u : 1u) << c.what;
    }
}

// A link that names a file not there yet: the save makes that file and keeps the link, or,
// when it cannot be made there, fails, leaving the link and both folders as they were.
TEST_F(AtomicFileTest, SavingThroughADanglingLinkMakesTheFileItNamesOrFailsLosingNothing) {
    struct Case {
        const char* what;
        const char* linkTo; // as the link holds it; null: the absolute name of real/net.QKS
        const char* via;    // a second link in between, or null
        int error;          // 0: the save succeeds
    };
    // A missing folder for the named file gives ENOENT and a link naming itself gives ELOOP. Both
    // fail at Create, leaving real empty and gone uncreated.
    const Case cases[] = {
        {"absolute link", nullptr, nullptr, 0},
        {"relative link to another folder", "../real/net.QKS", nullptr, 0},
        {"link to a link", "../real/net.QKS", "work/middle.QKS", 0},
        {"folder of the named file missing", "../gone/net.QKS", nullptr, ENOENT},
        {"link to itself", "net.QKS", nullptr, ELOOP},
    };
    // Sorted, so two listings can be compared whatever order the directory gives.
    auto entries = [](const fs::path& folder) {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(folder))
            out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path named = makeLinkedFolders(c.linkTo, c.via);
        // A snapshot of work taken before the save; whether the save succeeds or fails, it must
        // add nothing beside the link.
        const std::vector<std::string> workBefore = entries(dir / "work");

        auto r = writeFileAtomically(link.string(), "new text\n");
        ASSERT_TRUE(fs::is_symlink(link)) << "the link was replaced";
        EXPECT_EQ(fs::read_symlink(link), named);
        EXPECT_EQ(entries(dir / "work"), workBefore);
        if (c.error == 0) {
            ASSERT_TRUE(r.ok) << r.reason().str();
            EXPECT_EQ(readAll(real), "new text\n");
            EXPECT_EQ(entries(dir / "real"), std::vector<std::string>{"net.QKS"});
        } else {
            EXPECT_FALSE(r.ok);
            EXPECT_EQ(r.failedStep, QKSaveResult::Create);
            EXPECT_EQ(r.error, c.error) << r.reason().str();
            EXPECT_FALSE(r.reason().isEmpty());
            EXPECT_TRUE(entries(dir / "real").empty());
            EXPECT_FALSE(fs::exists(dir / "gone"));
        }
    }
}
