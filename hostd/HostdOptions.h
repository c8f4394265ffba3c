// koralt-hostd's command line.
//
//   koralt-hostd --port 0 --data examples/hostd
//
// --port N            port on 127.0.0.1; 0 picks a free one ("port N" is printed)
// --data DIR          seed folder: sources.txt, tarq.txt, users.txt
// --users FILE        users file (see HostdAuth.h); replaces DIR/users.txt
// --level L           server level the ping reports (default 1.05)
// --max-request N     largest request payload in bytes
// --read-timeout MS   time a client has to deliver its request
// --max-connections N connections served at once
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
    std::string usersFile;
    std::vector<std::pair<std::string, Fault>> faults;
    bool hashPassword = false;
    bool help = false;
};

// Parses the arguments after the program name; on a mistake, error says what and the
// result is empty.
std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& args,
                                            std::string& error);

extern const char* const kUsage;

} // namespace hostd
