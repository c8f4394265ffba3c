// A raw loopback server that answers each connection with scripted bytes, for tests of
// the host client's framing and failure paths. It records every request frame it reads.
// Every wait is bounded, so a broken client fails the test instead of hanging it.
#pragma once

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

struct ServerScript {
    // Written one after the other, each by its own send call.
    std::vector<std::string> pieces;
    // Keep the connection open after writing until the client gives up.
    bool hang = false;
};

class ScriptedServer {
public:
    explicit ScriptedServer(std::vector<ServerScript> scripts) : scripts_(std::move(scripts)) {
        listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(listen_, 64);
        socklen_t len = sizeof a;
        getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~ScriptedServer() {
        stop_ = true;
        thread_.join();
        ::close(listen_);
    }
    int port() const { return port_; }
    std::vector<std::string> requests() {
        std::lock_guard l(m_);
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
    bool waitReadable(int fd, int ms) {
        pollfd p{fd, POLLIN, 0};
        return ::poll(&p, 1, ms) > 0;
    }
    void serve() {
        for (auto& script : scripts_) {
            int fd = -1;
            for (int i = 0; i < 200 && fd < 0 && !stop_; ++i)
                if (waitReadable(listen_, 50))
                    fd = ::accept(listen_, nullptr, nullptr);
            if (fd < 0)
                return;
            std::string req;
            char buf[65536];
            for (int i = 0; i < 200; ++i) {
                std::size_t headerEnd = 0;
                long long n = frameLength(req, headerEnd);
                if (n >= 0 && req.size() >= headerEnd + static_cast<std::size_t>(n))
                    break;
                if (!waitReadable(fd, 50))
                    continue;
                ssize_t got = ::recv(fd, buf, sizeof buf, 0);
                if (got <= 0)
                    break;
                req.append(buf, static_cast<std::size_t>(got));
                i = 0;
            }
            {
                std::lock_guard l(m_);
                requests_.push_back(req);
            }
            for (auto& p : script.pieces)
                ::send(fd, p.data(), p.size(), MSG_NOSIGNAL);
            if (script.hang) {
                // Until the client closes its side, or the test ends.
                for (int i = 0; i < 400 && !stop_; ++i)
                    if (waitReadable(fd, 50) && ::recv(fd, buf, sizeof buf, 0) <= 0)
                        break;
            }
            ::close(fd);
        }
    }

    std::vector<ServerScript> scripts_;
    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::mutex m_;
    std::vector<std::string> requests_;
    std::thread thread_;
};

// A reply frame as the host server writes it.
inline std::string serverFrame(const std::string& payload) {
    return "ZYPServer 1.05 " + std::to_string(payload.size()) + " " + payload;
}

// A loopback port that nothing listens on: bound, read back and closed again.
inline int closedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}
