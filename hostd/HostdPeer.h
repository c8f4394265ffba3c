// Who is at the other end of a loopback connection: the user that owns the peer's socket,
// looked up in the kernel's table of TCP sockets (sock_diag over netlink, as ss(8) reads
// it). A loopback port is open to every local user, and most requests carry no
// credentials, so the server serves only the users it was told to serve.
//
//   hostd::PeerLookup peers;                 // one netlink socket, for one thread
//   std::optional<uid_t> uid = peers.ownerOf(acceptedFd);
//   if (!uid || !served(*uid)) refuse();
#pragma once

#include <optional>
#include <sys/types.h>

namespace hostd {

class PeerLookup {
public:
    PeerLookup();
    ~PeerLookup();
    PeerLookup(const PeerLookup&) = delete;
    PeerLookup& operator=(const PeerLookup&) = delete;

    // The user owning the socket at the other end of fd, an IPv4 TCP connection whose
    // peer is on this machine; nothing when the kernel does not know it (the peer has
    // gone, or it is not a local socket).
    std::optional<uid_t> ownerOf(int fd);

private:
    int netlink_ = -1;
    unsigned sequence_ = 0;
};

} // namespace hostd
