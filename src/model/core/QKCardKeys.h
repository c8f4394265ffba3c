// Keys of the card lookup tables, and the rules that match them.
//
// Three hash tables find template cards again after loading: by statement keyword and
// type (sStatementKey, statementTable), by keyword and type in the resource tree, and by
// TARQ class in the TARQ tree (both sObjectKey). The keys are plain fixed-size records,
// because the hash table copies its elements byte for byte; texts that do not fit are
// cut, always leaving the terminating zero. Cards and trees are borrowed pointers.
//
//   sStatementKey k = makeStatementKey("IP_ROUTER", "CORE");
//   auto* hit = static_cast<sStatementKey*>(hashFind(statementTable, &k));
//
// "<DONT_CARE>" in a keyword (stored or looked up) makes two object keys match on the
// class alone; in the stored class it makes them match on keyword and type. A
// "<DONT_CARE>" class in the looked-up key alone is no wildcard, and the type never is.
#pragma once

#include "model/core/QKHashTable.h"
#include "tessel/core/TsCnrObj.h"
#include "tessel/core/TsString.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QKControlCard;
class TsCnrCtl;

inline constexpr const char* dontCare = "<DONT_CARE>";

struct sStatementKey {
    char keyword[64];
    char type[64];
    QKControlCard* card;
};

struct sObjectKey {
    char tarqClass[64];
    char keyword[65];
    char type[65];
    TsCnrCtl* container;
    QKControlCard* card;
    // The card as a tree object, so a lookup can tell that the operator deleted it; none
    // for an entry whose card is no tree object of its own (a test's stand-in).
    TsCnrObjRef node;
};

// Copies text into a zero-terminated field of `size` bytes, cut to fit.
void copyKeyField(char* field, std::size_t size, std::string_view text);

sStatementKey makeStatementKey(std::string_view keyword, std::string_view type,
                               QKControlCard* card = nullptr);
sObjectKey makeObjectKey(std::string_view tarqClass, std::string_view keyword,
                         std::string_view type, TsCnrCtl* container = nullptr,
                         QKControlCard* card = nullptr);
// Keys as the lookups are asked: a resource-tree template by keyword and type (class
// "<DONT_CARE>", so the key hashes like the entries), a class card by its class.
inline sObjectKey resourceLookupKey(std::string_view keyword, std::string_view type) {
    return makeObjectKey(dontCare, keyword, type);
}
inline sObjectKey tarqClassLookupKey(std::string_view tarqClass) {
    return makeObjectKey(tarqClass, dontCare, dontCare);
}

// Hash and compare callbacks for hashCreate. The hashes ignore the bucket count and
// answer a value below 100.
std::uint32_t hashStatementKey(std::uint32_t bucketCount, const void* key);
std::uint32_t hashObjectKey(std::uint32_t bucketCount, const void* key);
std::uint32_t hashTarqClassKey(std::uint32_t bucketCount, const void* key);
std::int32_t compareStatementKeys(const void* stored, const void* key);
std::int32_t compareObjectKeys(const void* stored, const void* key);
// What statementTable knows of its keys (hashSetKeyLayout): lookups then compare the
// full byte sum of each chain neighbour before its texts.
extern const sHashKeyLayout statementKeyLayout;

// The operand keywords of one template, for matching the keys of many statements against
// them: each keyword is kept as its size and two words that hold its bytes, in one small
// block found by a hash of those, so that telling a key takes a few loads and never reads
// the template's own texts. Keys match byte for byte; the reader gives them upper-cased
// and canonical, as the keywords are kept.
//
//   QKOperandKeyIndex index;
//   index.add("DESC", 2);
//   index.forEach(kv->key, [&](int value) { ... });   // every value added under the key
class QKOperandKeyIndex {
public:
    // Adds a keyword with a value of the caller's (an operand, say); a keyword added again
    // keeps every value, in the order added.
    void add(std::string_view keyword, int value);

    // Calls take(value) for every value added under key, in the order added.
    template <class Take> void forEach(std::string_view key, Take take) const {
        const Entry* const entries = entries_.data();
        for (int i = find(key, wordsOf(key)); i >= 0; i = entries[i].next)
            take(entries[i].value);
    }

private:
    // The first and last eight bytes of a text (overlapping when it is shorter than
    // sixteen), or of a shorter one its first and last four, or its first, middle and last
    // byte: with the size, they tell every text of up to sixteen bytes from every other.
    struct Words {
        std::uint64_t first = 0;
        std::uint64_t last = 0;
    };
    static Words wordsOf(std::string_view text) {
        const char* p = text.data();
        const std::size_t n = text.size();
        auto load = [](const char* at, std::size_t size) {
            std::uint64_t x = 0;
            std::memcpy(&x, at, size);
            return x;
        };
        if (n >= 8)
            return {load(p, 8), load(p + n - 8, 8)};
        if (n >= 4)
            return {load(p, 4) | load(p + n - 4, 4) << 32, 0};
        if (n > 0)
            return {std::uint64_t(static_cast<unsigned char>(p[0])) |
                        std::uint64_t(static_cast<unsigned char>(p[n / 2])) << 8 |
                        std::uint64_t(static_cast<unsigned char>(p[n - 1])) << 16,
                    0};
        return {};
    }
    static std::size_t slotOf(Words w, std::size_t size, std::size_t mask) {
        const std::uint64_t h =
            (w.first ^ (w.last * 0x9E3779B97F4A7C15ull) ^ size) * 0xC2B2AE3D27D4EB4Full;
        return std::size_t(h >> 40) & mask;
    }
    struct Entry {
        Words words;
        std::uint32_t size;
        int value;
        int next;  // the next entry of the same keyword, or -1
        int whole; // where a keyword longer than sixteen bytes is kept, or -1
    };
    bool matches(const Entry& e, Words w, std::string_view key) const {
        return e.size == key.size() && e.words.first == w.first && e.words.last == w.last &&
               (e.whole < 0 || longKeywords_[std::size_t(e.whole)] == key);
    }
    // The entry of the key's first value, or -1.
    int find(std::string_view key, Words w) const {
        if (slots_.empty())
            return -1;
        const std::uint32_t* const slots = slots_.data();
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t s = slotOf(w, key.size(), mask);; s = (s + 1) & mask) {
            const int at = int(slots[s]) - 1;
            if (at < 0 || matches(entries_[std::size_t(at)], w, key))
                return at;
        }
    }
    void place(int at);

    std::vector<Entry> entries_;
    // One past the entry of each keyword's first value; 0: free. At least twice as many
    // as the keywords, so that a probe ends soon.
    std::vector<std::uint32_t> slots_;
    std::vector<int> firsts_; // the entry of each keyword's first value
    std::vector<std::string> longKeywords_;
};

// The pieces of a comma-separated list, each stripped; empty pieces are dropped.
std::vector<TsString> splitCardList(const TsString& list);
// Two double quotes: the card file's way to write an empty text.
bool isEmptyQuotes(const TsString& value);

// The (keyword, type) pairs that a card's statement list and type list give: the first
// keyword is paired with every type (each empty-quotes type giving an empty one), every
// later keyword, and a keyword without types, with the empty type. With typesApply false
// (aggregate-child templates) every keyword goes with the empty type.
std::vector<std::pair<TsString, TsString>>
statementKeyPairs(const TsString& keywords, const TsString& types, bool typesApply = true);
