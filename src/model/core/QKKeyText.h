// Texts in the fixed, zero-terminated fields of the card-table keys, read eight bytes at
// a time: a card lookup runs for every statement of a source, and most keywords and types
// end within their first word or two. Shared by the key hashes and the table's compare so
// that both agree on where a text ends.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

static_assert(std::endian::native == std::endian::little);

inline std::uint64_t keyWordAt(const char* p) {
    std::uint64_t x;
    std::memcpy(&x, p, sizeof x);
    return x;
}

// The high bit of the word's first zero byte is set (bits above it may be too).
inline std::uint64_t keyZeroBytes(std::uint64_t x) {
    return (x - 0x0101010101010101ull) & ~x & 0x8080808080808080ull;
}

// The word's bytes in front of its first zero byte, the rest cleared.
inline std::uint64_t keyBeforeTerminator(std::uint64_t x) {
    const std::uint64_t zero = keyZeroBytes(x);
    if (!zero)
        return x;
    const int bits = std::countr_zero(zero) - 7;
    return bits == 0 ? 0 : x & ((std::uint64_t(1) << bits) - 1);
}

// Whether the `size` bytes at a and at b hold the same text: the bytes up to the
// terminator, or all of them when there is none; what lies behind a terminator is not
// looked at.
inline bool keyTextEqual(const char* a, const char* b, std::size_t size) {
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        const std::uint64_t x = keyWordAt(a + i);
        const std::uint64_t y = keyWordAt(b + i);
        if (x != y) // equal only when both texts end here alike
            return keyZeroBytes(x) && keyBeforeTerminator(x) == keyBeforeTerminator(y);
        if (keyZeroBytes(x))
            return true;
    }
    for (; i < size; ++i) {
        if (a[i] != b[i])
            return false;
        if (!a[i])
            return true;
    }
    return true;
}
