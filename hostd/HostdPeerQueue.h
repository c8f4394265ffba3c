// Work waiting its turn, kept per peer (the user at the other end of a connection), so that
// one peer's flood neither grows without bound nor holds the other peers back: each peer
// has a few places, held from push until the work is done, and the peers with something
// waiting take turns, one item each.
//
//   hostd::PeerQueue<Job> q(16);
//   if (!q.push(uid, job)) answerBusy();     // that peer has all its places taken
//   auto next = q.pop();                    // the next peer in turn, and its oldest job
//   run(next->second); q.done(next->first); // its place is free again
//
// Not locked: its owner keeps it under its own lock.
#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <optional>
#include <sys/types.h>
#include <utility>

namespace hostd {

template <class T> class PeerQueue {
public:
    explicit PeerQueue(std::size_t placesPerPeer) : places_(placesPerPeer) {}

    // False, and nothing kept, when the peer has all its places taken.
    bool push(uid_t peer, T item) {
        Peer& p = peers_[peer];
        if (p.held >= places_)
            return false;
        if (p.waiting.empty())
            turns_.push_back(peer);
        p.waiting.push_back(std::move(item));
        ++p.held;
        ++size_;
        return true;
    }

    // The next peer in turn and its oldest item; the peer keeps the place until done.
    std::optional<std::pair<uid_t, T>> pop() {
        if (turns_.empty())
            return std::nullopt;
        uid_t peer = turns_.front();
        turns_.pop_front();
        Peer& p = peers_[peer];
        std::optional<std::pair<uid_t, T>> out(std::in_place, peer, std::move(p.waiting.front()));
        p.waiting.pop_front();
        if (!p.waiting.empty())
            turns_.push_back(peer);
        --size_;
        return out;
    }

    // The work of one of the peer's popped items is done.
    void done(uid_t peer) {
        auto it = peers_.find(peer);
        if (it == peers_.end() || it->second.held == 0)
            return;
        if (--it->second.held == 0)
            peers_.erase(it);
    }

    // Items waiting, not counting those popped and not yet done.
    std::size_t size() const { return size_; }
    // Drops what waits; places of popped items stay held until done.
    void clear() {
        for (auto it = peers_.begin(); it != peers_.end();) {
            it->second.held -= it->second.waiting.size();
            it->second.waiting.clear();
            it = it->second.held ? std::next(it) : peers_.erase(it);
        }
        turns_.clear();
        size_ = 0;
    }

private:
    struct Peer {
        std::deque<T> waiting;
        std::size_t held = 0; // waiting, and popped but not done
    };
    std::size_t places_;
    std::map<uid_t, Peer> peers_;
    std::deque<uid_t> turns_; // the peers with something waiting, next first
    std::size_t size_ = 0;
};

} // namespace hostd
