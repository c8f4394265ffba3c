#include "host/core/QKHostClient.h"

#include "host/core/QKHostProtocol.h"
#include "model/core/QKTextIds.h"
#include "tessel/core/TsStringTable.h"
#include "tessel/core/TsThread.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <new>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace QKHost {

namespace {
std::mutex settingsMutex;
sHostClientSettings currentSettings;

TsString failure(unsigned long id, const TsString& a1 = TsString(), const TsString& a2 = TsString(),
                 const TsString& a3 = TsString()) {
    return TsString("8 ") + TsStringTable::format(id, a1, a2, a3);
}

// Closes the socket however the exchange ends.
struct SocketGuard {
    int fd = -1;
    ~SocketGuard() {
        if (fd >= 0)
            ::close(fd);
    }
};

// An IPv4 address, or the lookup's error number when error is not 0.
struct Resolved {
    int error = 0;
    in_addr address{};
};

// Resolves a host to an IPv4 address. A dotted address is taken as it stands: a reverse
// lookup would only make a reachable server look absent when no name is registered.
Resolved resolve(const TsString& host) {
    Resolved r;
    if (inet_pton(AF_INET, host.c_str(), &r.address) == 1)
        return r;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    int rc = getaddrinfo(host.c_str(), nullptr, &hints, &list);
    if (rc != 0 || !list) {
        int err = rc == EAI_SYSTEM ? errno : (rc < 0 ? -rc : rc);
        r.error = err ? err : EHOSTUNREACH;
        return r;
    }
    r.address = reinterpret_cast<sockaddr_in*>(list->ai_addr)->sin_addr;
    freeaddrinfo(list);
    return r;
}

// A blocking connect bounded by the time-out. Answers 0 or an error number.
int connectWithin(int fd, const sockaddr_in& addr, int timeoutMs) {
    int flags = fcntl(fd, F_GETFL, 0);
    if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0)
        return errno;
    int err = 0;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        if (errno != EINPROGRESS)
            return errno;
        pollfd p{fd, POLLOUT, 0};
        int n;
        do {
            n = ::poll(&p, 1, timeoutMs);
        } while (n < 0 && errno == EINTR);
        if (n < 0)
            return errno;
        if (n == 0)
            return ETIMEDOUT;
        socklen_t len = sizeof err;
        if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0)
            return errno;
        if (err != 0)
            return err;
    }
    if (fcntl(fd, F_SETFL, flags) < 0)
        return errno;
    return 0;
}

// Sends every byte of the piece, going on after a short write. Answers 0 or errno.
int sendAll(int fd, const char* data, std::size_t len) {
    while (len > 0) {
        ssize_t n = ::send(fd, data, len, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno == EAGAIN || errno == EWOULDBLOCK ? ETIMEDOUT : errno;
        }
        data += n;
        len -= static_cast<std::size_t>(n);
    }
    return 0;
}

constexpr unsigned long long reserveLimit = 64ull * 1024 * 1024;

void trace(int rc) {
    // One formatted write per line, so lines of concurrent exchanges do not mix.
    std::printf("WaitForData returned rc=%d.\n", rc);
}
} // namespace

sHostClientSettings hostClientSettings() {
    std::lock_guard lock(settingsMutex);
    return currentSettings;
}

void setHostClientSettings(const sHostClientSettings& settings) {
    std::lock_guard lock(settingsMutex);
    currentSettings = settings;
}

std::vector<std::size_t> sendPieces(std::size_t frameLength) {
    std::vector<std::size_t> pieces;
    for (std::size_t left = frameLength; left > 0; left -= pieces.back())
        pieces.push_back(left < sendPieceSize ? left : sendPieceSize);
    return pieces;
}

