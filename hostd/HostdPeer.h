// Who is at the other end of a loopback connection: the user that owns the peer's socket,
// looked up in the kernel's table of TCP sockets (sock_diag over netlink, as ss(8) reads
// it). A loopback port is open to every local user, and most requests carry no
// credentials, so the server serves only the users it was told to serve.
//
// Only a live socket tells its owner: a socket its program has closed lingers in the table
// as a time-wait entry that reports user 0, which a client could close on purpose to pass
// for root. So the peer's entry counts only while it is established and still open in a
// program (it has an inode), and our own entry for the same connection must be the
// accepted socket itself (same inode), so that the question was about this connection.
//
//   hostd::PeerLookup peers;                 // one netlink socket, for one thread
//   std::optional<uid_t> uid = peers.ownerOf(acceptedFd);
//   if (!uid || !served(*uid)) refuse();
#pragma once

#include <cstddef>
#include <cstdint>
#include <netinet/in.h>
#include <optional>
#include <sys/types.h>

namespace hostd {

// What the kernel's table says about one socket, as far as the peer check needs it.
struct SocketEntry {
    std::uint8_t state = 0; // TCP_ESTABLISHED, TCP_TIME_WAIT, ...
    uid_t uid = 0;
    std::uint32_t inode = 0; // 0: no program holds the socket any more
};

// One read of the netlink socket, looked through for the answer to question `sequence`.
struct DiagAnswer {
    bool done = false;                // the answer was in these bytes
    std::optional<SocketEntry> entry; // nothing: the kernel knows no such socket
};
DiagAnswer readDiagAnswer(const void* bytes, std::size_t size, unsigned sequence);

// The owner of the peer's socket when the entries show a live connection between it and
// the accepted socket (whose inode is acceptedInode); nothing otherwise.
std::optional<uid_t> peerOwner(const std::optional<SocketEntry>& ours, std::uint32_t acceptedInode,
                               const std::optional<SocketEntry>& theirs);

class PeerLookup {
public:
    PeerLookup();
    ~PeerLookup();
    PeerLookup(const PeerLookup&) = delete;
    PeerLookup& operator=(const PeerLookup&) = delete;

    // The user owning the socket at the other end of fd, an IPv4 TCP connection whose
    // peer is on this machine; nothing when the kernel does not know it (the peer has
    // gone or closed its socket, or it is not a local socket).
    std::optional<uid_t> ownerOf(int fd);
    // The same where the caller knows both ends already (from accept, and the address it
    // listens on): each system call counts when a connection costs only a few.
    std::optional<uid_t> ownerOf(int fd, const sockaddr_in& peer, const sockaddr_in& local);

private:
    // The entries of our socket (own end local, other end peer) and of the peer's.
    bool entries(const sockaddr_in& peer, const sockaddr_in& local,
                 std::optional<SocketEntry>& ours, std::optional<SocketEntry>& theirs);

    int netlink_ = -1;
    unsigned sequence_ = 0;
};

} // namespace hostd
