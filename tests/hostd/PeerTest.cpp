// Whom the peer check takes a connection to come from: read off crafted kernel answers,
// and over live loopback connections as whatever user runs the tests.
#include "hostd/HostdPeer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace {

// One netlink message as the kernel frames it; body empty for an error or done message.
std::vector<char> message(unsigned sequence, std::uint16_t type, const void* body, std::size_t size) {
    // NLMSG_SPACE rounds the buffer up to netlink alignment so that joined messages start where
    // the kernel would put them, while nlmsg_len holds the unpadded NLMSG_LENGTH.
    std::vector<char> out(NLMSG_SPACE(size));
    nlmsghdr h{};
    h.nlmsg_len = static_cast<std::uint32_t>(NLMSG_LENGTH(size));
    h.nlmsg_type = type;
    h.nlmsg_seq = sequence;
    std::memcpy(out.data(), &h, sizeof h);
    // A zero size leaves the body untouched, so a caller may pass a null pointer.
    if (size)
        std::memcpy(out.data() + NLMSG_HDRLEN, body, size);
    return out;
}

// Only the family, state, uid and inode are filled in; every other field of the entry stays zero.
std::vector<char> entryMessage(unsigned sequence, std::uint8_t state, uid_t uid, std::uint32_t inode) {
    inet_diag_msg m{};
    m.idiag_family = AF_INET;
    m.idiag_state = state;
    m.idiag_uid = uid;
    m.idiag_inode = inode;
    return message(sequence, SOCK_DIAG_BY_FAMILY, &m, sizeof m);
}

