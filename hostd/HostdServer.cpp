#include "hostd/HostdServer.h"

#include "hostd/HostdFrame.h"
#include "hostd/HostdPeer.h"
#include "hostd/HostdPeerQueue.h"

#include <asio/post.hpp>
#include <asio/thread_pool.hpp>

#include <netinet/in.h>
#include <sched.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <map>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <unordered_map>

namespace hostd {

namespace {

using Ms = std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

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
// Connections taken in from the kernel's queue in one turn of the loop: a burst of them
// then waits there, not in front of what the loop has to do for those already in.
constexpr int kAcceptsPerTurn = 64;
// How long accepting rests when the system has no descriptor or memory left for another
// connection: the kernel's queue holds the clients while connections end.
constexpr Ms kAcceptPause{100};

// The cores this thread may run on: a taskset or a container may allow fewer than the
// machine has.
int usableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0)
        return CPU_COUNT(&set);
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

// A flood of logons keeps every derivation worker busy, each on a core of its own: one
// core is left to the loop and the quick workers, or a ping waits for a core while logons
// are checked. Lowering the derivations' priority instead would let a machine busy with
// other work starve them.
int derivationThreads(int wanted) {
    return std::max(1, std::min(wanted, usableCores() - 1));
}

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
    return SOMAXCONN;
}

std::system_error systemError(const char* what) {
    return std::system_error(errno, std::generic_category(), what);
}

} // namespace

// One client connection, from accept to close. Everything but the request's own work runs
// on the loop's thread.
struct Connection;
using ConnectionPtr = std::shared_ptr<Connection>;

// What is due when, on the loop's thread: a connection's deadline or delayed step.
struct Due {
    ConnectionPtr connection;
    std::function<void()> fn;
};
using Timers = std::multimap<Clock::time_point, Due>;

struct Connection {
    enum Stage { Reading, Parked, Working, Writing, Closing, Closed };

    Connection(int socket, std::uint64_t id, std::size_t maxRequest)
        : fd(socket), id(id), reader(maxRequest) {}
    ~Connection() {
        if (fd >= 0)
            ::close(fd);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    int fd;
    std::uint64_t id;
    // Whether the loop watches the socket. A connection answered from its first read never
    // needs it before its reply is out, so the registration is made only for a wait.
    bool watched = false;
    bool armed = false;
    Timers::iterator timer;
    RequestReader reader;
    Stage stage = Reading;
    uid_t peer = 0;
    bool serving = false;      // counts against the connection limit
    std::size_t reserved = 0;  // of the loop's request budget
    std::size_t replyHeld = 0; // of the loop's reply budget: the frame being written
    Fault fault;
    std::string frame;
    std::size_t sent = 0; // of frame
    bool stopAfter = false;
    std::size_t lingered = 0;
};

struct Server::Loop {
    explicit Loop(Server& s)
        : server(s), options(s.options_),
          pool(static_cast<std::size_t>(std::max(1, s.options_.workers))),
          derivationPool(static_cast<std::size_t>(derivationThreads(s.options_.derivationWorkers))),
          derivationQueue(static_cast<std::size_t>(std::max(1, s.options_.derivationsPerPeer))) {
        epoll = ::epoll_create1(EPOLL_CLOEXEC);
        wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        if (epoll < 0 || wake < 0 || !watchLoopFd(wake, kWake, EPOLLIN)) {
            auto failure = systemError("koralt-hostd: no event loop");
            closeOwn();
            throw failure;
        }
    }
    // Connections still held by a request being carried out close their own sockets.
    ~Loop() { closeOwn(); }
    void closeOwn() {
        for (int* fd : {&listener, &wake, &epoll})
            if (*fd >= 0) {
                ::close(*fd);
                *fd = -1;
            }
    }

    // The loop's own descriptors in the event list; connections are told by their ids,
    // which start above these.
    static constexpr std::uint64_t kListener = 0, kWake = 1;

