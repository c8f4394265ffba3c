#include "hostd/HostdServer.h"

#include "hostd/HostdFrame.h"
#include "hostd/HostdPeer.h"
#include "hostd/HostdPeerQueue.h"

#include <asio.hpp>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <stdexcept>
#include <thread>
#include <unordered_map>
#include <unordered_set>

namespace hostd {

namespace {

using asio::ip::tcp;
using Ms = std::chrono::milliseconds;

// What the reply frame carries in the place of the client's version.
constexpr std::string_view kReplyWord = "KORALT-HOSTD";
// How long a closing connection may keep sending before it is cut, and how much of it is
// read away: enough for the rest of any request the server did not read.
constexpr Ms kLingerTime{2000};
constexpr std::size_t kLingerBytes = 64u << 20;
// Bytes read at a time until the header is whole: more than any header, so a small request
// comes in one read, and little enough that what follows the header in the same read may
// be held before it is counted against the budget.
constexpr std::size_t kHeaderRead = 512;
// A reply this short goes out whatever the reply budget says: the busy answer itself, a
// ping, every refusal.
constexpr std::size_t kShortReply = 4096;

std::string withNulByte(std::string payload) {
    std::size_t at = payload.find(' ');
    payload.insert(at == std::string::npos ? payload.size() : at + 1, 1, '\0');
    return payload;
}

// The system's largest listen backlog: a burst of clients then waits in the kernel's
// queue instead of being dropped and retried a second later.
int listenBacklog() {
    int n = 0;
    std::ifstream in("/proc/sys/net/core/somaxconn");
    if (in >> n && n > 0)
        return n;
    return asio::socket_base::max_listen_connections;
}

} // namespace

// One client connection, from accept to close. Everything but the request's own work runs
// on the loop's thread.
struct Connection : std::enable_shared_from_this<Connection> {
    enum Stage { Reading, Parked, Working, Writing, Closing, Closed };

    Connection(asio::io_context& io, tcp::socket s, std::size_t maxRequest)
        : socket(std::move(s)), timer(io), reader(maxRequest) {}

    tcp::socket socket;
    asio::steady_timer timer;
    unsigned timerGeneration = 0;
    bool waiting = false; // for the socket to become readable
    RequestReader reader;
    Stage stage = Reading;
    uid_t peer = 0;
    bool serving = false;      // counts against the connection limit
    std::size_t reserved = 0;  // of the loop's request budget
    std::size_t replyHeld = 0; // of the loop's reply budget: the frame being written
    Fault fault;
    std::string frame;
    bool stopAfter = false;
    std::size_t lingered = 0;
};

using ConnectionPtr = std::shared_ptr<Connection>;

struct Server::Loop {
    explicit Loop(Server& s)
        : server(s), options(s.options_), acceptor(io),
          pool(static_cast<std::size_t>(std::max(1, s.options_.workers))),
          derivationPool(static_cast<std::size_t>(std::max(1, s.options_.derivationWorkers))),
          derivationQueue(static_cast<std::size_t>(std::max(1, s.options_.derivationsPerPeer))) {}

    Server& server;
    const ServerOptions& options;
    asio::io_context io;
    tcp::acceptor acceptor;
    // The address listened on, and the client's of the connection being accepted: the
    // peer check needs both, and accept tells the client's without another call.
    sockaddr_in listening{};
    tcp::endpoint client;
    asio::steady_timer acceptPause{io};
    asio::thread_pool pool;
    asio::thread_pool derivationPool;
    struct Deferred {
        ConnectionPtr connection;
        std::string payload;
    };
    std::mutex derivationLock;
    PeerQueue<Deferred> derivationQueue;
    std::thread thread;
    PeerLookup peers;
    uid_t self = ::geteuid();
    std::unordered_set<ConnectionPtr> connections;
    std::deque<std::weak_ptr<Connection>> parked;
    std::size_t buffered = 0;
    std::size_t replyHeld = 0;
    int serving = 0;
    std::unordered_map<uid_t, int> servingByUser;
    bool stopping = false;
    // One receive buffer for all: an idle connection holds none.
    std::vector<char> buffer = std::vector<char>(64 * 1024);

