// Writing a whole file so that a failure never costs the operator the file that was there.
//
// The text goes to a new file beside the target (same folder, so the final rename stays on
// one file system), is flushed to the disk, and only then renamed over the target. When any
// step fails (no permission, disk full, a folder that is not one) the new file is removed,
// the target is exactly as it was, and the result says which step failed and why, so the
// caller can tell the operator and keep its own "changed" mark.
//
//   QKSaveResult r = writeFileAtomically("/home/op/net.QKS", text);
//   if (!r.ok) showError(r.message());
//
// A folder that takes no new file (no write permission on it) while the file itself may
// be written is met as editors meet it: the file is rewritten in place. That keeps the
// file's owner and mode, but a failure part way could leave it half written, so the old
// bytes are read first and put back when the rewrite fails. Only when this fails too does
// the save fail, with the folder's error.
//
// A save through a symbolic link writes the file the link names and keeps the link, also
// when that file is not there yet; a link whose folder is missing fails at Create.
//
// The file operations go through QKFileOps so that tests can make a chosen step fail the
// way a full disk does, without needing one.
#pragma once

#include "tessel/core/TsString.h"

#include <string>
#include <string_view>

// The file operations the save needs; every one answers false (or -1) and sets errno on
// failure, like the POSIX calls they stand for.
// A new temporary file: its descriptor and path, or -1 (errno says why) and no path.
struct QKTempFile {
    int fd = -1;
    std::string path;
};

class QKFileOps {
public:
    virtual ~QKFileOps() = default;
    // Creates a new, empty file in dir whose name starts with prefix.
    virtual QKTempFile createTemp(const std::string& dir, const std::string& prefix);
    virtual bool write(int fd, const char* data, std::size_t size);
    virtual bool sync(int fd);
    virtual bool close(int fd);
    virtual bool rename(const std::string& from, const std::string& to);
    // Gives the file at from a second name; fails with EEXIST when to is taken.
    virtual bool link(const std::string& from, const std::string& to);
    // Opens an existing file for rewriting in place; returns its descriptor or -1.
    virtual int openExisting(const std::string& path);
    virtual bool truncate(int fd, std::size_t size);
    // Whether this program may add files to the folder, as the system sees it.
    virtual bool folderWritable(const std::string& dir);
    virtual void remove(const std::string& path);

    // The real file system.
    static QKFileOps& system();
};

struct QKSaveResult {
    enum Step { None, Create, Write, Sync, Close, Rename, Link };
    bool ok = true;
    Step failedStep = None;
    int error = 0;        // errno of the failed step
    bool inPlace = false; // the folder took no new file: the file was rewritten in place

    // A one-line reason for the operator: the system's text for the error.
    TsString reason() const;
};

// mode: the permissions of the written file; -1 keeps those of the file it replaces (a
// new file gets the operator's umask).
QKSaveResult writeFileAtomically(const TsString& path, std::string_view data,
                                 QKFileOps& ops = QKFileOps::system(), int mode = -1);

// The same for a file that must not replace one already there: when two programs create
// it at the same moment, the first one's file stays and the other fails at Link with
// EEXIST, so it can read what the first one wrote.
QKSaveResult createFileAtomically(const TsString& path, std::string_view data, int mode,
                                  QKFileOps& ops = QKFileOps::system());
