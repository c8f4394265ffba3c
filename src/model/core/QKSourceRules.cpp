#include "model/core/QKSourceRules.h"

#include "model/core/QKCopyBytes.h"
#include "model/core/QKSourceReader.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

bool endsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// Bytes that a UTF-8 character of this lead byte takes; 0 for a byte that cannot lead.
std::size_t utf8Length(unsigned char lead) {
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0)
        return 4;
    return 0;
}

} // namespace

bool sourceSpecialCharacter(char c) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F || TsString::isSpace(c))
        return true;
    return std::string_view(",='\"\\/()*").find(c) != std::string_view::npos;
}

bool concatenationCharacterUsable(std::string_view separator) {
    if (separator.empty())
        return false;
    const std::size_t n = utf8Length(static_cast<unsigned char>(separator[0]));
    if (n != separator.size())
        return false;
    if (n == 1)
        return !sourceSpecialCharacter(separator[0]);
    for (std::size_t i = 1; i < n; ++i)
        if ((static_cast<unsigned char>(separator[i]) & 0xC0) != 0x80)
            return false;
    return true;
}

bool separatorBreaksRoundTrip(std::string_view separator) {
    if (separator.empty())
        return false;
    if (!concatenationCharacterUsable(separator))
        return true;
    const auto c = static_cast<unsigned char>(separator[0]);
    return c >= 0x7f || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

namespace {

// The bytes of a value that the rules look at, from one pass: a line end anywhere, the
// first closing delimiter past the opening one, the last comma, anything past ASCII.
struct ValueBytes {
    bool lineEnd = false;
    bool ascii = true;
    std::size_t firstClose = std::string_view::npos;
    std::size_t lastComma = std::string_view::npos;
};

#if defined(__SSE2__)
// The n < 16 bytes at p as a block, zero behind them, read without touching the bytes
// past them.
__m128i shortBlock(const char* p, std::size_t n) {
    auto word = [](const char* at, std::size_t size) {
        std::uint64_t w = 0;
        std::memcpy(&w, at, size);
        return w;
    };
    std::uint64_t low = 0, high = 0;
    if (n >= 8) {
        low = word(p, 8);
        high = n > 8 ? word(p + n - 8, 8) >> (8 * (16 - n)) : 0;
    } else if (n >= 4) {
        low = word(p, 4) | word(p + n - 4, 4) << (8 * (n - 4));
    } else if (n > 0) {
        low = std::uint64_t(static_cast<unsigned char>(p[0])) |
              std::uint64_t(static_cast<unsigned char>(p[n / 2])) << (8 * (n / 2)) |
              std::uint64_t(static_cast<unsigned char>(p[n - 1])) << (8 * (n - 1));
    }
    return _mm_set_epi64x(static_cast<long long>(high), static_cast<long long>(low));
}
#endif

// With `copy`, the value's bytes are copied there in the same pass.
ValueBytes scanValueBytes(std::string_view value, char close, char* copy) {
    ValueBytes r;
    const char* p = value.data();
    const std::size_t n = value.size();
#if defined(__SSE2__)
    // Sixteen bytes at a time; a short value is looked at from a padded copy, and the
    // last bytes of a long one from a block that overlaps the one before, its repeated
    // bytes masked out. Most blocks hold none of the bytes asked about: one test each.
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i comma = _mm_set1_epi8(',');
    const __m128i closing = _mm_set1_epi8(close);
    unsigned ends = 0;
    unsigned high = 0;
    auto block = [&](const __m128i x, std::size_t at, unsigned valid) {
        __m128i any = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, lf), _mm_cmpeq_epi8(x, cr)),
                                   _mm_or_si128(_mm_cmpeq_epi8(x, comma), x));
        if (close)
            any = _mm_or_si128(any, _mm_cmpeq_epi8(x, closing));
        if (!(unsigned(_mm_movemask_epi8(any)) & valid))
            return;
        ends |= unsigned(
                    _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(x, lf), _mm_cmpeq_epi8(x, cr)))) &
                valid;
        high |= unsigned(_mm_movemask_epi8(x)) & valid;
        if (const unsigned commas = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(x, comma))) & valid)
            r.lastComma = at + 31 - std::size_t(std::countl_zero(commas));
        if (close && r.firstClose == std::string_view::npos) {
            unsigned closes = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(x, closing))) & valid;
            if (at == 0)
                closes &= ~1u; // the opening delimiter itself
            if (closes)
                r.firstClose = at + std::size_t(std::countr_zero(closes));
        }
    };
    auto load = [](const char* b) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(b)); };
    if (n < 16) {
        // Gathered in registers: bytes stored one way and read back as one block would wait
        // for the stores to drain, and most values are this short.
        if (copy)
            copyBytes(copy, p, n);
        block(shortBlock(p, n), 0, (1u << n) - 1);
    } else {
        std::size_t i = 0;
        for (; i + 16 <= n; i += 16) {
            const __m128i x = load(p + i);
            if (copy)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(copy + i), x);
            block(x, i, 0xFFFF);
        }
        if (i < n) {
            const __m128i x = load(p + n - 16);
            if (copy)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(copy + n - 16), x);
            block(x, n - 16, (0xFFFFu << (16 - (n - i))) & 0xFFFF);
        }
    }
    r.lineEnd = ends != 0;
    r.ascii = high == 0;
