// koralt-hostd's command line.
//
//   koralt-hostd --port 0 --data examples/hostd
//
// --port N            port on 127.0.0.1; 0 picks a free one ("port N" is printed)
// --store DIR         folder of the store (koralt-hostd.db); by default
//                     $XDG_DATA_HOME/koralt-hostd, else ~/.local/share/koralt-hostd
// --data DIR          seed folder: sources.txt, tarq.txt (loaded into a new store only),
//                     users.txt
// --users FILE        users file (see HostdAuth.h); replaces DIR/users.txt
// --level L           server level the ping reports (default 1.05)
// --max-request N     largest request payload in bytes
// --max-reply N       largest reply payload in bytes
// --read-timeout MS   time a client has to deliver its whole request
// --write-timeout MS  time a client has to take its whole reply
// --max-connections N connections served at once
// --max-connections-per-user N
//                     connections served at once for one local user (default: three
//                     quarters of --max-connections)
// --max-held-replies N reply bytes held at once for clients that have not taken them;
//                     beyond it a long reply is answered "busy"
// --max-statements N  statements a put that runs its file or creates collections reads
// --workers N         threads that carry out requests
// --allow-user NAME   serve this local user too (repeatable); by default only the user
//                     running koralt-hostd is served
// --hang-limit MS     how long the "hang" fault keeps a connection
// --enable-faults     obey --fault and the ZYPFault control request
// --fault WORD=SPEC   a fault for a request word or "*" (HostdFaults.h), repeatable
// --hash-password     read a password from standard input, print its users-file hash
//
// Faults make the server misbehave, so they are off unless asked for.
#pragma once

#include "hostd/HostdServer.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace hostd {

struct CommandLine {
    ServerOptions server;
    std::string dataDir;
    std::string storeDir;
    std::string usersFile;
    std::vector<std::string> allowedUsers;
    std::vector<std::pair<std::string, Fault>> faults;
    bool hashPassword = false;
    bool help = false;
};

// Parses the arguments after the program name; on a mistake, error says what and the
// result is empty.
std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& args,
                                            std::string& error);

extern const char* const kUsage;

// Where the store lives when --store is not given: the XDG data folder.
std::string defaultStoreDir();
inline constexpr const char* kStoreFileName = "koralt-hostd.db";

} // namespace hostd
