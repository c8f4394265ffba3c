// A chained hash table of fixed-size elements, in the style of a plain C library.
//
// The caller gives the element size, the number of buckets, a hash function and a
// compare function; the table keeps its own byte copy of every element in singly linked
// chains. Elements are raw bytes: they are copied in with memcpy and never destroyed one
// by one, so an element must own nothing that needs a destructor (the card lookups keep
// borrowed pointers in theirs).
//
//   sHashTable* t = hashCreate(sizeof(sKey), 100, hashKey, compareKeys);
//   hashInsert(t, &key);                       // false and hashError 102 on a duplicate
//   auto* hit = static_cast<sKey*>(hashFind(t, &probe));
//   hashDestroy(t);
//
// Results are true/false, element pointers or null; the reason for the last failure is in
// hashError, which is per thread because several threads use tables. The table takes no
// lock: a table that several threads touch is locked by its users. Note that hashFind
// in move-to-front mode (the default) reorders a chain, so even a lookup is a write.
#pragma once

#include <cstddef>
#include <cstdint>

// Hash of an element; the table reduces the result modulo its bucket count itself.
using QKHashFn = std::uint32_t (*)(std::uint32_t bucketCount, const void* element);
// 0 when equal; in sorted mode a positive result means the stored element sorts after
// the key. The stored element is always the first argument.
using QKCompareFn = std::int32_t (*)(const void* stored, const void* key);
// Search predicates: non-zero selects the element. For the walk of hashResize, non-zero
// ends the walk.
using QKPredicateFn = int (*)(const void* element, void* context);

// A chain node: the next link, then the element's bytes right behind it. Nodes are made
// by the module only (it keeps a word of its own in front of each).
struct sHashNode {
    sHashNode* next;
};

// The element stored in a node.
inline void* hashNodeElement(sHashNode* node) {
    return reinterpret_cast<char*>(node) + sizeof(sHashNode);
}

// A zero-terminated text inside an element: `size` bytes from `offset`.
struct sHashKeyText {
    std::uint32_t offset;
    std::uint32_t size;
};

// What a key layout's digest tells of an element, in two registers (see makeHashKeyDigest).
struct sHashKeyDigest {
    std::uint64_t word; // the full hash in the low half, the short texts in the high
    std::uint32_t hash; // what the table's hash function returns
};

// full: a fuller hash, to tell chain neighbours apart. shortTexts, bit i: texts[i] is at
// least 16 bytes long and ends within its first 16; a bit may be left clear, a set one
// lets a lookup decide on those bytes alone.
constexpr sHashKeyDigest makeHashKeyDigest(std::uint32_t hash, std::uint32_t full,
                                           std::uint32_t shortTexts) {
    return {full | std::uint64_t(shortTexts) << 32, hash};
}

// What a table may know of its keys so that a lookup calls the compare function only for
// the few chain neighbours that could be equal, and reads no more of them than decides.
// The owner of the key type promises:
//  - digest(e).hash is exactly what the table's hash function returns for e;
//  - two elements that the compare function finds equal have the same digest(e).word
//    (its full hash and its short texts);
//  - when textCount is not 0, compare(a, b) is 0 exactly when every text of `texts` holds
//    the same characters in a as in b: the bytes up to its terminator, or the whole field
//    when it has none. Bytes behind a terminator never count.
// Sorted chains, which need the compare function's order, never use it.
struct sHashKeyLayout {
    sHashKeyDigest (*digest)(const void* element);
    std::uint32_t textCount; // 1 or 2; 0: the compare function decides equality
    sHashKeyText texts[2];
};

struct sHashTable {
    std::uint32_t flags;       // bits 0-7 chain mode, bit 30 auto-grow, bit 31 duplicates
    std::uint32_t elementSize; // never 0
    std::uint32_t bucketCount; // never 0
    QKHashFn hash;
    QKCompareFn compare;
    sHashNode** buckets;
    std::uint32_t count;
    const sHashKeyLayout* layout; // null: only hash and compare are known
};

enum : std::uint32_t {
    hashModeMask = 0xFFu,
    hashModePlain = 0,
    hashModeMoveToFront = 1,
    hashModeSorted = 2,
    hashFlagAutoGrow = 1u << 30,
    hashFlagDuplicates = 1u << 31,
};

// Error codes left in hashError.
enum : unsigned char {
    hashErrNoMemory = 101,
    hashErrDuplicate = 102,
    hashErrNotFound = 103,
    hashErrBadArgument = 104,
    hashErrNeedsEmpty = 105,
    hashErrNoSuchOption = 106,
};

// Options of hashSetOption.
enum : unsigned char {
    hashOptAllowDuplicates = 0,
    hashOptForbidDuplicates = 1,
    hashOptMoveToFront = 3,
    hashOptSorted = 4,
    hashOptPlain = 5,
    hashOptPlainToo = 6,
    hashOptAutoGrowOn = 7,
    hashOptAutoGrowOff = 8,
};

// Flags that hashCreate gives every new table: move-to-front, auto-grow, no duplicates.
extern std::uint32_t hashDefaultFlags;
// Code of the calling thread's last failure; set only on failure. Per thread, as the
// table's callers read it right after the call that failed, without passing it back.
extern thread_local unsigned char hashError;

// Main operations.
sHashTable* hashCreate(std::uint32_t elementSize, std::uint32_t bucketCount, QKHashFn hash,
                       QKCompareFn compare);
bool hashSetOption(sHashTable* table, unsigned char option);
bool hashInsert(sHashTable* table, const void* element);
void* hashFind(sHashTable* table, const void* key);
bool hashRemove(sHashTable* table, const void* key);
void* hashFindFirst(sHashTable* table, QKPredicateFn predicate, void* context);
bool hashClear(sHashTable* table);
void hashDestroy(sHashTable* table);
bool hashIsEmpty(const sHashTable* table);
std::uint32_t hashCount(const sHashTable* table);
bool hashResize(sHashTable* table, std::uint32_t newBucketCount);
// Tells an empty table its key layout (see sHashKeyLayout); false when it holds elements
// or the layout's texts do not lie within the element. The layout must outlive the table;
// clones and resized tables keep it.
bool hashSetKeyLayout(sHashTable* table, const sHashKeyLayout* layout);

// The rest of the module's interface.
bool hashRemoveMatching(sHashTable* table, const void* key, QKPredicateFn predicate, void* context);
// A predicate for hashFindFirst: context is the other table. 0 on success, 1 when not.
int hashReinsert(const void* element, void* table);

// Test seam: on the calling thread, after `count` more successful allocations the next
// one fails, once; a negative count cancels. Lets tests reach the out-of-memory paths.
void hashFailAllocationsAfter(int count);
