// QKHostSession: what this run knows about the host it talks to, one object for the run.
//
// main() makes it and hands it to the main window, whose site gives it to the host
// requests: the program's version and the language version of the card definitions
// (both sent with source to the host), the server level the host last reported (-1
// until one did), and whether this machine's sockets work at all. The host's name, port
// and the TARQView user are settings the profile keeps, not part of the session.
//
//   QKHostSession session;                   // server level -1 until the host reports
//   session.setLanguageVersion("3.2 Lattice");  // the card-definitions loader
//   if (session.socketsAvailable()) ...
//
// Threads: jobs read and write it while the GUI thread does, so every part is read and
// written under the object's lock.
#pragma once

#include "tessel/core/TsString.h"

#include <mutex>

class QKHostSession {
public:
    QKHostSession() = default;
    QKHostSession(const QKHostSession&) = delete;
    QKHostSession& operator=(const QKHostSession&) = delete;

    TsString programVersion() const;
    void setProgramVersion(const TsString& version);
    TsString languageVersion() const;
    void setLanguageVersion(const TsString& version);
    float serverLevel() const;
    void setServerLevel(float level);
    bool socketsAvailable() const;
    void setSocketsAvailable(bool available);

private:
    mutable std::mutex mutex_;
    TsString programVersion_;
    TsString languageVersion_;
    float serverLevel_ = -1.0f;
    bool socketsAvailable_ = false;
};
