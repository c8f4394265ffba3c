// What the emulator answers to each request: the payload in, the reply payload out.
//
// No sockets here, so every request and its reply is tested directly. The handler reads
// the request word and its operands (words joined by single blanks, "N-U-L-L" standing
// for an empty user or password), checks the credentials where the request carries them,
// reads and writes the store, and builds the reply, whose first word is the return code:
//
//   hostd::RequestHandler handler(store, users, faults, options);
//   hostd::Reply r = handler.handle("ZYPGetFile OPERATOR secret OPER.KORALT.VIEWS");
//   // r.payload == "0 " + the file's text
//
// "Run KORALT" and "create collections" read the source with the program's own reader and
// answer with what they found; nothing received is ever executed.
#pragma once

#include "hostd/HostdFaults.h"
#include "hostd/HostdReply.h"
#include "hostd/HostdStore.h"
#include "hostd/HostdTarq.h"

#include <mutex>
#include <string>
#include <string_view>

namespace hostd {

class Users;

struct HandlerOptions {
    // The level the ping reports; below 1.05 the program warns of a back-level server.
    std::string level = "1.05";
    // Whether the ZYPFault control request is obeyed.
    bool controlRequests = false;
    // The concatenation character that the reader takes for broken values.
    std::string separator = "|";
    RequestLimits limits;
};

class RequestHandler {
public:
    RequestHandler(Store& store, Users& users, FaultTable& faults, HandlerOptions options);

    Reply handle(const std::string& payload);

    std::string level() const;
    void setLevel(const std::string& level);

private:
    Reply ping(std::string_view operands);
    Reply getFile(std::string_view word, std::string_view operands);
    Reply putFile(std::string_view word, std::string_view operands);
    Reply fault(std::string_view operands);

    Store& store_;
    Users& users_;
    FaultTable& faults_;
    TarqRequests tarq_;
    HandlerOptions options_;
    mutable std::mutex levelLock_;
};

// The request word: the payload up to its first blank.
std::string requestWord(std::string_view payload);

// Whether a file's text carries the header that the program writes above its source.
bool isProgramSource(std::string_view text);

// What reading the source found: statement count, and the keyword and name of each.
struct SourceSummary {
    struct Statement {
        std::string keyword;
        std::string name;
    };
    std::vector<Statement> statements;
};
SourceSummary summariseSource(std::string_view text, std::string_view separator);

} // namespace hostd