    void run() {
        // A failure inside one handler must not end the server: it is reported and the
        // loop goes on.
        for (;;) {
            try {
                io.run();
                return;
            } catch (const std::exception& e) {
                std::fprintf(stderr, "koralt-hostd: %s\n", e.what());
            } catch (...) {
                std::fprintf(stderr, "koralt-hostd: unknown failure in the event loop\n");
            }
        }
    }

    void accept() {
        acceptor.async_accept(client, [this](std::error_code ec, tcp::socket s) {
            if (stopping || ec == asio::error::operation_aborted)
                return;
            if (ec) {
                // Out of descriptors or memory: the kernel's queue holds the clients
                // while the server waits for connections to end.
                acceptPause.expires_after(Ms(100));
                acceptPause.async_wait([this](std::error_code e) {
                    if (!e && !stopping)
                        accept();
                });
                return;
            }
            try {
                accepted(std::move(s));
            } catch (const std::exception& e) {
                std::fprintf(stderr, "koralt-hostd: %s\n", e.what());
            }
            accept();
        });
    }

    int perUserLimit() const {
        if (options.maxConnectionsPerUser > 0)
            return std::min(options.maxConnectionsPerUser, options.maxConnections);
        return std::max(1, options.maxConnections - options.maxConnections / 4);
    }

    void stopServing(const ConnectionPtr& c) {
        if (!c->serving)
            return;
        c->serving = false;
        --serving;
        auto it = servingByUser.find(c->peer);
        if (it != servingByUser.end() && --it->second <= 0)
            servingByUser.erase(it);
    }

    bool served(uid_t uid) const {
        if (uid == self)
            return true;
        for (uid_t u : options.servedUsers)
            if (u == uid)
                return true;
        return false;
    }

    void accepted(tcp::socket s) {
        ++server.accepted_;
        // Left in blocking mode: every read, and a reply's first write, asks not to wait,
        // which spares a call to change the mode before the reply is out (the loop changes
        // it later, for waits of its own). No TCP_NODELAY: a reply is written whole and the
        // sending side shut at once, which sends whatever small piece the kernel held back.
        auto c = std::make_shared<Connection>(io, std::move(s), options.maxRequestBytes);
        connections.insert(c);
        server.open_ = connections.size();
        // Who is calling is settled before a byte of the request is read.
        std::optional<uid_t> uid;
        if (client.size() == sizeof(sockaddr_in))
            uid = peers.ownerOf(c->socket.native_handle(),
                                *reinterpret_cast<const sockaddr_in*>(client.data()), listening);
        if (!uid || !served(*uid)) {
            farewell(c, "8 Host server koralt-hostd serves only the user that runs it.");
            return;
        }
        c->peer = *uid;
        if (serving >= options.maxConnections) {
            farewell(c, "8 Host server busy: too many connections.");
            return;
        }
        // The user is what tells one local client from another: every peer on this
        // machine comes from a loopback address it may pick itself.
        if (auto mine = servingByUser.find(*uid);
            mine != servingByUser.end() && mine->second >= perUserLimit()) {
            farewell(c, "8 Host server busy: too many connections from your user.");
            return;
        }
        ++servingByUser[*uid];
        c->serving = true;
        ++serving;
        // A client sends its request as soon as it is connected, so it is mostly here by
        // now: reading at once spares a turn of the loop, and the deadline is set only for
        // a request that is not all here.
        try {
            readRequest(c);
        } catch (const std::bad_alloc&) {
            close(c);
            return;
        }
        if (c->stage != Connection::Reading && c->stage != Connection::Parked)
            return;
        arm(c, Ms(options.readTimeoutMs), [this, c] {
            if (c->stage == Connection::Reading || c->stage == Connection::Parked)
                farewell(c, "8 Request not received completely within " +
                                std::to_string(options.readTimeoutMs) + " milliseconds.");
        });
    }

