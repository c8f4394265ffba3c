#include "hostd/HostdPeer.h"

#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace hostd {

DiagAnswer readDiagAnswer(const void* bytes, std::size_t size, unsigned sequence) {
    DiagAnswer out;
    int left = static_cast<int>(size);
    for (auto* h = static_cast<const nlmsghdr*>(bytes); NLMSG_OK(h, left); h = NLMSG_NEXT(h, left)) {
        if (h->nlmsg_seq != sequence)
            continue; // a late answer to an earlier question
        out.done = true;
        if (h->nlmsg_type == SOCK_DIAG_BY_FAMILY &&
            h->nlmsg_len >= NLMSG_LENGTH(sizeof(inet_diag_msg))) {
            inet_diag_msg m;
            std::memcpy(&m, NLMSG_DATA(h), sizeof m);
            out.entry = SocketEntry{m.idiag_state, static_cast<uid_t>(m.idiag_uid), m.idiag_inode};
        }
        // An error, the end of a dump, or an answer too short to read: no entry.
        return out;
    }
    return out;
}

std::optional<uid_t> peerOwner(const std::optional<SocketEntry>& ours, std::uint32_t acceptedInode,
                               const std::optional<SocketEntry>& theirs) {
    if (!ours || acceptedInode == 0 || ours->inode != acceptedInode)
        return std::nullopt;
    if (!theirs || theirs->state != TCP_ESTABLISHED || theirs->inode == 0)
        return std::nullopt;
    return theirs->uid;
}

PeerLookup::PeerLookup() {
    netlink_ = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    if (netlink_ >= 0) {
        // The kernel answers at once; a bound keeps a surprise from holding the server.
        timeval limit{1, 0};
        ::setsockopt(netlink_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    }
}

PeerLookup::~PeerLookup() {
    if (netlink_ >= 0)
        ::close(netlink_);
}

std::optional<uid_t> PeerLookup::ownerOf(int fd) {
    if (netlink_ < 0)
        return std::nullopt;
    sockaddr_in peer{}, local{};
    socklen_t pl = sizeof peer, ll = sizeof local;
    struct stat st {};
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &pl) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &ll) != 0 ||
        peer.sin_family != AF_INET || ::fstat(fd, &st) != 0)
        return std::nullopt;
    auto ours = entryOf(local.sin_addr.s_addr, local.sin_port, peer.sin_addr.s_addr, peer.sin_port);
    auto theirs = entryOf(peer.sin_addr.s_addr, peer.sin_port, local.sin_addr.s_addr, local.sin_port);
    return peerOwner(ours, static_cast<std::uint32_t>(st.st_ino), theirs);
}

std::optional<SocketEntry> PeerLookup::entryOf(std::uint32_t from, std::uint16_t fromPort,
                                               std::uint32_t to, std::uint16_t toPort) {
    struct {
        nlmsghdr header;
        inet_diag_req_v2 request;
    } message{};
    message.header.nlmsg_len = sizeof message;
    message.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    message.header.nlmsg_flags = NLM_F_REQUEST;
    message.header.nlmsg_seq = ++sequence_;
    message.request.sdiag_family = AF_INET;
    message.request.sdiag_protocol = IPPROTO_TCP;
    // A lookup of one socket by its addresses finds it in whatever state it is; the
    // state is judged from the answer.
    message.request.idiag_states = ~0u;
    message.request.id.idiag_sport = fromPort;
    message.request.id.idiag_dport = toPort;
    message.request.id.idiag_src[0] = from;
    message.request.id.idiag_dst[0] = to;
    message.request.id.idiag_cookie[0] = INET_DIAG_NOCOOKIE;
    message.request.id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    if (::sendto(netlink_, &message, sizeof message, 0, reinterpret_cast<sockaddr*>(&kernel),
                 sizeof kernel) != static_cast<ssize_t>(sizeof message))
        return std::nullopt;

    alignas(nlmsghdr) char buffer[8192];
    for (;;) {
        ssize_t n = ::recv(netlink_, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return std::nullopt;
        DiagAnswer a = readDiagAnswer(buffer, static_cast<std::size_t>(n), sequence_);
        if (a.done)
            return a.entry;
    }
}

} // namespace hostd