#else
    for (std::size_t i = 0; i < n; ++i) {
        const char c = p[i];
        if (c == '\n' || c == '\r')
            r.lineEnd = true;
        else if (c == ',')
            r.lastComma = i;
        if (static_cast<unsigned char>(c) >= 0x80)
            r.ascii = false;
        if (close && c == close && i > 0 && r.firstClose == std::string_view::npos)
            r.firstClose = i;
    }
    if (copy)
        copyBytes(copy, p, n);
#endif
    return r;
}

} // namespace

QKValueTraits operandValueTraits(std::string_view value, std::string_view separator, char* copy) {
    if (value.empty())
        return {true, true};
    const char close = closingDelimiter(value.front());
    const ValueBytes bytes = scanValueBytes(value, close, copy);
    QKValueTraits traits{false, bytes.ascii};
    // The writer leaves this one out, as it does an empty value.
    if (value == "\"\"")
        return traits;
    if (TsString::isSpace(value.front()) || TsString::isSpace(value.back()))
        return traits;
    if (operandValueEndsInMarker(value, separator))
        return traits;
    // No line end anywhere; past its closing delimiter (or anywhere, without one) a comma
    // ends the value.
    if (bytes.lineEnd)
        return traits;
    std::size_t from = 0;
    if (close) {
        if (bytes.firstClose == std::string_view::npos)
            return traits; // would close on a later operand's delimiter
        from = bytes.firstClose + 1;
    }
    traits.carried = bytes.lastComma == std::string_view::npos || bytes.lastComma < from;
    return traits;
}

bool operandValueEndsInMarker(std::string_view value, std::string_view separator) {
    // Followed by the comma that joins the next operand, the value would end in the
    // concatenation marker and swallow what follows.
    if (separator.empty())
        separator = kDefaultSeparator;
    return !value.empty() && value.back() == separator.back() && endsWith(value, separator) &&
           endsWith(value.substr(0, value.size() - separator.size()), separator);
}

bool operandValueCarried(std::string_view value, std::string_view separator) {
    return operandValueTraits(value, separator).carried;
}

std::string carriedOperandValue(std::string_view value, std::string_view separator) {
    if (operandValueCarried(value, separator))
        return std::string(value);
    if (value == "\"\"")
        return {};
    for (const char quote : {'\'', '"'}) {
        std::string quoted;
        quoted.reserve(value.size() + 2);
        quoted.append(1, quote).append(value).append(1, quote);
        if (operandValueCarried(quoted, separator))
            return quoted;
    }
    return {};
}

bool sourceUpperCasesValue(std::string_view operandKeyword) {
    const TsString key = TsString(operandKeyword).stripped().upper();
    return key == "TYPE" || key == "MAIN_ZYP_TYPE";
}
