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
#pragma once

#include <atomic>

template <class T> class QKShared {
public:
    QKShared() = default;
    QKShared(const QKShared& o) : b_(acquire(o.b_)) {}
    QKShared(QKShared&& o) noexcept : b_(o.b_) { o.b_ = nullptr; }
    QKShared& operator=(const QKShared& o) {
        Block* b = acquire(o.b_);
        release(b_);
        b_ = b;
        return *this;
    }
    QKShared& operator=(QKShared&& o) noexcept {
        if (this != &o) {
            release(b_);
            b_ = o.b_;
            o.b_ = nullptr;
        }
        return *this;
    }
    ~QKShared() { release(b_); }

    // The shared value, or null while none was ever set.
    const T* get() const { return b_ ? &b_->data : nullptr; }
    // The value, for changing: first made this holder's own when others share it.
    T& own() {
        if (!b_)
            b_ = new Block{};
        else if (b_->refs.load(std::memory_order_acquire) != 1) {
            Block* b = new Block{b_->data};
            release(b_);
            b_ = b;
        }
        return b_->data;
    }

private:
    struct Block {
        T data;
        std::atomic<int> refs{1};
    };
    static Block* acquire(Block* b) {
        if (b)
            b->refs.fetch_add(1, std::memory_order_relaxed);
        return b;
    }
    static void release(Block* b) {
        if (b && b->refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete b;
    }

    Block* b_ = nullptr;
};
