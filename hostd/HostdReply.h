// The answer to one request: the reply payload, whether the server stops once it is out,
// and how long the server holds it back (a failed logon is answered late). Shared by the
// file and the TARQ requests, with the limits that keep one request's work bounded.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace hostd {

struct Reply {
    std::string payload;
    bool stopServer = false;
    std::chrono::milliseconds delay{0};
    // The request changed the store: only this answer tells the client so, and no other
    // (such as "busy, try again") may stand in for it.
    bool stored = false;
};

// What one request may ask of the server; a request beyond them is refused in words.
struct RequestLimits {
    // A field value that a set-field request stores.
    std::size_t maxFieldBytes = 64 * 1024;
    // A search pattern or compared value of a locate or query.
    std::size_t maxPatternBytes = 1024;
    // Statements a put that runs its file or creates collections from it reads.
    std::size_t maxStatements = 100000;
};

} // namespace hostd
