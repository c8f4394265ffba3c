#include "hostd/HostdServer.h"

#include "hostd/HostdFrame.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace hostd {

namespace {

using Clock = std::chrono::steady_clock;

// What the reply frame carries in the place of the client's version.
constexpr std::string_view kReplyWord = "KORALT-HOSTD";

std::runtime_error sysError(const std::string& what) {
    return std::runtime_error(what + ": " + std::strerror(errno));
}

// Waits until fd is readable or the server is stopping; 1 readable, 0 time-out, -1 stop.
int waitReadable(int fd, int wakeFd, int timeoutMs) {
    pollfd p[2] = {{fd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
    for (;;) {
        int n = ::poll(p, 2, timeoutMs);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 || p[1].revents)
            return -1;
        return n == 0 ? 0 : 1;
    }
}

bool sendAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Ends our side, then lets the client read the reply and close its side: closing a socket
// that still has unread request bytes would reset the connection and lose the reply.
void closeGracefully(int fd, int wakeFd) {
    ::shutdown(fd, SHUT_WR);
    char buf[16384];
    auto deadline = Clock::now() + std::chrono::seconds(2);
    std::size_t drained = 0;
    while (drained < (64u << 20)) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0 || waitReadable(fd, wakeFd, static_cast<int>(left.count())) != 1)
            break;
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0)
            break;
        drained += static_cast<std::size_t>(n);
    }
    ::close(fd);
}

std::string withNulByte(std::string payload) {
    std::size_t at = payload.find(' ');
    payload.insert(at == std::string::npos ? payload.size() : at + 1, 1, '\0');
    return payload;
}

} // namespace

Server::Server(ServerOptions options)
    : options_(std::move(options)), handler_(store_, users_, faults_, options_.handler) {}

Server::~Server() {
    stop();
}

void Server::loadData(const std::filesystem::path& dir) {
    store_.loadSeed(dir);
    if (auto p = dir / "users.txt"; std::filesystem::exists(p))
        users_.loadFile(p);
}

void Server::start() {
    if (listenFd_ >= 0)
        throw std::runtime_error("koralt-hostd: the server is already running");
    wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd_ < 0)
        throw sysError("eventfd");
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0)
        throw sysError("socket");
    int one = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(options_.port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (options_.port < 0 || options_.port > 65535)
        throw std::runtime_error("koralt-hostd: port " + std::to_string(options_.port) +
                                 " is out of range");
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) < 0 ||
        ::listen(listenFd_, 64) < 0) {
        auto e = sysError("cannot listen on 127.0.0.1 port " + std::to_string(options_.port));
        ::close(listenFd_);
        listenFd_ = -1;
        throw e;
    }
    socklen_t len = sizeof addr;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    acceptThread_ = std::thread([this] { acceptLoop(); });
}

void Server::requestStop() {
    {
        std::lock_guard<std::mutex> g(stopLock_);
        stopping_ = true;
    }
    stopCv_.notify_all();
    if (wakeFd_ >= 0) {
        uint64_t one = 1;
        [[maybe_unused]] ssize_t n = ::write(wakeFd_, &one, sizeof one);
    }
}

bool Server::waitForStop(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> g(stopLock_);
    return stopCv_.wait_for(g, timeout, [this] { return stopping_.load(); });
}

void Server::waitForStop() {
    std::unique_lock<std::mutex> g(stopLock_);
    stopCv_.wait(g, [this] { return stopping_.load(); });
}

bool Server::sleepUnlessStopped(std::chrono::milliseconds ms) {
    std::unique_lock<std::mutex> g(stopLock_);
    return !stopCv_.wait_for(g, ms, [this] { return stopping_.load(); });
}

void Server::stop() {
    requestStop();
    if (acceptThread_.joinable())
        acceptThread_.join();
    std::map<int, std::thread> left;
    {
        std::lock_guard<std::mutex> g(connLock_);
        left.swap(connections_);
        finished_.clear();
    }
    for (auto& [id, t] : left)
        t.join();
    if (listenFd_ >= 0)
        ::close(listenFd_);
    if (wakeFd_ >= 0)
        ::close(wakeFd_);
    listenFd_ = wakeFd_ = -1;
}

