// koralt-hostd's TCP server, usable in-process by tests and benchmarks.
//
// The server listens on 127.0.0.1, reads one framed request per connection (exactly the
// announced length), answers with one reply frame and closes the connection. One thread
// runs an event loop (epoll) that accepts, reads and writes for every connection, so idle
// or slow clients cost memory only; a few worker threads carry out the requests. A ping
// is answered on the loop itself, in as few system calls as its peer check allows. Each connection has a deadline for its whole request and another for its
// whole reply; requests being read share a memory budget, and so do replies waiting for
// their clients; a connection beyond the connection limit, or beyond its user's share of
// it, is told that the server is busy. Only connections from the user that
// runs the server (and the users named in the options) are served: most requests carry
// no credentials. A fault set for a request word changes how that request is answered
// (HostdFaults.h).
//
//   hostd::Server server;                      // port 0: the system picks a free one
//   server.loadData(KORALT_SOURCE_DIR "/examples/hostd");
//   server.users().add("TESTER", "secret");
//   server.start();
//   int port = server.port();
//   server.faults().set("ZYPPing", *hostd::Fault::parse("empty"));
//   ...                                        // talk to 127.0.0.1:port
//   server.stop();                             // also done by the destructor
//
// A ZYPQuit request stops the server as well: waitForStop() returns once it has been
// asked to stop, from any side.
#pragma once

#include "hostd/HostdAuth.h"
#include "hostd/HostdFaults.h"
#include "hostd/HostdRequests.h"
#include "hostd/HostdStore.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <sys/types.h>
#include <vector>

namespace hostd {

struct ServerOptions {
    int port = 0; // 0: pick a free port
    // The store's database file; empty keeps the store in memory (tests).
    std::filesystem::path storeFile;
    // The largest request payload accepted; larger ones are refused before reading them.
    std::size_t maxRequestBytes = 16u * 1024 * 1024;
    // Request bytes held at once, over all connections, counted as they arrive (not as a
    // header announces them); a connection whose next bytes do not fit waits until others
    // are done.
    std::size_t maxBufferedBytes = 64u * 1024 * 1024;
    // The largest reply payload sent; a larger one is answered with a failure instead.
    std::size_t maxReplyBytes = 64u * 1024 * 1024;
    // Reply bytes held for clients that have not taken them yet, over all connections; a
    // reply that does not fit is answered "busy" instead (short replies always go out, and so
    // does the answer to a request that changed the store).
    std::size_t maxHeldReplyBytes = 128u * 1024 * 1024;
    // Milliseconds a client has to deliver its whole request, and to take its whole reply.
    int readTimeoutMs = 30000;
    int writeTimeoutMs = 30000;
    // Connections served at once; more are answered "busy" at once.
    int maxConnections = 4096;
    // Connections served at once for one local user, so that one user cannot take every
    // place; 0: three quarters of maxConnections.
    int maxConnectionsPerUser = 0;
    // Milliseconds after which a hanging connection (fault "hang") is closed after all.
    int hangLimitMs = 120000;
    // Threads that carry out requests that need no key derivation, and threads that carry
    // out those that do (logons not answered from memory): a crowd of logons then waits
    // apart and never holds up a ping. There are never so many of the latter that they
    // take every core the server may run on: one is left for the loop and the former.
    int workers = 4;
    int derivationWorkers = 2;
    // Requests of one peer (the user at the other end) that wait for a key derivation at
    // once; more are answered busy, after derivationBusyDelayMs: a client that floods the
    // server with logons then waits as well, instead of crowding the queue of new
    // connections that everyone else's requests come in by. The peers with some waiting
    // take turns.
    int derivationsPerPeer = 16;
    int derivationBusyDelayMs = 1000;
    // Users served besides the one running the server.
    std::vector<uid_t> servedUsers;
    ThrottleOptions throttle;
    HandlerOptions handler;
    // Stands in for the request handler when set: tests of what the server does with a
    // request whose work fails.
    std::function<Reply(const std::string& payload)> handle;
};

class Server {
public:
    explicit Server(ServerOptions options = {});
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Reads dir/users.txt when it exists, and seeds the store from dir (sources.txt,
    // tarq.txt) when no server has used the store yet. Throws StoreError or
    // std::runtime_error with the file and line at fault.
    void loadData(const std::filesystem::path& dir);

    Store& store() { return *store_; }
    Users& users() { return users_; }
    FaultTable& faults() { return faults_; }
    RequestHandler& handler() { return *handler_; }

    // Binds and listens on 127.0.0.1 and starts serving. Throws std::runtime_error.
    void start();
    // The port listened on; valid after start.
    int port() const { return port_; }

    // Asks the server to stop; safe from any thread, also from a worker.
    void requestStop();
    // Waits until a stop was asked for; true when it was within the time-out.
    bool waitForStop(std::chrono::milliseconds timeout);
    void waitForStop();
    // Stops and waits for every thread of the server. Not from a worker.
    void stop();

    // Connections accepted so far, busy and refused ones included.
    std::size_t connectionsAccepted() const { return accepted_; }
    // Connections open now, being served or being closed.
    std::size_t connectionsOpen() const { return open_; }
    // Request bytes held now, and reply bytes waiting for their clients.
    std::size_t requestBytesHeld() const { return requestBytes_; }
    std::size_t replyBytesHeld() const { return replyBytes_; }
    // Requests answered busy because their peer had every place for logons taken.
    std::size_t logonsRefused() const { return logonsRefused_; }

    struct Loop;

private:
    ServerOptions options_;
    std::unique_ptr<Store> store_;
    Users users_;
    FaultTable faults_;
    std::unique_ptr<RequestHandler> handler_;
    std::unique_ptr<Loop> loop_;

    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::mutex stopLock_;
    std::condition_variable stopCv_;
    std::atomic<std::size_t> accepted_{0};
    std::atomic<std::size_t> open_{0};
    std::atomic<std::size_t> requestBytes_{0};
    std::atomic<std::size_t> replyBytes_{0};
    std::atomic<std::size_t> logonsRefused_{0};
};

} // namespace hostd
