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