    // Runs fn after d unless the connection's timer is set anew or the connection closes.
    template <class Fn> void arm(const ConnectionPtr& c, Ms d, Fn fn) {
        unsigned generation = ++c->timerGeneration;
        c->timer.expires_after(d);
        c->timer.async_wait([c, generation, fn](std::error_code ec) {
            if (!ec && generation == c->timerGeneration && c->stage != Connection::Closed)
                fn();
        });
    }
    void disarm(const ConnectionPtr& c) {
        ++c->timerGeneration;
        c->timer.cancel();
    }

    void waitReadable(const ConnectionPtr& c) {
        if (c->waiting)
            return;
        c->waiting = true;
        c->socket.async_wait(tcp::socket::wait_read, [this, c](std::error_code ec) {
            c->waiting = false;
            if (c->stage == Connection::Closed)
                return;
            if (ec) {
                close(c);
                return;
            }
            try {
                if (c->stage == Connection::Reading)
                    readRequest(c);
                else if (c->stage == Connection::Closing)
                    readAway(c);
            } catch (const std::bad_alloc&) {
                close(c);
            }
        });
    }

    void readRequest(const ConnectionPtr& c) {
        while (c->reader.state() == RequestReader::NeedMore) {
            std::size_t want = kHeaderRead;
            if (c->reader.headerDone()) {
                // Only what has arrived is taken, and counted before it is: a header that
                // announces much but sends little holds nothing of the budget.
                std::error_code ignored;
                std::size_t waiting = c->socket.available(ignored);
                want = std::min({buffer.size(),
                                 c->reader.announcedLength() - c->reader.payload().size(),
                                 std::max<std::size_t>(waiting, 1)});
                if (!fits(c, want)) {
                    c->stage = Connection::Parked;
                    parked.push_back(c);
                    return;
                }
            }
            std::error_code ec;
            std::size_t n = receive(c, want, ec);
            if (ec == asio::error::would_block) {
                waitReadable(c);
                return;
            }
            if (ec || n == 0) { // the client gave up before its request was whole
                close(c);
                return;
            }
            c->reader.feed(buffer.data(), n);
            hold(c, c->reader.payload().size());
        }
        if (c->reader.state() == RequestReader::Failed) {
            farewell(c, "8 " + c->reader.error());
            return;
        }
        work(c);
    }

    // Whether more bytes of the connection's request fit in the shared budget; they do
    // when nobody else holds any, so that a budget smaller than a request still lets
    // requests through one at a time.
    bool fits(const ConnectionPtr& c, std::size_t more) const {
        return buffered + more <= options.maxBufferedBytes || buffered == c->reserved;
    }

    // Counts the request bytes the connection holds now.
    void hold(const ConnectionPtr& c, std::size_t bytes) {
        buffered = buffered - c->reserved + bytes;
        c->reserved = bytes;
        server.requestBytes_ = buffered;
    }

    // Gives the connection's request bytes back and lets waiting connections read on,
    // each at most once: one that still does not fit waits again at the back.
    void release(const ConnectionPtr& c) {
        hold(c, 0);
        for (std::size_t n = parked.size(); n > 0 && !parked.empty(); --n) {
            if (buffered >= options.maxBufferedBytes)
                return;
            auto next = parked.front().lock();
            parked.pop_front();
            if (!next || next->stage != Connection::Parked)
                continue;
            next->stage = Connection::Reading;
            readRequest(next);
        }
    }

    void work(const ConnectionPtr& c) {
        c->stage = Connection::Working;
        disarm(c);
        std::string word = requestWord(c->reader.payload());
        c->fault = word == "ZYPFault" ? Fault{} : server.faults_.take(word);
        switch (c->fault.kind) {
        case Fault::Hang:
            arm(c, Ms(options.hangLimitMs), [this, c] { close(c); });
            return;
        case Fault::ReturnCode: {
            Reply r;
            r.payload =
                std::to_string(c->fault.argument) + " " +
                (c->fault.text.empty() ? "Return code forced by the host server." : c->fault.text);
            replied(c, std::move(r));
            return;
        }
        case Fault::Delay:
            arm(c, Ms(c->fault.argument), [this, c] { handOver(c); });
            return;
        default:
            handOver(c);
        }
    }

