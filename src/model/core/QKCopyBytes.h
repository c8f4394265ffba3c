// copyBytes: memcpy for the many short pieces of text a writer puts together (a keyword,
// "=", a line end, the blanks between operands), moved without a call to the library.
//
//   at = copyBytes(at, keyword.data(), keyword.size());
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace qkbytes {

// Moves n bytes, sizeof(Word) <= n <= 2 * sizeof(Word), as two words that may overlap.
template <class Word> inline void moveWords(char* at, const char* s, std::size_t n) {
    Word head, tail;
    std::memcpy(&head, s, sizeof head);
    std::memcpy(&tail, s + n - sizeof tail, sizeof tail);
    std::memcpy(at, &head, sizeof head);
    std::memcpy(at + n - sizeof tail, &tail, sizeof tail);
}

} // namespace qkbytes

// Copies n bytes to `at` (the two ranges apart) and answers the end of the copy.
[[gnu::always_inline]] inline char* copyBytes(char* at, const char* s, std::size_t n) {
    if (n > 16)
        std::memcpy(at, s, n);
    else if (n >= 8)
        qkbytes::moveWords<std::uint64_t>(at, s, n);
    else if (n >= 4)
        qkbytes::moveWords<std::uint32_t>(at, s, n);
    else if (n > 0) {
        at[0] = s[0];
        at[n / 2] = s[n / 2];
        at[n - 1] = s[n - 1];
    }
    return at + n;
}
