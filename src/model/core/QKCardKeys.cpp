#include "model/core/QKCardKeys.h"

#include <cstddef>
#include <cstring>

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
    std::memset(&k, 0, sizeof k);
    copyKeyField(k.tarqClass, sizeof k.tarqClass, tarqClass);
    copyKeyField(k.keyword, sizeof k.keyword, keyword);
    copyKeyField(k.type, sizeof k.type, type);
    k.container = container;
    k.card = card;
    return k;
}

namespace {

// Sums the bytes up to the terminator or the end of the field, whichever comes first,
// so that a key that was not made by makeXKey cannot make the hash read past its field.
std::uint32_t byteSum(const char* field, std::size_t size) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < size && field[i]; ++i)
        sum += static_cast<unsigned char>(field[i]);
    return sum;
}

// Key fields are zero-filled behind their text (makeStatementKey, makeObjectKey), so two
// fields hold the same text exactly when all their bytes are equal.
template <std::size_t N> bool same(const char (&a)[N], const char (&b)[N]) {
    return std::memcmp(a, b, N) == 0;
}

constexpr char dontCareField[sizeof "<DONT_CARE>"] = "<DONT_CARE>";

template <std::size_t N> bool isDontCare(const char (&f)[N]) {
    static_assert(N >= sizeof dontCareField);
    return std::memcmp(f, dontCareField, sizeof dontCareField) == 0;
}

} // namespace

std::uint32_t hashStatementKey(std::uint32_t, const void* key) {
    auto* k = static_cast<const sStatementKey*>(key);
    return (byteSum(k->keyword, sizeof k->keyword) + byteSum(k->type, sizeof k->type)) % 100;
}

std::uint32_t hashObjectKey(std::uint32_t, const void* key) {
    auto* k = static_cast<const sObjectKey*>(key);
    return (byteSum(k->tarqClass, sizeof k->tarqClass) + byteSum(k->keyword, sizeof k->keyword)) %
           100;
}

std::uint32_t hashTarqClassKey(std::uint32_t, const void* key) {
    auto* k = static_cast<const sObjectKey*>(key);
    return byteSum(k->tarqClass, sizeof k->tarqClass) % 100;
}

std::int32_t compareStatementKeys(const void* stored, const void* key) {
    auto* a = static_cast<const sStatementKey*>(stored);
    auto* b = static_cast<const sStatementKey*>(key);
    // keyword and type lie side by side: one comparison covers both.
    static_assert(offsetof(sStatementKey, type) == sizeof a->keyword);
    // Most keys of a chain differ in their first bytes: look at eight of them first.
    std::uint64_t x, y;
    std::memcpy(&x, a->keyword, sizeof x);
    std::memcpy(&y, b->keyword, sizeof y);
    if (x != y)
        return 1;
    return std::memcmp(a->keyword, b->keyword, sizeof a->keyword + sizeof a->type) == 0 ? 0 : 1;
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
