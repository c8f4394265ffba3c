// A tiny client for the server tests: sends bytes as they are and reads what comes back
// until the server closes, so that a test sees exactly what went over the wire (frames
// cut short, zero bytes, nothing at all). Every wait is bounded.
#pragma once

#include "hostd/HostdFrame.h"
#include "hostd/HostdServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

namespace hostdtest {

struct RawReply {
    std::string bytes;
    bool closed = false; // the server closed the connection (else the wait ran out)
};

class RawConnection {
public:
    explicit RawConnection(int port)
        : RawConnection(port, Socket{::socket(AF_INET, SOCK_STREAM, 0)}) {}
    // A connection whose socket the given local user owns; that takes root.
    RawConnection(int port, uid_t owner) : RawConnection(port, Socket{socketOf(owner)}) {}
    // A client whose socket takes in a few kilobytes unread: whatever is sent beyond them
    // waits with the server until the client reads.
    enum SmallWindow { kSmallWindow };
    RawConnection(int port, SmallWindow) : RawConnection(port, Socket{smallWindowSocket()}) {}
    ~RawConnection() { ::close(fd_); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    // A socket made as another local user: the kernel records the user that creates it.
    static int socketOf(uid_t uid) {
        int fd = -1;
        std::thread([&] {
            // setfsuid changes this thread alone.
            ::syscall(SYS_setfsuid, uid);
            fd = ::socket(AF_INET, SOCK_STREAM, 0);
            ::syscall(SYS_setfsuid, ::geteuid());
        }).join();
        return fd;
    }

    // Set before connecting: the window the client offers is settled then.
    static int smallWindowSocket() {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        int bytes = 4096;
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
        return fd;
    }

private:
    struct Socket {
        int fd;
    };
    RawConnection(int port, Socket s) : fd_(s.fd) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }

public:
    bool connected() const { return connected_; }
    bool send(const std::string& bytes) {
        std::size_t off = 0;
        while (off < bytes.size()) {
            ssize_t n = ::send(fd_, bytes.data() + off, bytes.size() - off, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            off += static_cast<std::size_t>(n);
        }
        return true;
    }
    // Whether something (a reply, or the server's close) waits to be read within waitMs.
    bool readable(int waitMs) {
        pollfd p{fd_, POLLIN, 0};
        return ::poll(&p, 1, waitMs) > 0;
    }
    // Reads until the server closes or nothing arrives for waitMs.
    RawReply read(int waitMs = 5000) {
        RawReply r;
        char buf[8192];
        for (;;) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, waitMs) <= 0)
                return r;
            ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
            if (n <= 0) {
                r.closed = true;
                return r;
            }
            r.bytes.append(buf, static_cast<std::size_t>(n));
        }
    }

private:
    int fd_ = -1;
    bool connected_ = false;
};

// The most a socket of this machine sends without its client reading: what the kernel
// lets a send buffer grow to.
inline std::size_t largestSendBuffer() {
    std::size_t least = 0, initial = 0, most = 4u << 20;
    std::ifstream("/proc/sys/net/ipv4/tcp_wmem") >> least >> initial >> most;
    return most;
}

// One whole exchange: the request framed as the program frames it.
inline RawReply exchange(int port, const std::string& payload, int waitMs = 5000) {
    RawConnection c(port);
    c.send(hostd::requestFrame("5.1.0.1", payload));
    return c.read(waitMs);
}

// The same as another local user (which takes root).
inline RawReply exchangeAs(uid_t uid, int port, const std::string& payload) {
    RawConnection c(port, uid);
    c.send(hostd::requestFrame("5.1.0.1", payload));
    return c.read();
}

// The payload of a framed reply; empty when the bytes are no whole reply frame.
inline std::string payloadOf(const std::string& frame) {
    std::string prefix(hostd::kReplyTag);
    prefix += ' ';
    if (frame.compare(0, prefix.size(), prefix) != 0)
        return {};
    std::size_t b1 = frame.find(' ', prefix.size());
    std::size_t b2 = b1 == std::string::npos ? b1 : frame.find(' ', b1 + 1);
    if (b2 == std::string::npos)
        return {};
    std::size_t len = std::stoul(frame.substr(b1 + 1, b2 - b1 - 1));
    std::string payload = frame.substr(b2 + 1);
    return payload.size() == len ? payload : std::string();
}

inline constexpr const char* kUser = "TESTER";
inline constexpr const char* kPassword = "secret";

// A running server with one user and an empty store.
struct ServerFixture {
    explicit ServerFixture(hostd::ServerOptions options = {}) : server(options) {
        server.users().add(kUser, kPassword);
        server.start();
    }
    int port() const { return server.port(); }
    hostd::Server server;
};

} // namespace hostdtest