    Server& server;
    const ServerOptions& options;
    int epoll = -1;
    int wake = -1; // written by other threads that post work to the loop
    int listener = -1;
    // The address listened on: the peer check needs it, and accept tells the client's.
    sockaddr_in listening{};
    bool acceptPaused = false;
    Clock::time_point acceptResumes;
    asio::thread_pool pool;
    asio::thread_pool derivationPool;
    struct Deferred {
        ConnectionPtr connection;
        std::string payload;
    };
    std::mutex derivationLock;
    PeerQueue<Deferred> derivationQueue;
    std::thread thread;
    std::mutex postLock;
    std::vector<std::function<void()>> posted;
    Timers timers;
    PeerLookup peers;
    uid_t self = ::geteuid();
    std::uint64_t lastId = kWake;
    std::unordered_map<std::uint64_t, ConnectionPtr> connections;
    std::deque<std::weak_ptr<Connection>> parked;
    std::size_t buffered = 0;
    std::size_t replyHeld = 0;
    int serving = 0;
    std::unordered_map<uid_t, int> servingByUser;
    bool stopping = false;
    // One receive buffer for all: an idle connection holds none.
    std::vector<char> buffer = std::vector<char>(64 * 1024);

    bool watchLoopFd(int fd, std::uint64_t key, std::uint32_t events) {
        epoll_event e{};
        e.events = events;
        e.data.u64 = key;
        return ::epoll_ctl(epoll, EPOLL_CTL_ADD, fd, &e) == 0;
    }

    // Binds and listens; throws std::runtime_error.
    void listen(int port) {
        listener = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_port = htons(static_cast<std::uint16_t>(port));
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int one = 1;
        socklen_t size = sizeof listening;
        if (listener < 0 ||
            ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) != 0 ||
            ::bind(listener, reinterpret_cast<const sockaddr*>(&at), sizeof at) != 0 ||
            ::listen(listener, listenBacklog()) != 0 ||
            ::getsockname(listener, reinterpret_cast<sockaddr*>(&listening), &size) != 0 ||
            !watchLoopFd(listener, kListener, EPOLLIN))
            throw std::runtime_error("cannot listen on 127.0.0.1 port " + std::to_string(port) +
                                     ": " + std::strerror(errno));
    }

    // From any thread: fn runs on the loop's thread.
    void post(std::function<void()> fn) {
        bool first;
        {
            std::lock_guard<std::mutex> g(postLock);
            first = posted.empty();
            posted.push_back(std::move(fn));
        }
        // The loop takes everything posted whenever it wakes: one wake-up per batch.
        if (first) {
            std::uint64_t one = 1;
            [[maybe_unused]] ssize_t n = ::write(wake, &one, sizeof one);
        }
    }