    void handOver(const ConnectionPtr& c) {
        // A ping is a remembered logon and a line of text: answered here, it is spared two
        // handovers between threads, which cost more than it does. One whose logon needs a
        // key derivation waits for it as any other request does.
        if (requestWord(c->reader.payload()) == "ZYPPing") {
            std::string payload = c->reader.takePayload();
            if (auto r = withoutDerivation(c, payload))
                replied(c, std::move(*r));
            return;
        }
        asio::post(pool, [this, c, payload = c->reader.takePayload()]() mutable {
            if (auto r = withoutDerivation(c, payload)) {
                std::string().swap(payload);
                answer(c, std::move(*r));
            }
        });
    }

    // The reply, unless the request needs a key derivation: then it is passed on to wait
    // for one, and answered from there.
    std::optional<Reply> withoutDerivation(const ConnectionPtr& c, std::string& payload) {
        std::optional<Reply> r;
        {
            NoDerivations quick;
            r = carryOut(payload);
        }
        if (!r)
            deriveLater(c, std::move(payload));
        return r;
    }

    // On a worker: the request needs a key derivation, so it waits its peer's turn for a
    // derivation worker.
    void deriveLater(const ConnectionPtr& c, std::string payload) {
        uid_t peer = c->peer;
        bool queued;
        {
            std::lock_guard<std::mutex> g(derivationLock);
            queued = derivationQueue.push(peer, Deferred{c, std::move(payload)});
        }
        if (!queued) {
            ++server.logonsRefused_;
            answer(c, {"8 Host server busy: too many logons of this user wait to be checked.",
                       false, Ms(options.derivationBusyDelayMs)});
            return;
        }
        asio::post(derivationPool, [this] {
            std::optional<std::pair<uid_t, Deferred>> d;
            {
                std::lock_guard<std::mutex> g(derivationLock);
                d = derivationQueue.pop();
            }
            if (!d)
                return; // the server is stopping
            Reply r = carryOut(d->second.payload).value();
            {
                std::lock_guard<std::mutex> g(derivationLock);
                derivationQueue.done(d->first);
            }
            std::string().swap(d->second.payload);
            answer(d->second.connection, std::move(r));
        });
    }

    // From a worker: the reply goes out from the loop.
    void answer(const ConnectionPtr& c, Reply r) {
        asio::post(io, [this, c, r = std::move(r)]() mutable { replied(c, std::move(r)); });
    }

    // Nothing when the request needs a key derivation where none may run.
    std::optional<Reply> carryOut(const std::string& payload) {
        // Whatever one request runs into stays with its own answer.
        try {
            if (options.handle)
                return options.handle(payload);
            return server.handler_->handle(payload);
        } catch (const DerivationNeeded&) {
            return std::nullopt;
        } catch (const std::bad_alloc&) {
            return Reply{"8 Host server is out of memory for this request."};
        } catch (const std::exception& e) {
            return Reply{std::string("8 Host server failure: ") + e.what()};
        } catch (...) {
            return Reply{"8 Host server failure."};
        }
    }

    void replied(const ConnectionPtr& c, Reply r) {
        release(c);
        if (c->stage == Connection::Closed)
            return;
        if (r.payload.size() > options.maxReplyBytes)
            r = {"8 The reply of " + std::to_string(r.payload.size()) +
                     " bytes is larger than the " + std::to_string(options.maxReplyBytes) +
                     " bytes this host server sends.",
                 r.stopServer};
        if (!r.stored && r.payload.size() > kShortReply && replyHeld > 0 &&
            replyHeld + r.payload.size() > options.maxHeldReplyBytes)
            r = {"8 Host server busy: too many replies are waiting for their clients; try again "
                 "later.",
                 r.stopServer};
        c->stopAfter = r.stopServer;
        switch (c->fault.kind) {
        case Fault::NoHeader:
            c->frame = std::move(r.payload);
            break;
        case Fault::Truncated: {
            // Announce the whole payload but send half of it (an empty one announces a
            // few bytes that never come).
            std::size_t announced = r.payload.empty() ? 8 : r.payload.size();
            c->frame = std::string(kReplyTag) + " " + std::string(kReplyWord) + " " +
                       std::to_string(announced) + " " + r.payload.substr(0, r.payload.size() / 2);
            break;
        }
        case Fault::NulByte:
            c->frame = replyFrame(kReplyWord, withNulByte(std::move(r.payload)));
            break;
        case Fault::EmptyClose:
            c->frame.clear();
            break;
        default:
            c->frame = replyFrame(kReplyWord, r.payload);
            break;
        }
        if (r.delay.count() > 0)
            arm(c, r.delay, [this, c] { write(c); });
        else
            write(c);
    }

