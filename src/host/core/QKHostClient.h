// The TCP client of the host request protocol: one connection per request.
//
// hostExchange connects to the host server, sends one framed request, reads until the
// server closes the connection and hands back the reply's payload. Nothing above this
// module sees a socket. Every transport failure comes back inside the reply as "8 "
// followed by a message from the string table, so callers that read the reply's first
// word as its return code read 8 and can show the rest:
//
//   sHostReply r = hostExchange("127.0.0.1", 3270, "ZYPPing bob secret");
//   // r.rc 0: a reply was read; 8: failure before connecting or while receiving;
//   // -1: connect or send failed. r.text is never left unset.
//
// Exchanges keep all their state on the stack, so any number may run at once on
// different threads. Connect and receive are bounded by time-outs, and the reply by a
// size cap, so that a silent or hostile server ends in a clear failure instead of a job
// that never returns or a program that runs out of memory (hostClientSettings).
#pragma once

#include "tessel/core/TsString.h"

#include <cstddef>
#include <vector>

namespace QKHost {

struct sHostClientSettings {
    // Milliseconds a connect may take before it counts as failed.
    int connectTimeoutMs = 30000;
    // Milliseconds the server may stay silent, between two receives, before the
    // exchange is abandoned. Generous: a host may take minutes to run a large job.
    int receiveTimeoutMs = 600000;
    // The largest reply that is read; a longer one (or one announcing more) fails.
    unsigned long long maxReplyBytes = 256ull * 1024 * 1024;
};

// The settings every new exchange takes; safe to call from any thread.
sHostClientSettings hostClientSettings();
void setHostClientSettings(const sHostClientSettings& settings);

// Largest piece written by one send; a request frame goes out in pieces of this size.
inline constexpr std::size_t sendPieceSize = 65000;
// The piece lengths a frame of the given length is sent in.
std::vector<std::size_t> sendPieces(std::size_t frameLength);

// Bytes asked for by one receive.
inline constexpr int receiveSize = 16384;

// What one request brought back: the return code of the exchange (or, where a caller
// says so, of the request) and the reply's text, which holds the failure message when
// the exchange failed.
struct sHostReply {
    int rc = 0;
    TsString text;
};

// One whole exchange with the host server at host (a name or a dotted IPv4 address)
// and port. The text is the payload, the whole text of a reply that had no frame
// header, or "8 " followed by a failure message. A reply is text: each receive is kept
// up to its first zero byte, so a framed reply with one in it is reported as truncated.
sHostReply hostExchange(const TsString& host, int port, const TsString& request);

} // namespace QKHost
