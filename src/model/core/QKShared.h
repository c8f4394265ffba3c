// QKShared<T>: a value that copies share until one of them changes it.
//
// Cards copy their template's texts and operand descriptions for every statement of a
// source; sharing them keeps a copy to one pointer and one count. The count is atomic
// because cards are copied on loader threads while the GUI thread reads the templates.
//
//   QKShared<Texts> a;
//   a.own().name = "x";  // a has a block of its own
//   QKShared<Texts> b(a); // b shares it
//   b.own().name = "y";  // b gets its own block first; a still reads "x"
//
// A holder may also borrow a value (borrow()): it reads the value without a count of its
// own, for the many holders that something else keeps the value alive for (the cards
// copied from one template, whose operand descriptions one list keeps). A copy or move
// of a borrowing holder counts again, so that it may outlive the lender.
#pragma once

#include <atomic>
#include <cstdint>

template <class T> class QKShared {
public:
    QKShared() = default;
    QKShared(const QKShared& o) : b_(acquire(o.block())) {}
    QKShared(QKShared&& o) noexcept {
        if (o.borrowed()) {
            b_ = acquire(o.block());
        } else {
            b_ = o.b_;
            o.b_ = 0;
        }
    }
    QKShared& operator=(const QKShared& o) {
        const std::uintptr_t b = acquire(o.block());
        release();
        b_ = b;
        return *this;
    }
    QKShared& operator=(QKShared&& o) noexcept {
        if (this != &o) {
            if (o.borrowed()) {
                *this = o;
            } else {
                release();
                b_ = o.b_;
                o.b_ = 0;
            }
        }
        return *this;
    }
    ~QKShared() { release(); }

    // Reads o's value from now on without counting it: o's value must outlive this holder.
    void borrow(const QKShared& o) {
        release();
        b_ = o.block() ? reinterpret_cast<std::uintptr_t>(o.block()) | kBorrowed : 0;
    }

    // The shared value, or null while none was ever set.
    const T* get() const { return block() ? &block()->data : nullptr; }
    // The value, for changing: first made this holder's own when others share it.
    T& own() {
        Block* b = block();
        if (!b) {
            b_ = reinterpret_cast<std::uintptr_t>(new Block{});
        } else if (borrowed()) {
            b_ = reinterpret_cast<std::uintptr_t>(new Block{b->data});
        } else if (b->refs.load(std::memory_order_acquire) != 1) {
            Block* copy = new Block{b->data};
            release();
            b_ = reinterpret_cast<std::uintptr_t>(copy);
        }
        return block()->data;
    }

private:
    struct Block {
        T data;
        std::atomic<int> refs{1};
    };
    static constexpr std::uintptr_t kBorrowed = 1;
    Block* block() const { return reinterpret_cast<Block*>(b_ & ~kBorrowed); }
    bool borrowed() const { return (b_ & kBorrowed) != 0; }
    static std::uintptr_t acquire(Block* b) {
        if (b)
            b->refs.fetch_add(1, std::memory_order_relaxed);
        return reinterpret_cast<std::uintptr_t>(b);
    }
    void release() {
        Block* b = block();
        if (b && !borrowed() && b->refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete b;
        b_ = 0;
    }

    std::uintptr_t b_ = 0;
};