    void farewell(const ConnectionPtr& c, const std::string& text) {
        // Nothing more of the request is read: what was held of it goes back now (and the
        // connection is no longer one that waits for room).
        c->stage = Connection::Writing;
        if (c->reserved) {
            c->reader = RequestReader(0);
            release(c);
        }
        c->frame = replyFrame(kReplyWord, text);
        write(c);
    }

    // One read of up to most bytes of what the socket holds, without waiting.
    std::size_t receive(const ConnectionPtr& c, std::size_t most, std::error_code& ec) {
        ssize_t n;
        do
            n = ::recv(c->socket.native_handle(), buffer.data(), std::min(most, buffer.size()),
                       MSG_DONTWAIT);
        while (n < 0 && errno == EINTR);
        if (n < 0) {
            ec.assign(errno, asio::error::get_system_category());
            return 0;
        }
        ec.clear();
        return static_cast<std::size_t>(n);
    }

    void write(const ConnectionPtr& c) {
        c->stage = Connection::Writing;
        c->replyHeld = c->frame.size();
        replyHeld += c->replyHeld;
        server.replyBytes_ = replyHeld;
        // Most replies fit the socket's buffer: sent here, the connection is shut at once
        // instead of a turn of the loop later, and needs no deadline for the rest.
        std::error_code ec;
        ssize_t n;
        do
            n = ::send(c->socket.native_handle(), c->frame.data(), c->frame.size(),
                       MSG_DONTWAIT | MSG_NOSIGNAL);
        while (n < 0 && errno == EINTR);
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            ec.assign(errno, asio::error::get_system_category());
        std::size_t sent = n < 0 ? 0 : static_cast<std::size_t>(n);
        if (ec || sent == c->frame.size()) {
            written(c, ec);
            return;
        }
        arm(c, Ms(options.writeTimeoutMs), [this, c] { close(c); });
        asio::async_write(c->socket, asio::buffer(c->frame) + sent,
                          [this, c](std::error_code e, std::size_t) { written(c, e); });
    }

    void written(const ConnectionPtr& c, std::error_code ec) {
        if (c->stage == Connection::Closed)
            return;
        dropFrame(c);
        if (c->stopAfter)
            server.requestStop();
        if (ec) {
            close(c);
            return;
        }
        linger(c);
    }

    void dropFrame(const ConnectionPtr& c) {
        replyHeld -= c->replyHeld;
        c->replyHeld = 0;
        server.replyBytes_ = replyHeld;
        std::string().swap(c->frame);
    }

    // Ends our side and reads away what the client still sends until it closes: closing a
    // socket with unread bytes would reset the connection and lose the reply.
    void linger(const ConnectionPtr& c) {
        c->stage = Connection::Closing;
        stopServing(c);
        std::error_code ec;
        c->socket.shutdown(tcp::socket::shutdown_send, ec);
        arm(c, kLingerTime, [this, c] { close(c); });
        // The client closes once it has read the reply, which it has barely begun to:
        // waiting first spares a read that would find nothing.
        waitReadable(c);
    }

