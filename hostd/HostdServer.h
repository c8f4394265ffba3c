// koralt-hostd's TCP server, usable in-process by tests and benchmarks.
//
// The server listens on 127.0.0.1, reads one framed request per connection (exactly the
// announced length, within a size cap and a time limit), answers with one reply frame and
// closes the connection. Each connection is served by a thread of its own, up to a bounded
// number at once; a connection beyond that is told that the server is busy. A fault set
// for a request word changes how that request is answered (HostdFaults.h).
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
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace hostd {

struct ServerOptions {
    int port = 0; // 0: pick a free port
    // The largest request payload accepted; larger ones are refused before reading them.
    std::size_t maxRequestBytes = 16u * 1024 * 1024;
    // Milliseconds a client has to deliver its whole request.
    int readTimeoutMs = 30000;
    // Connections served at once; more are answered "busy" at once.
    int maxConnections = 32;
    // Milliseconds after which a hanging connection (fault "hang") is closed after all.
    int hangLimitMs = 120000;
    HandlerOptions handler;
};

class Server {
public:
    explicit Server(ServerOptions options = {});
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Seeds the store from dir (sources.txt, tarq.txt) and reads dir/users.txt when it
    // exists. Throws StoreError or std::runtime_error with the file and line at fault.
    void loadData(const std::filesystem::path& dir);

    Store& store() { return store_; }
    Users& users() { return users_; }
    FaultTable& faults() { return faults_; }
    RequestHandler& handler() { return handler_; }

    // Binds and listens on 127.0.0.1 and starts serving. Throws std::runtime_error.
    void start();
    // The port listened on; valid after start.
    int port() const { return port_; }

    // Asks the server to stop; safe from any thread, also from a connection's own.
    void requestStop();
    // Waits until a stop was asked for; true when it was within the time-out.
    bool waitForStop(std::chrono::milliseconds timeout);
    void waitForStop();
    // Stops and waits for every thread of the server. Not from a connection thread.
    void stop();

    // Connections accepted so far, busy ones included.
    std::size_t connectionsAccepted() const { return accepted_; }

private:
    void acceptLoop();
    void serve(int fd);
    void answerBusy(int fd);
    void reapFinished();
    bool sleepUnlessStopped(std::chrono::milliseconds ms);

    ServerOptions options_;
    Store store_;
    Users users_;
    FaultTable faults_;
    RequestHandler handler_;

    int listenFd_ = -1;
    int wakeFd_ = -1; // an eventfd that becomes readable, and stays so, on stop
    int port_ = 0;
    std::thread acceptThread_;
    std::atomic<bool> stopping_{false};
    std::mutex stopLock_;
    std::condition_variable stopCv_;

    std::mutex connLock_;
    std::map<int, std::thread> connections_;
    std::vector<int> finished_;
    int nextConnection_ = 0;
    std::atomic<int> active_{0};
    std::atomic<std::size_t> accepted_{0};
};

} // namespace hostd
