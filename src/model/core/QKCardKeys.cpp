#include "model/core/QKCardKeys.h"

#include "model/core/QKKeyText.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

void copyKeyField(char* field, std::size_t size, std::string_view text) {
    std::size_t n = text.size() < size ? text.size() : size - 1;
    // An empty view may carry no address at all, which memcpy must not be given.
    if (n)
        std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

sStatementKey makeStatementKey(std::string_view keyword, std::string_view type,
                               QKControlCard* card) {
    sStatementKey k;
    std::memset(&k, 0, sizeof k);
    copyKeyField(k.keyword, sizeof k.keyword, keyword);
    copyKeyField(k.type, sizeof k.type, type);
    k.card = card;
    return k;
}

sObjectKey makeObjectKey(std::string_view tarqClass, std::string_view keyword,
                         std::string_view type, TsCnrCtl* container, QKControlCard* card) {
    sObjectKey k;
    std::memset(static_cast<void*>(&k), 0, sizeof k);
    copyKeyField(k.tarqClass, sizeof k.tarqClass, tarqClass);
    copyKeyField(k.keyword, sizeof k.keyword, keyword);
    copyKeyField(k.type, sizeof k.type, type);
    k.container = container;
    k.card = card;
    return k;
}

namespace {

#if defined(__SSE2__)

// 0xFF for the first n bytes of the 16 read from keepFirst(n), 0 for the rest.
constexpr unsigned char keepMasks[32] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                         0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

__m128i keepFirst(int n) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(keepMasks + 16 - n));
}

// Two 64-bit sums: of the low and of the high eight bytes.
__m128i halfSums(__m128i x) {
    return _mm_sad_epu8(x, _mm_setzero_si128());
}

std::uint32_t total(__m128i halves) {
    return std::uint32_t(_mm_cvtsi128_si32(halves) +
                         _mm_cvtsi128_si32(_mm_unpackhi_epi64(halves, halves)));
}

std::uint32_t sumBytes(__m128i x) {
    return total(halfSums(x));
}

__m128i load16(const char* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// Bit i set when byte i of x is zero.
unsigned zeroMask(__m128i x) {
    return unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_setzero_si128())));
}

// Sums the bytes up to the terminator or the end of the field, whichever comes first,
// so that bytes behind the text (a key not made by makeXKey) never count. Sixteen bytes
// at a time: most keywords and types end within the first sixteen.
template <std::size_t N> std::uint32_t byteSum(const char (&field)[N]) {
    std::uint32_t sum = 0;
    std::size_t i = 0;
    for (; i + 16 <= N; i += 16) {
        const __m128i x = load16(field + i);
        const unsigned zeros = zeroMask(x);
        if (zeros)
            return sum + sumBytes(_mm_and_si128(x, keepFirst(std::countr_zero(zeros))));
        sum += sumBytes(x);
    }
    for (; i < N && field[i]; ++i)
        sum += static_cast<unsigned char>(field[i]);
    return sum;
}

#else

constexpr std::uint64_t evenBytes = 0x00FF00FF00FF00FFull;

// Sums the bytes up to the terminator or the end of the field, whichever comes first,
// so that a key that was not made by makeXKey cannot make the hash read past its field.
template <std::size_t N> std::uint32_t byteSum(const char (&field)[N]) {
    static_assert(N / 8 * 2 * 255 < 0x10000, "a 16-bit lane must not overflow");
    std::uint64_t lanes = 0; // four 16-bit sums
    std::size_t i = 0;
    for (; i + 8 <= N; i += 8) {
        std::uint64_t x = keyWordAt(field + i);
        const bool ended = keyZeroBytes(x) != 0;
        if (ended)
            x = keyBeforeTerminator(x);
        lanes += (x & evenBytes) + ((x >> 8) & evenBytes);
        if (ended)
            return std::uint32_t((lanes * 0x0001000100010001ull) >> 48);
    }
    std::uint32_t sum = std::uint32_t((lanes * 0x0001000100010001ull) >> 48);
    for (; i < N && field[i]; ++i)
        sum += static_cast<unsigned char>(field[i]);
    return sum;
}

#endif

// Whether two fields hold the same text (up to their terminators, or their whole size).
template <std::size_t N> bool same(const char (&a)[N], const char (&b)[N]) {
    return keyTextEqual(a, b, N);
}

constexpr char dontCareField[sizeof "<DONT_CARE>"] = "<DONT_CARE>";

template <std::size_t N> bool isDontCare(const char (&f)[N]) {
    static_assert(N >= sizeof dontCareField);
    return std::memcmp(f, dontCareField, sizeof dontCareField) == 0;
}

} // namespace