    void readAway(const ConnectionPtr& c) {
        for (;;) {
            std::error_code ec;
            std::size_t n = receive(c, buffer.size(), ec);
            if (ec == asio::error::would_block) {
                waitReadable(c);
                return;
            }
            c->lingered += n;
            if (ec || n == 0 || c->lingered > kLingerBytes) {
                close(c);
                return;
            }
        }
    }

    void close(const ConnectionPtr& c) {
        if (c->stage == Connection::Closed)
            return;
        c->stage = Connection::Closed;
        stopServing(c);
        std::error_code ec;
        // Closing cancels a write under way at once, so its frame can go with it.
        c->socket.close(ec);
        disarm(c);
        dropFrame(c);
        if (c->reserved)
            release(c);
        connections.erase(c);
        server.open_ = connections.size();
    }

    void shutdown() {
        stopping = true;
        std::error_code ec;
        acceptor.close(ec);
        acceptPause.cancel();
        auto all = connections;
        for (const auto& c : all)
            close(c);
        parked.clear();
        io.stop();
    }
};

Server::Server(ServerOptions options) : options_(std::move(options)) {
    store_ = options_.storeFile.empty() ? std::make_unique<Store>()
                                        : std::make_unique<Store>(options_.storeFile);
    users_.setThrottle(options_.throttle);
    handler_ = std::make_unique<RequestHandler>(*store_, users_, faults_, options_.handler);
}

Server::~Server() {
    stop();
}

void Server::loadData(const std::filesystem::path& dir) {
    if (auto p = dir / "users.txt"; std::filesystem::exists(p))
        users_.loadFile(p);
    if (store_->isNew())
        store_->loadSeed(dir);
}

void Server::start() {
    if (loop_)
        throw std::runtime_error("koralt-hostd: the server is already running");
    if (options_.port < 0 || options_.port > 65535)
        throw std::runtime_error("koralt-hostd: port " + std::to_string(options_.port) +
                                 " is out of range");
    auto loop = std::make_unique<Loop>(*this);
    std::error_code ec;
    tcp::endpoint at(asio::ip::address_v4::loopback(), static_cast<unsigned short>(options_.port));
    loop->acceptor.open(at.protocol(), ec);
    if (!ec)
        loop->acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
    if (!ec)
        loop->acceptor.bind(at, ec);
    if (!ec)
        loop->acceptor.listen(listenBacklog(), ec);
    if (ec)
        throw std::runtime_error("cannot listen on 127.0.0.1 port " +
                                 std::to_string(options_.port) + ": " + ec.message());
    port_ = loop->acceptor.local_endpoint().port();
    std::memcpy(&loop->listening, loop->acceptor.local_endpoint().data(), sizeof loop->listening);
    // From now on the store is no longer new: a restart keeps what this run saves.
    store_->markInUse();
    loop->accept();
    Loop* l = loop.get();
    {
        std::lock_guard<std::mutex> g(stopLock_);
        loop_ = std::move(loop);
    }
    l->thread = std::thread([l] { l->run(); });
}

void Server::requestStop() {
    {
        std::lock_guard<std::mutex> g(stopLock_);
        stopping_ = true;
        // The loop is made in start and kept until destruction, so a stop asked for from
        // any thread reaches it (or finds it stopped) without a race.
        if (loop_)
            asio::post(loop_->io, [l = loop_.get()] { l->shutdown(); });
    }
    stopCv_.notify_all();
}

bool Server::waitForStop(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> g(stopLock_);
    return stopCv_.wait_for(g, timeout, [this] { return stopping_.load(); });
}

void Server::waitForStop() {
    std::unique_lock<std::mutex> g(stopLock_);
    stopCv_.wait(g, [this] { return stopping_.load(); });
}

void Server::stop() {
    requestStop();
    if (!loop_)
        return;
    if (loop_->thread.joinable())
        loop_->thread.join();
    // A request being carried out finishes; what it answers goes nowhere. Those waiting
    // for a key derivation are dropped.
    loop_->pool.join();
    {
        std::lock_guard<std::mutex> g(loop_->derivationLock);
        loop_->derivationQueue.clear();
    }
    loop_->derivationPool.join();
}

} // namespace hostd
