/*
 * Finds the user owning the far end of a loopback TCP connection by asking the kernel's socket
 * diagnostics over netlink about both ends at once. entries sends one inet_diag question for the
 * accepted socket and one for the peer's socket in a single datagram, then gathers replies and
 * matches them to questions by sequence number through readDiagAnswer. peerOwner accepts the
 * peer's uid only when our entry is the accepted socket by inode and the peer's entry is
 * established and still held by a program. A PeerLookup owns one netlink socket and a sequence
 * counter, so one instance serves one thread at a time.
 */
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

// NLMSG_OK and NLMSG_NEXT stop at a header that runs past the received bytes; the first message
// carrying the wanted sequence decides the answer, whatever its type.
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
            // Copied rather than read in place, so the read needs no alignment of the payload
            // beyond what netlink gives.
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
    // An inode of 0 from fstat never matches, since the kernel reports 0 for sockets no program
    // holds.
    if (!ours || acceptedInode == 0 || ours->inode != acceptedInode)
        return std::nullopt;
    if (!theirs || theirs->state != TCP_ESTABLISHED || theirs->inode == 0)
        return std::nullopt;
    return theirs->uid;
}

PeerLookup::PeerLookup() {
    // On failure netlink_ stays negative and every ownerOf answers nothing.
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
    // Sized for IPv4; the other overload refuses any address whose family is not AF_INET.
    sockaddr_in peer{}, local{};
    socklen_t pl = sizeof peer, ll = sizeof local;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &pl) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &ll) != 0)
        return std::nullopt;
    return ownerOf(fd, peer, local);
}

std::optional<uid_t> PeerLookup::ownerOf(int fd, const sockaddr_in& peer, const sockaddr_in& local) {
    struct stat st {};
    std::optional<SocketEntry> ours, theirs;
    if (netlink_ < 0 || peer.sin_family != AF_INET || local.sin_family != AF_INET ||
        ::fstat(fd, &st) != 0 || !entries(peer, local, ours, theirs))
        return std::nullopt;
    // st_ino is cut to 32 bits to compare with idiag_inode, which the kernel reports in 32 bits.
    return peerOwner(ours, static_cast<std::uint32_t>(st.st_ino), theirs);
}

bool PeerLookup::entries(const sockaddr_in& peer, const sockaddr_in& local,
                         std::optional<SocketEntry>& ours, std::optional<SocketEntry>& theirs) {
    struct Question {
        nlmsghdr header;
        inet_diag_req_v2 request;
    };
    // Both questions in one message and both answers in one call.
    Question q[2]{};
    // Question i is about the socket whose source is from[i] and whose destination is the other
    // address, so q[0] asks after our socket and q[1] after the peer's.
    const sockaddr_in* from[2] = {&local, &peer};
    // The two questions get first and first + 1; the counter wraps like any unsigned value.
    const unsigned first = sequence_ + 1;
    for (int i = 0; i < 2; ++i) {
        const sockaddr_in& to = *from[1 - i];
        q[i].header.nlmsg_len = sizeof(Question);
        q[i].header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
        q[i].header.nlmsg_flags = NLM_F_REQUEST;
        // A fresh sequence for each question lets readDiagAnswer skip replies to earlier lookups
        // that arrived after their timeout.
        q[i].header.nlmsg_seq = ++sequence_;
        q[i].request.sdiag_family = AF_INET;
        q[i].request.sdiag_protocol = IPPROTO_TCP;
        // A lookup of one socket by its addresses finds it in whatever state it is; the
        // state is judged from the answer.
        q[i].request.idiag_states = ~0u;
        q[i].request.id.idiag_sport = from[i]->sin_port;
        q[i].request.id.idiag_dport = to.sin_port;
        q[i].request.id.idiag_src[0] = from[i]->sin_addr.s_addr;
        q[i].request.id.idiag_dst[0] = to.sin_addr.s_addr;
        q[i].request.id.idiag_cookie[0] = INET_DIAG_NOCOOKIE;
        q[i].request.id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;
    }
    // The two questions sit back to back, and the kernel finds the second at the first's
    // nlmsg_len, so that length must already be aligned.
    static_assert(sizeof(Question) == NLMSG_ALIGN(sizeof(Question)));
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    if (::sendto(netlink_, q, sizeof q, 0, reinterpret_cast<sockaddr*>(&kernel), sizeof kernel) !=
        static_cast<ssize_t>(sizeof q))
        return false;

    alignas(nlmsghdr) char buffers[2][4096];
    iovec io[2];
    mmsghdr messages[2]{};
    for (int i = 0; i < 2; ++i) {
        io[i] = {buffers[i], sizeof buffers[i]};
        messages[i].msg_hdr.msg_iov = &io[i];
        messages[i].msg_hdr.msg_iovlen = 1;
    }
    bool done[2] = {false, false};
    while (!done[0] || !done[1]) {
        // MSG_WAITFORONE blocks for the first datagram only and then takes whatever else is ready,
        // up to two.
        int n = ::recvmmsg(netlink_, messages, 2, MSG_WAITFORONE, nullptr);
        if (n < 0 && errno == EINTR)
            continue;
        // A timeout, a closed socket or any other error fails the whole lookup.
        if (n <= 0)
            return false;
        for (int m = 0; m < n; ++m)
            for (int i = 0; i < 2; ++i) {
                // Each datagram is searched for both sequences; the first answer to a question
                // wins and repeats are ignored.
                DiagAnswer a = readDiagAnswer(buffers[m], messages[m].msg_len, first + i);
                if (a.done && !done[i]) {
                    done[i] = true;
                    (i == 0 ? ours : theirs) = a.entry;
                }
            }
    }
    // True even when the kernel knew neither socket; peerOwner turns missing entries into no
    // owner.
    return true;
}

} // namespace hostd
