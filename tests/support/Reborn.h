// An object that is always made at the one address its kind has: the address the last one
// was freed from, as an allocator may well hand out again at once. For tests of code that
// must not take a new object for a deleted one that stood at its address. One lives at a
// time.
//
//   auto* a = tree.add(new Reborn<TsCnrObj>("x1"));
//   tree.deleteObject(a);
//   auto* b = tree.add(new Reborn<TsCnrObj>("x2")); // b == a
#pragma once

#include <cstddef>
#include <cstdlib>

template <class Base>
class Reborn : public Base {
public:
    using Base::Base;

    static void* operator new(std::size_t size) {
        static_assert(sizeof(Reborn) <= sizeof slot_);
        if (size > sizeof slot_ || live_)
            std::abort();
        live_ = true;
        return slot_;
    }
    static void operator delete(void*) noexcept { live_ = false; }

private:
    alignas(std::max_align_t) static inline unsigned char slot_[512];
    static inline bool live_ = false;
};