    // A failure inside one step must not end the server: it is reported and the loop goes
    // on.
    template <class Fn> static void guarded(Fn&& fn) {
        try {
            fn();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "koralt-hostd: %s\n", e.what());
        } catch (...) {
            std::fprintf(stderr, "koralt-hostd: unknown failure in the event loop\n");
        }
    }

    void run() {
        std::vector<epoll_event> ready(256);
        while (!stopping) {
            int n = ::epoll_wait(epoll, ready.data(), static_cast<int>(ready.size()), timeout());
            if (n < 0) {
                if (errno != EINTR)
                    guarded([] { throw systemError("waiting for events"); });
                continue;
            }
            // New connections first: a client that has just connected is waiting for its
            // answer, while what is left of the others (most often a close) can wait a
            // little; the turn's accepts are bounded, so the others are not held long.
            for (int i = 0; i < n; ++i)
                if (ready[static_cast<std::size_t>(i)].data.u64 == kListener)
                    guarded([this] { acceptSome(); });
            for (int i = 0; i < n && !stopping; ++i) {
                const epoll_event& e = ready[static_cast<std::size_t>(i)];
                if (e.data.u64 == kWake)
                    takePosted();
                else if (e.data.u64 != kListener)
                    guarded([&] { onReady(e.data.u64, e.events); });
            }
            if (!stopping)
                fireDue();
        }
    }

    void takePosted() {
        std::uint64_t count;
        [[maybe_unused]] ssize_t r = ::read(wake, &count, sizeof count);
        std::vector<std::function<void()>> work;
        {
            std::lock_guard<std::mutex> g(postLock);
            work.swap(posted);
        }
        for (auto& fn : work)
            if (!stopping)
                guarded(fn);
    }

    // Milliseconds until the next thing due, rounded up; -1 for nothing.
    int timeout() const {
        std::optional<Clock::time_point> next;
        if (!timers.empty())
            next = timers.begin()->first;
        if (acceptPaused && (!next || acceptResumes < *next))
            next = acceptResumes;
        if (!next)
            return -1;
        auto left = std::chrono::ceil<Ms>(*next - Clock::now()).count();
        return static_cast<int>(std::clamp<long long>(left, 0, 60000));
    }

    void fireDue() {
        const auto now = Clock::now();
        if (acceptPaused && acceptResumes <= now) {
            epoll_event e{};
            e.events = EPOLLIN;
            e.data.u64 = kListener;
            if (::epoll_ctl(epoll, EPOLL_CTL_MOD, listener, &e) == 0)
                acceptPaused = false;
            else
                acceptResumes = now + kAcceptPause;
        }
        while (!timers.empty() && timers.begin()->first <= now && !stopping) {
            Due due = std::move(timers.begin()->second);
            timers.erase(timers.begin());
            due.connection->armed = false;
            if (due.connection->stage != Connection::Closed)
                guarded(due.fn);
        }
    }

    void acceptSome() {
        for (int i = 0; i < kAcceptsPerTurn && !stopping; ++i) {
            sockaddr_in from{};
            socklen_t size = sizeof from;
            int fd = ::accept4(listener, reinterpret_cast<sockaddr*>(&from), &size,
                               SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) {
                if (errno == EAGAIN || errno == EWOULDBLOCK)
                    return;
                if (errno == EINTR || errno == ECONNABORTED || errno == EPROTO)
                    continue;
                // Out of descriptors or memory: the kernel's queue holds the clients
                // while the server waits for connections to end.
                epoll_event e{};
                e.data.u64 = kListener;
                ::epoll_ctl(epoll, EPOLL_CTL_MOD, listener, &e);
                acceptPaused = true;
                acceptResumes = Clock::now() + kAcceptPause;
                return;
            }
            ConnectionPtr c;
            try {
                c = std::make_shared<Connection>(fd, ++lastId, options.maxRequestBytes);
            } catch (...) {
                ::close(fd);
                throw;
            }
            accepted(c, size == sizeof from ? &from : nullptr);
        }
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

    void accepted(const ConnectionPtr& c, const sockaddr_in* client) {
        ++server.accepted_;
        // No TCP_NODELAY: a reply is written whole and the sending side shut at once, which
        // sends whatever small piece the kernel held back.
        connections.emplace(c->id, c);
        server.open_ = connections.size();
        // Who is calling is settled before a byte of the request is read.
        std::optional<uid_t> uid;
        if (client)
            uid = peers.ownerOf(c->fd, *client, listening);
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
    void arm(const ConnectionPtr& c, Ms d, std::function<void()> fn) {
        disarm(c);
        c->timer = timers.emplace(Clock::now() + d, Due{c, std::move(fn)});
        c->armed = true;
    }
    void disarm(const ConnectionPtr& c) {
        if (c->armed)
            timers.erase(c->timer);
        c->armed = false;
    }

    // The socket's readiness from now on comes to onReady (edge-triggered: each change
    // once). False when the system would not take it: the connection is closed.
    bool watch(const ConnectionPtr& c) {
        if (c->watched)
            return true;
        epoll_event e{};
        e.events = EPOLLIN | EPOLLOUT | EPOLLET;
        e.data.u64 = c->id;
        if (::epoll_ctl(epoll, EPOLL_CTL_ADD, c->fd, &e) != 0) {
            close(c);
            return false;
        }
        c->watched = true;
        return true;
    }

    // Waits for more of the request, or for the client to close; an edge that came while
    // the connection was busy otherwise is not seen again, so a connection watched already
    // reads at once.
    void waitReadable(const ConnectionPtr& c) {
        if (c->watched) {
            if (c->stage == Connection::Closing)
                readAway(c);
            return;
        }
        watch(c);
    }

    void onReady(std::uint64_t id, std::uint32_t events) {
        auto it = connections.find(id);
        if (it == connections.end())
            return; // closed earlier in this turn
        ConnectionPtr c = it->second;
        try {
            switch (c->stage) {
            case Connection::Reading:
                readRequest(c);
                break;
            case Connection::Closing:
                readAway(c);
                break;
            case Connection::Writing:
                if (events & (EPOLLOUT | EPOLLERR | EPOLLHUP))
                    writeMore(c);
                break;
            default:
                break; // parked or working: what the socket says is read when it is its turn
            }
        } catch (const std::bad_alloc&) {
            close(c);
        }
    }

    void readRequest(const ConnectionPtr& c) {
        while (c->reader.state() == RequestReader::NeedMore) {
            std::size_t want = kHeaderRead;
            if (c->reader.headerDone()) {
                // Only what has arrived is taken, and counted before it is: a header that
                // announces much but sends little holds nothing of the budget.
                int waiting = 0;
                ::ioctl(c->fd, FIONREAD, &waiting);
                want = std::min({buffer.size(),
                                 c->reader.announcedLength() - c->reader.payload().size(),
                                 std::max<std::size_t>(static_cast<std::size_t>(waiting), 1)});
                if (!fits(c, want)) {
                    c->stage = Connection::Parked;
                    parked.push_back(c);
                    return;
                }
            }
            int error = 0;
            std::size_t n = receive(c, want, error);
            if (error == EAGAIN || error == EWOULDBLOCK) {
                watch(c);
                return;
            }
            if (error || n == 0) { // the client gave up before its request was whole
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
        post([this, c, r = std::move(r)]() mutable { replied(c, std::move(r)); });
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

    // One read of up to most bytes of what the socket holds, without waiting; error is
    // the system's error number, 0 when the read went through.
    std::size_t receive(const ConnectionPtr& c, std::size_t most, int& error) {
        ssize_t n;
        do
            n = ::recv(c->fd, buffer.data(), std::min(most, buffer.size()), MSG_DONTWAIT);
        while (n < 0 && errno == EINTR);
        error = n < 0 ? errno : 0;
        return n < 0 ? 0 : static_cast<std::size_t>(n);
    }

    void write(const ConnectionPtr& c) {
        c->stage = Connection::Writing;
        c->replyHeld = c->frame.size();
        replyHeld += c->replyHeld;
        server.replyBytes_ = replyHeld;
        c->sent = 0;
        // Most replies fit the socket's buffer: sent here, the connection is shut at once
        // instead of a turn of the loop later, and needs no deadline for the rest.
        if (sendSome(c))
            return;
        arm(c, Ms(options.writeTimeoutMs), [this, c] { close(c); });
        watch(c);
    }

    // On the socket's room for more of a reply under way.
    void writeMore(const ConnectionPtr& c) {
        sendSome(c);
    }

    // Sends what the socket takes of the frame; true once the frame is done with, sent
    // or failed.
    bool sendSome(const ConnectionPtr& c) {
        while (c->sent < c->frame.size()) {
            ssize_t n = ::send(c->fd, c->frame.data() + c->sent, c->frame.size() - c->sent,
                               MSG_DONTWAIT | MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return false;
            if (n < 0) {
                written(c, false);
                return true;
            }
            c->sent += static_cast<std::size_t>(n);
        }
        written(c, true);
        return true;
    }

    void written(const ConnectionPtr& c, bool whole) {
        if (c->stage == Connection::Closed)
            return;
        dropFrame(c);
        if (c->stopAfter)
            server.requestStop();
        if (!whole) {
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
        ::shutdown(c->fd, SHUT_WR);
        arm(c, kLingerTime, [this, c] { close(c); });
        // The client closes once it has read the reply, which it has barely begun to:
        // waiting first spares a read that would find nothing.
        waitReadable(c);
    }

    void readAway(const ConnectionPtr& c) {
        for (;;) {
            int error = 0;
            std::size_t n = receive(c, buffer.size(), error);
            if (error == EAGAIN || error == EWOULDBLOCK) {
                watch(c);
                return;
            }
            c->lingered += n;
            if (error || n == 0 || c->lingered > kLingerBytes) {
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
        // Closing ends a write under way at once, so its frame can go with it; the system
        // stops watching the socket as it closes.
        ::close(c->fd);
        c->fd = -1;
        disarm(c);
        dropFrame(c);
        if (c->reserved)
            release(c);
        connections.erase(c->id);
        server.open_ = connections.size();
    }

    void shutdown() {
        stopping = true;
        ::close(listener);
        listener = -1;
        auto all = connections;
        for (const auto& [id, c] : all)
            close(c);
        parked.clear();
        timers.clear();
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
    loop->listen(options_.port);
    port_ = ntohs(loop->listening.sin_port);
    // From now on the store is no longer new: a restart keeps what this run saves.
    store_->markInUse();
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
            loop_->post([l = loop_.get()] { l->shutdown(); });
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