namespace {

// The byte sum of keyword and type, and which of them end within sixteen bytes.
[[gnu::always_inline]] inline sHashKeyDigest statementKeyDigestOf(const void* key) {
    auto* k = static_cast<const sStatementKey*>(key);
#if defined(__SSE2__)
    // Every lookup of a statement hashes: keyword and type that both end within sixteen
    // bytes, the usual case, take one straight run.
    const __m128i keyword = load16(k->keyword);
    const __m128i type = load16(k->type);
    const unsigned keywordEnds = zeroMask(keyword);
    const unsigned typeEnds = zeroMask(type);
    if (keywordEnds && typeEnds) {
        const std::uint32_t sum = total(_mm_add_epi64(
            halfSums(_mm_and_si128(keyword, keepFirst(std::countr_zero(keywordEnds)))),
            halfSums(_mm_and_si128(type, keepFirst(std::countr_zero(typeEnds))))));
        return makeHashKeyDigest(sum % 100, sum, 3);
    }
#endif
    // Long texts are left unmarked: equal keys still agree, as they come this way alike.
    const std::uint32_t sum = byteSum(k->keyword) + byteSum(k->type);
    return makeHashKeyDigest(sum % 100, sum, 0);
}

sHashKeyDigest statementKeyDigest(const void* key) {
    return statementKeyDigestOf(key);
}

} // namespace

// Equal keys have equal sums, and compareStatementKeys compares the texts of keyword and
// type: a lookup reads a stored key only when its sum is the key's, and then only up to
// the ends of its texts.
const sHashKeyLayout statementKeyLayout = {
    statementKeyDigest,
    2,
    {{offsetof(sStatementKey, keyword), sizeof(sStatementKey::keyword)},
     {offsetof(sStatementKey, type), sizeof(sStatementKey::type)}}};

std::uint32_t hashStatementKey(std::uint32_t, const void* key) {
    return statementKeyDigestOf(key).hash;
}

std::uint32_t hashObjectKey(std::uint32_t, const void* key) {
    auto* k = static_cast<const sObjectKey*>(key);
    return (byteSum(k->tarqClass) + byteSum(k->keyword)) % 100;
}

std::uint32_t hashTarqClassKey(std::uint32_t, const void* key) {
    auto* k = static_cast<const sObjectKey*>(key);
    return byteSum(k->tarqClass) % 100;
}

std::int32_t compareStatementKeys(const void* stored, const void* key) {
    auto* a = static_cast<const sStatementKey*>(stored);
    auto* b = static_cast<const sStatementKey*>(key);
    // Texts, not fields: a key copied from elsewhere may carry bytes behind a terminator,
    // which its hash already ignores.
    return same(a->keyword, b->keyword) && same(a->type, b->type) ? 0 : 1;
}

std::int32_t compareObjectKeys(const void* stored, const void* key) {
    auto* a = static_cast<const sObjectKey*>(stored);
    auto* b = static_cast<const sObjectKey*>(key);
    bool equal;
    if (isDontCare(a->keyword) || isDontCare(b->keyword))
        equal = same(a->tarqClass, b->tarqClass);
    else if (isDontCare(a->tarqClass))
        equal = same(a->keyword, b->keyword) && same(a->type, b->type);
    else
        equal = same(a->tarqClass, b->tarqClass) && same(a->keyword, b->keyword) &&
                same(a->type, b->type);
    return equal ? 0 : 1;
}

void QKOperandKeyIndex::add(std::string_view keyword, int value) {
    const Words w = wordsOf(keyword);
    const int first = find(keyword, w);
    const int at = int(entries_.size());
    entries_.push_back({w, std::uint32_t(keyword.size()), value, -1, -1});
    if (first >= 0) {
        int last = first;
        while (entries_[std::size_t(last)].next >= 0)
            last = entries_[std::size_t(last)].next;
        entries_[std::size_t(last)].next = at;
        return;
    }
    if (keyword.size() > 16) {
        entries_.back().whole = int(longKeywords_.size());
        longKeywords_.emplace_back(keyword);
    }
    firsts_.push_back(at);
    if (slots_.size() >= 2 * firsts_.size()) {
        place(at);
        return;
    }
    std::size_t size = 8;
    while (size < 2 * firsts_.size())
        size *= 2;
    slots_.assign(size, 0);
    for (const int f : firsts_)
        place(f);
}

void QKOperandKeyIndex::place(int at) {
    const Entry& e = entries_[std::size_t(at)];
    const std::size_t mask = slots_.size() - 1;
    std::size_t s = slotOf(e.words, e.size, mask);
    while (slots_[s])
        s = (s + 1) & mask;
    slots_[s] = std::uint32_t(at) + 1;
}

std::vector<TsString> splitCardList(const TsString& list) {
    std::vector<TsString> pieces;
    std::string_view rest = list.view();
    while (true) {
        std::size_t comma = rest.find(',');
        TsString piece(rest.substr(0, comma));
        piece.strip();
        if (!piece.isEmpty())
            pieces.push_back(piece);
        if (comma == std::string_view::npos)
            break;
        rest.remove_prefix(comma + 1);
    }
    return pieces;
}

bool isEmptyQuotes(const TsString& value) {
    return value == "\"\"";
}

std::vector<std::pair<TsString, TsString>>
statementKeyPairs(const TsString& keywords, const TsString& types, bool typesApply) {
    std::vector<std::pair<TsString, TsString>> pairs;
    std::vector<TsString> typeList = splitCardList(types);
    std::size_t nextType = 0;
    for (const TsString& k : splitCardList(keywords)) {
        if (!typesApply || nextType == typeList.size()) {
            pairs.emplace_back(k, TsString());
            continue;
        }
        for (; nextType < typeList.size(); ++nextType)
            pairs.emplace_back(k,
                               isEmptyQuotes(typeList[nextType]) ? TsString() : typeList[nextType]);
    }
    return pairs;
}