// Concatenates messages into one buffer, as a single receive from the socket may hold several.
std::vector<char> joined(std::vector<std::vector<char>> parts) {
    std::vector<char> out;
    for (auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

hostd::DiagAnswer read(const std::vector<char>& bytes, unsigned sequence) {
    return hostd::readDiagAnswer(bytes.data(), bytes.size(), sequence);
}

TEST(PeerAnswerTest, TheAnswerToTheQuestionAskedIsRead) {
    // One buffer holds a stale answer tagged 6 with user 0, then the answer tagged 7. Asked for 7,
    // the reader must skip the first and take user 1000 and inode 42.
    auto a = read(joined({entryMessage(6, TCP_ESTABLISHED, 0, 1), entryMessage(7, TCP_ESTABLISHED, 1000, 42)}), 7);
    ASSERT_TRUE(a.done);
    ASSERT_TRUE(a.entry);
    EXPECT_EQ(a.entry->uid, 1000u) << "the late answer to question 6 was taken";
    EXPECT_EQ(a.entry->inode, 42u);
    EXPECT_EQ(a.entry->state, TCP_ESTABLISHED);

    // A buffer holding only the stale answer is not done, so the caller keeps receiving.
    EXPECT_FALSE(read(entryMessage(6, TCP_ESTABLISHED, 1000, 42), 7).done) << "only a late answer: read on";

    // An error reply for the sequence asked, here ENOENT, ends the answer with no entry.
    nlmsgerr error{};
    error.error = -ENOENT;
    auto e = read(message(7, NLMSG_ERROR, &error, sizeof error), 7);
    EXPECT_TRUE(e.done);
    EXPECT_FALSE(e.entry);

    // Only five body bytes, far fewer than an inet_diag_msg, are tagged as an entry. The reader
    // must finish without an entry instead of reading past the buffer.
    auto cut = message(7, SOCK_DIAG_BY_FAMILY, "short", 5);
    auto c = read(cut, 7);
    EXPECT_TRUE(c.done);
    EXPECT_FALSE(c.entry) << "an answer too short for an entry was read past its end";
}

// peerOwner yields the peer's user only when our entry carries the accepted socket's inode and the
// peer's entry is ESTABLISHED. Our own entry may already be in CLOSE_WAIT. An ESTABLISHED peer
// with user 0 and inode 0, or any missing entry, gives no owner.
TEST(PeerAnswerTest, OnlyALiveEstablishedPeerOfTheAcceptedSocketHasAnOwner) {
    const std::uint32_t accepted = 555;
    const hostd::SocketEntry ours{TCP_ESTABLISHED, 1000, accepted};
    struct Case {
        const char* what;
        std::optional<hostd::SocketEntry> ours, theirs;
        std::optional<uid_t> owner;
    } cases[] = {
        {"a live peer", ours, hostd::SocketEntry{TCP_ESTABLISHED, 1001, 777}, 1001u},
        {"our end already told of the close", hostd::SocketEntry{TCP_CLOSE_WAIT, 1000, accepted},
         hostd::SocketEntry{TCP_ESTABLISHED, 1001, 777}, 1001u},
        // A closed client socket lingers with user 0 and no inode, in one of these states.
        {"a time-wait peer", ours, hostd::SocketEntry{TCP_TIME_WAIT, 0, 0}, std::nullopt},
        {"a peer closing after its close", ours, hostd::SocketEntry{TCP_FIN_WAIT2, 0, 0}, std::nullopt},
        {"a peer closing, still held", ours, hostd::SocketEntry{TCP_FIN_WAIT1, 1001, 777}, std::nullopt},
        {"an established peer no program holds", ours, hostd::SocketEntry{TCP_ESTABLISHED, 0, 0},
         std::nullopt},
        {"no peer entry", ours, std::nullopt, std::nullopt},
        {"our entry is another socket", hostd::SocketEntry{TCP_ESTABLISHED, 1000, accepted + 1},
         hostd::SocketEntry{TCP_ESTABLISHED, 1001, 777}, std::nullopt},
        {"no entry of ours", std::nullopt, hostd::SocketEntry{TCP_ESTABLISHED, 1001, 777}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hostd::peerOwner(c.ours, accepted, c.theirs), c.owner) << c.what;
    // Our inode of 0 equals the accepted inode of 0 here, yet no owner is given, so a zero inode
    // never counts as a match.
    EXPECT_EQ(hostd::peerOwner(hostd::SocketEntry{TCP_ESTABLISHED, 0, 0}, 0,
                               hostd::SocketEntry{TCP_ESTABLISHED, 1001, 777}),
              std::nullopt)
        << "no inode of ours matches an entry without one";
}

// A listening socket on a free loopback port, one client connected to it, and the
// accepted end.
struct LivePair {
    // Each descriptor stays -1 until its step succeeds, so any failed setup shows up as accepted <
    // 0, which the tests assert on.
    int listener = -1, client = -1, accepted = -1;
    LivePair() {
        listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        // The port is left at zero so that bind picks a free one; getsockname then writes the
        // chosen port back into a for connect.
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            ::listen(listener, 4) != 0 ||
            ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            return;
        client = ::socket(AF_INET, SOCK_STREAM, 0);
        if (::connect(client, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
            return;
        // The loopback connect has already completed into the listen backlog, so this accept finds
        // the connection waiting.
        accepted = ::accept(listener, nullptr, nullptr);
    }
    ~LivePair() {
        for (int fd : {accepted, client, listener})
            if (fd >= 0)
                ::close(fd);
    }
};

TEST(PeerLookupTest, ALiveLoopbackPeerIsOwnedByItsUser) {
    LivePair p;
    ASSERT_GE(p.accepted, 0);
    hostd::PeerLookup peers;
    // This process created the client socket, so its owner is the effective user running the
    // tests.
    EXPECT_EQ(peers.ownerOf(p.accepted), ::geteuid());
    EXPECT_EQ(peers.ownerOf(p.listener), std::nullopt) << "a socket with no peer";
}

TEST(PeerLookupTest, APeerThatClosedItsSocketHasNoOwner) {
    LivePair p;
    ASSERT_GE(p.accepted, 0);
    // The client closes first; once its close has reached us, its socket is a time-wait
    // entry of the kernel's that reports user 0.
    ::close(p.client);
    // Marked closed so that the destructor does not close the descriptor a second time.
    p.client = -1;
    pollfd w{p.accepted, POLLIN, 0};
    // POLLIN followed by a zero-byte recv proves the client's FIN reached the accepted end before
    // the lookup.
    ASSERT_EQ(::poll(&w, 1, 5000), 1) << "the client's close never arrived";
    char c;
    ASSERT_EQ(::recv(p.accepted, &c, 1, 0), 0);
    hostd::PeerLookup peers;
    EXPECT_EQ(peers.ownerOf(p.accepted), std::nullopt);
}

} // namespace