void Server::reapFinished() {
    std::vector<std::thread> done;
    {
        std::lock_guard<std::mutex> g(connLock_);
        for (int id : finished_) {
            auto it = connections_.find(id);
            if (it != connections_.end()) {
                done.push_back(std::move(it->second));
                connections_.erase(it);
            }
        }
        finished_.clear();
    }
    for (auto& t : done)
        t.join();
}

void Server::acceptLoop() {
    while (!stopping_) {
        if (waitReadable(listenFd_, wakeFd_, 1000) != 1) {
            reapFinished();
            continue;
        }
        int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        ++accepted_;
        reapFinished();
        std::lock_guard<std::mutex> g(connLock_);
        // The limit counts connections being served; a finished thread that waits to be
        // joined costs nothing and must not make the server look busy.
        if (active_ >= options_.maxConnections) {
            answerBusy(fd);
            continue;
        }
        int id = nextConnection_++;
        ++active_;
        connections_[id] = std::thread([this, fd, id] {
            serve(fd);
            --active_;
            std::lock_guard<std::mutex> g(connLock_);
            finished_.push_back(id);
        });
    }
}

void Server::answerBusy(int fd) {
    // Said at once and without waiting for the request: a client that cannot be served
    // should learn it now rather than after a time-out.
    std::string frame = replyFrame(kReplyWord, "8 Host server busy: too many connections.");
    ::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
}

void Server::serve(int fd) {
    timeval sendLimit{options_.readTimeoutMs / 1000, (options_.readTimeoutMs % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &sendLimit, sizeof sendLimit);

    RequestReader reader(options_.maxRequestBytes);
    auto deadline = Clock::now() + std::chrono::milliseconds(options_.readTimeoutMs);
    char buf[16384];
    while (reader.state() == RequestReader::NeedMore) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        int ready =
            left.count() > 0 ? waitReadable(fd, wakeFd_, static_cast<int>(left.count())) : 0;
        if (ready < 0) {
            ::close(fd);
            return;
        }
        if (ready == 0) {
            sendAll(fd, replyFrame(kReplyWord, "8 Request not received completely within " +
                                                   std::to_string(options_.readTimeoutMs) +
                                                   " milliseconds."));
            closeGracefully(fd, wakeFd_);
            return;
        }
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) { // the client gave up before its request was whole
            ::close(fd);
            return;
        }
        reader.feed(buf, static_cast<std::size_t>(n));
    }
    if (reader.state() == RequestReader::Failed) {
        sendAll(fd, replyFrame(kReplyWord, "8 " + reader.error()));
        closeGracefully(fd, wakeFd_);
        return;
    }

    const std::string& payload = reader.payload();
    std::string word = requestWord(payload);
    Fault fault = word == "ZYPFault" ? Fault{} : faults_.take(word);
    Reply reply;
    switch (fault.kind) {
    case Fault::Hang:
        sleepUnlessStopped(std::chrono::milliseconds(options_.hangLimitMs));
        ::close(fd);
        return;
    case Fault::ReturnCode:
        reply.payload =
            std::to_string(fault.argument) + " " +
            (fault.text.empty() ? "Return code forced by the host server." : fault.text);
        break;
    case Fault::Delay:
        if (!sleepUnlessStopped(std::chrono::milliseconds(fault.argument))) {
            ::close(fd);
            return;
        }
        reply = handler_.handle(payload);
        break;
    default:
        reply = handler_.handle(payload);
        break;
    }

    std::string frame;
    switch (fault.kind) {
    case Fault::NoHeader:
        frame = reply.payload;
        break;
    case Fault::Truncated: {
        // Announce the whole payload but send half of it (an empty one announces a few
        // bytes that never come).
        std::size_t announced = reply.payload.empty() ? 8 : reply.payload.size();
        frame = std::string(kReplyTag) + " " + std::string(kReplyWord) + " " +
                std::to_string(announced) + " " + reply.payload.substr(0, reply.payload.size() / 2);
        break;
    }
    case Fault::NulByte:
        frame = replyFrame(kReplyWord, withNulByte(reply.payload));
        break;
    case Fault::EmptyClose:
        break;
    default:
        frame = replyFrame(kReplyWord, reply.payload);
        break;
    }
    sendAll(fd, frame);
    closeGracefully(fd, wakeFd_);
    if (reply.stopServer)
        requestStop();
}

} // namespace hostd
