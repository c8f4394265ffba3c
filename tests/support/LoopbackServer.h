// A bare loopback TCP server for tests and benchmarks. Each connection's request frame is
// read whole (by the length its header announces, every wait bounded), handed to a
// responder, and answered with the pieces the responder returns, each by its own send;
// then the connection closes, or hangs until the client gives up when the answer says so.
// It records every request frame it reads.
//
//   LoopbackServer echo([](const std::string& frame, std::size_t) {
//       return LoopbackAnswer{{serverFrame(payloadOfRequest(frame))}};
//   }, {.threads = 16});
//   LoopbackServer scripted(answers);          // answers[i] for connection i, one at a time
//
// With one thread (the default) connections are served one after the other, in order; more
// threads serve that many at once, each taking the next connection, as a pre-forked
// server does. Nothing here knows the host protocol beyond its frame's header.
#pragma once

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

struct LoopbackAnswer {
    // Written one after the other, each by its own send call.
    std::vector<std::string> pieces;
    // Keep the connection open after writing until the client gives up.
    bool hang = false;
    // Sent after the pieces and shared between connections: a large reply that is not
    // copied for each.
    std::shared_ptr<const std::string> body = nullptr;
};

struct LoopbackOptions {
    int threads = 1;
    // Connections served before the server stops taking more; 0 for no limit.
    std::size_t connections = 0;
    // Whether requests() keeps what was read (a benchmark's millions would fill memory).
    bool record = true;
};

class LoopbackServer {
public:
    // frame: the request frame as read; index: the connection's number, from 0.
    using Responder = std::function<LoopbackAnswer(const std::string& frame, std::size_t index)>;
    using Options = LoopbackOptions;

    explicit LoopbackServer(Responder responder, Options options = Options())
        : responder_(std::move(responder)), options_(options) {
        listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int one = 1;
        ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(listen_, SOMAXCONN);
        socklen_t len = sizeof a;
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        for (int i = 0; i < options_.threads; ++i)
            threads_.emplace_back([this] { serve(); });
    }
    // answers[i] for connection i, one connection at a time; then no more are taken.
    explicit LoopbackServer(std::vector<LoopbackAnswer> answers)
        : LoopbackServer(
              [answers](const std::string&, std::size_t i) {
                  return i < answers.size() ? answers[i] : LoopbackAnswer{};
              },
              Options{1, answers.size(), true}) {}
    ~LoopbackServer() {
        stop_ = true;
        // Wakes the threads that wait in accept.
        ::shutdown(listen_, SHUT_RDWR);
        for (auto& t : threads_)
            t.join();
        ::close(listen_);
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const { return port_; }
    std::vector<std::string> requests() {
        std::lock_guard l(lock_);
        return requests_;
    }

    // The frame's payload length, once its header is complete; -1 before.
    static long long frameLength(const std::string& r, std::size_t& headerEnd) {
        std::size_t b1 = r.find(' ');
        std::size_t b2 = b1 == r.npos ? r.npos : r.find(' ', b1 + 1);
        std::size_t b3 = b2 == r.npos ? r.npos : r.find(' ', b2 + 1);
        if (b3 == r.npos)
            return -1;
        headerEnd = b3 + 1;
        return std::atoll(r.substr(b2 + 1, b3 - b2 - 1).c_str());
    }

private:
    static bool waitReadable(int fd, int ms) {
        pollfd p{fd, POLLIN, 0};
        return ::poll(&p, 1, ms) > 0;
    }
    // The next connection, or -1 once the server stops or has served its number. Each
    // thread waits in accept itself: the kernel wakes one of them per connection.
    int next(std::size_t& index) {
        for (;;) {
            if (stop_ || (options_.connections && taken_ >= options_.connections))
                return -1;
            int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (fd < 0) {
                if (errno == EINTR || errno == ECONNABORTED)
                    continue;
                return -1; // shut down by the destructor
            }
            std::lock_guard l(acceptLock_);
            if (options_.connections && taken_ >= options_.connections) {
                ::close(fd);
                return -1;
            }
            index = taken_++;
            return fd;
        }
    }
    void serve() {
        std::vector<char> buf(65536);
        for (;;) {
            std::size_t index = 0;
            int fd = next(index);
            if (fd < 0)
                return;
            std::string req;
            for (int idle = 0; idle < 200;) {
                std::size_t headerEnd = 0;
                long long n = frameLength(req, headerEnd);
                if (n >= 0 && req.size() >= headerEnd + static_cast<std::size_t>(n))
                    break;
                ssize_t got = ::recv(fd, buf.data(), buf.size(), 0);
                if (got > 0) {
                    req.append(buf.data(), static_cast<std::size_t>(got));
                    idle = 0;
                } else if (got == 0) {
                    break;
                } else if (!waitReadable(fd, 50)) {
                    ++idle;
                }
            }
            if (options_.record) {
                std::lock_guard l(lock_);
                requests_.push_back(req);
            }
            LoopbackAnswer answer = responder_(req, index);
            for (auto& p : answer.pieces)
                sendAll(fd, p);
            if (answer.body)
                sendAll(fd, *answer.body);
            if (answer.hang) {
                // Until the client closes its side, or the test ends.
                for (int i = 0; i < 400 && !stop_; ++i) {
                    if (!waitReadable(fd, 50))
                        continue;
                    ssize_t got = ::recv(fd, buf.data(), buf.size(), 0);
                    if (got == 0 || (got < 0 && errno != EAGAIN))
                        break;
                }
            }
            ::close(fd);
        }
    }
    static void sendAll(int fd, const std::string& bytes) {
        std::size_t off = 0;
        while (off < bytes.size()) {
            ssize_t n = ::send(fd, bytes.data() + off, bytes.size() - off, MSG_NOSIGNAL);
            if (n > 0)
                off += static_cast<std::size_t>(n);
            else if (n < 0 && errno == EAGAIN) {
                pollfd p{fd, POLLOUT, 0};
                if (::poll(&p, 1, 5000) <= 0)
                    return;
            } else
                return;
        }
    }

    Responder responder_;
    Options options_;
    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::mutex acceptLock_;
    std::atomic<std::size_t> taken_{0};
    std::mutex lock_;
    std::vector<std::string> requests_;
    std::vector<std::thread> threads_;
};

// A reply frame as the host server writes it.
inline std::string serverFrame(const std::string& payload) {
    return "ZYPServer 1.05 " + std::to_string(payload.size()) + " " + payload;
}

// The payload of a whole request frame (empty when the frame is not whole).
inline std::string payloadOfRequest(const std::string& frame) {
    std::size_t headerEnd = 0;
    long long n = LoopbackServer::frameLength(frame, headerEnd);
    if (n < 0 || frame.size() < headerEnd + static_cast<std::size_t>(n))
        return {};
    return frame.substr(headerEnd, static_cast<std::size_t>(n));
}

// A loopback port that nothing listens on: bound, read back and closed again.
inline int closedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}