namespace {
// Bounds every later receive on the socket by the time-out.
void setReceiveTimeout(int socket, int timeoutMs) {
    timeval tv{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
}

// Waits until the socket can be read or the time-out has passed, in short steps so that
// a program that is ending its jobs does not wait out a slow host. False when nothing
// can be read.
bool waitReadable(int socket, int timeoutMs) {
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + milliseconds(timeoutMs);
    for (;;) {
        if (TsThread::endingWorkers())
            return false;
        const auto left = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
        if (left <= 0)
            return false;
        pollfd p{socket, POLLIN, 0};
        const int n = ::poll(&p, 1, static_cast<int>(std::min<long long>(left, 100)));
        if (n > 0 || (n < 0 && errno != EINTR))
            return true; // data, end of stream or a failure: the receive tells which
    }
}

// One receive of at most receiveSize bytes, appended to `into` up to the first zero
// byte among them: a reply is text, and the rest of that receive is dropped, so that a
// framed reply comes up short and is reported as truncated instead of a zero byte going
// on into the windows and the log. `length` is the byte count of the receive (0 when the
// server closed the connection, negative on failure); on failure `rc` is 8 and
// `failureText` holds "8 " + message. Waits at most the time-out for data. The
// bytes pass through a small buffer that is never cleared: the count says what arrived,
// and clearing 16 KB for every short receive would cost more than the receive itself.
struct Received {
    int rc = 0;
    int length = 0;
    TsString failureText;
};

Received receiveAppend(int socket, int timeoutMs, std::string& into) {
    Received r;
    if (!waitReadable(socket, timeoutMs)) {
        r.rc = 8;
        r.length = -1;
        r.failureText = failure(textReplyTimeout, TsString((timeoutMs + 999) / 1000));
        return r;
    }
    char buffer[receiveSize];
    ssize_t got;
    do {
        got = ::recv(socket, buffer, receiveSize, 0);
    } while (got < 0 && errno == EINTR);
    int err = errno;
    r.length = static_cast<int>(got);
    if (got > 0) {
        const auto n = static_cast<std::size_t>(got);
        const auto* zero = static_cast<const char*>(std::memchr(buffer, 0, n));
        try {
            into.append(buffer, zero ? static_cast<std::size_t>(zero - buffer) : n);
        } catch (const std::bad_alloc&) {
            r.rc = 8;
            r.failureText = failure(textNoMemoryForData);
        }
        return r;
    }
    if (got == 0)
        return r;
    r.rc = 8;
    if (err == EAGAIN || err == EWOULDBLOCK)
        r.failureText = failure(textReplyTimeout, TsString((timeoutMs + 999) / 1000));
    else
        r.failureText = failure(textReceiveFailed, TsString(err));
    return r;
}
} // namespace

sHostReply hostExchange(const TsString& host, int port, const TsString& request) {
    const sHostClientSettings settings = hostClientSettings();
    if (port < 1 || port > 65535)
        return {8, failure(textPortInvalid, TsString(port), host)};
    SocketGuard sock;
    sock.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (sock.fd < 0)
        return {8, failure(textSocketFailed, TsString(errno))};
    const Resolved resolved = resolve(host);
    if (resolved.error)
        return {8, failure(textServerNotFound, host, TsString(port), TsString(resolved.error))};
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr = resolved.address;
    if (int err = connectWithin(sock.fd, addr, settings.connectTimeoutMs))
        return {-1, failure(textServerNotFound, host, TsString(port), TsString(err))};
    // A server that stops reading must not hold the send forever either.
    timeval tv{settings.receiveTimeoutMs / 1000, (settings.receiveTimeoutMs % 1000) * 1000};
    setsockopt(sock.fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);

    const TsString frame = frameRequest(TsStringTable::get(textProgramVersion), request);
    std::size_t offset = 0;
    for (std::size_t piece : sendPieces(frame.size())) {
        if (int err = sendAll(sock.fd, frame.data() + offset, piece))
            return {-1, failure(textSendFailed, TsString(err))};
        offset += piece;
    }

    std::string received;
    bool sized = false;
    setReceiveTimeout(sock.fd, settings.receiveTimeoutMs);
    for (;;) {
        Received got = receiveAppend(sock.fd, settings.receiveTimeoutMs, received);
        trace(got.rc);
        if (got.rc != 0)
            return {8, got.failureText};
        if (got.length <= 0)
            break;
        if (!sized) {
            // The header sits in the first bytes; past them there is none to find.
            if (auto announced = announcedLength(received)) {
                if (*announced > settings.maxReplyBytes)
                    return {8, failure(textReplyTooLarge, TsString(settings.maxReplyBytes))};
                // Room for an honest large reply at once, but never more than a modest
                // amount on a stranger's word.
                received.reserve(static_cast<std::size_t>(
                                     std::min<unsigned long long>(*announced, reserveLimit)) +
                                 64);
                sized = true;
            } else if (received.size() > 256) {
                sized = true;
            }
        }
        if (received.size() > settings.maxReplyBytes)
            return {8, failure(textReplyTooLarge, TsString(settings.maxReplyBytes))};
    }
    if (received.empty())
        return {8, failure(textNoData)};
    sReplyFrame unframed = unframeReply(TsString(std::move(received)));
    // A frame with nothing in it carries no return code; callers would read it as 0,
    // a success. It is as empty as a reply that never came.
    if (!unframed.lengthMismatch && unframed.reply.isWhiteSpace())
        return {8, failure(textNoData)};
    return {0, std::move(unframed.reply)};
}

} // namespace QKHost
