/*
 * Tests the chained hash table through `Item`, whose elements compare by key only, and `Table`,
 * which owns one table and reads its buckets directly to get chain order. The tests cover argument
 * checks, duplicate handling and chain order in each mode, option changes on a non-empty table,
 * misses, automatic doubling, a growth that fails on allocation, removal by predicate and
 * clearing. `hashError` is a global that failing calls set. Tests reset it before the call they
 * check, so a value left by an earlier call cannot decide the result.
 */
#include "model/core/QKHashTable.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Elements compare by key only, so equal keys with different tags tell which copy a
// lookup found.
struct Item {
    int key;
    int tag;
};

// The key itself is the hash; `ChainOrderByMode` expects keys 3, 13 and 23 to share bucket 3 of
// 10.
std::uint32_t hashItem(std::uint32_t, const void* e) {
    return static_cast<const Item*>(e)->key;
}
std::int32_t compareItem(const void* stored, const void* key) {
    // Subtraction gives a negative, zero or positive result in key order; the keys used here are
    // small enough not to overflow.
    return static_cast<const Item*>(stored)->key - static_cast<const Item*>(key)->key;
}
// A nonzero result picks the element whose tag equals the int that `ctx` points to.
int tagIs(const void* e, void* ctx) {
    return static_cast<const Item*>(e)->tag == *static_cast<int*>(ctx);
}
// Accepts no element, so a search with it runs to the end.
int never(const void*, void*) {
    return 0;
}

struct Table {
    sHashTable* t;
    explicit Table(std::uint32_t buckets = 10)
        : t(hashCreate(sizeof(Item), buckets, hashItem, compareItem)) {}
    ~Table() { hashDestroy(t); }
    bool insert(int key, int tag = 0) {
        Item i{key, tag};
        return hashInsert(t, &i);
    }
    const Item* find(int key) {
        Item i{key, 0};
        return static_cast<const Item*>(hashFind(t, &i));
    }
    // Keys in bucket and chain order.
    std::vector<int> order() {
        std::vector<int> keys;
        // Buckets are walked in index order and each chain from its head along `next`, so the
        // result shows both bucket placement and order within a chain.
        for (std::uint32_t b = 0; b < t->bucketCount; ++b)
            for (sHashNode* n = t->buckets[b]; n; n = n->next)
                keys.push_back(static_cast<Item*>(hashNodeElement(n))->key);
        return keys;
    }
};

TEST(HashTable, CreateRefusesBadArguments) {
    struct Case {
        std::uint32_t size, buckets;
        QKHashFn hash;
        QKCompareFn compare;
    } cases[] = {{0, 10, hashItem, compareItem},
                 {4, 0, hashItem, compareItem},
                 {4, 10, nullptr, compareItem},
                 {4, 10, hashItem, nullptr}};
    for (const Case& c : cases) {
        hashError = 0;
        // Each case zeroes exactly one of element size, bucket count, hash or compare; any one of
        // these makes creation return null with `hashErrBadArgument`.
        EXPECT_EQ(hashCreate(c.size, c.buckets, c.hash, c.compare), nullptr);
        EXPECT_EQ(hashError, hashErrBadArgument);
    }
    Table fresh;
    EXPECT_EQ(fresh.t->flags, 0x40000001u);
}

TEST(HashTable, DuplicatesByMode) {
    // mode option, duplicates allowed, expected tag found for key 5 after inserting tags
    // 1 then 2, expected count.
    struct Case {
        unsigned char mode;
        bool duplicates;
        int foundTag;
        std::uint32_t count;
    } cases[] = {
        {hashOptMoveToFront, false, 1, 1}, {hashOptPlain, false, 1, 1},
        {hashOptSorted, false, 1, 1},      {hashOptMoveToFront, true, 2, 2},
        {hashOptPlain, true, 2, 2},        {hashOptSorted, true, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode) * 10 + c.duplicates);
        Table tb;
        ASSERT_TRUE(hashSetOption(tb.t, c.mode));
        if (c.duplicates) {
            ASSERT_TRUE(hashSetOption(tb.t, hashOptAllowDuplicates));
        }
        EXPECT_TRUE(tb.insert(5, 1));
        hashError = 0;
        // Without duplicates the second insert of key 5 fails and the first copy stays. With
        // duplicates, move-to-front and plain modes find tag 2, the newer copy, while sorted mode
        // finds tag 1 first.
        EXPECT_EQ(tb.insert(5, 2), c.duplicates);
        EXPECT_EQ(hashError, c.duplicates ? 0 : hashErrDuplicate);
        EXPECT_EQ(tb.find(5)->tag, c.foundTag);
        EXPECT_EQ(hashCount(tb.t), c.count);
    }
}

TEST(HashTable, OptionsOnATableThatHoldsAnElement) {
    struct Case {
        unsigned char option;
        bool applied;
        unsigned char error;
    } cases[] = {{0, true, 0},    {1, false, 105}, {2, false, 106}, {3, true, 0}, {4, false, 105},
                 {5, false, 105}, {6, false, 105}, {7, true, 0},    {8, true, 0}, {9, false, 106}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.option));
        Table tb;
        tb.insert(1);
        // For each raw option value 0 to 9 on a table that holds one element, the case gives
        // whether it applies and the error it sets; a refused option must leave the flags
        // unchanged.
        std::uint32_t before = tb.t->flags;
        hashError = 0;
        EXPECT_EQ(hashSetOption(tb.t, c.option), c.applied);
        EXPECT_EQ(hashError, c.error);
        if (!c.applied) {
            EXPECT_EQ(tb.t->flags, before);
        }
    }
}

TEST(HashTable, OptionsSetTheFlags) {
    Table tb;
    ASSERT_TRUE(hashSetOption(tb.t, hashOptSorted));
    ASSERT_TRUE(hashSetOption(tb.t, hashOptAllowDuplicates));
    ASSERT_TRUE(hashSetOption(tb.t, hashOptAutoGrowOff));
    EXPECT_EQ(tb.t->flags, 0x80000002u);
    ASSERT_TRUE(hashSetOption(tb.t, hashOptPlainToo)); // mode change keeps the other bits
    EXPECT_EQ(tb.t->flags, 0x80000000u);
}

TEST(HashTable, MissesAndRemovals) {
    Table tb;
    tb.insert(3);
    hashError = 0;
    EXPECT_EQ(tb.find(4), nullptr);
    EXPECT_EQ(hashError, hashErrNotFound);
    hashError = 42;
    // A search whose callback never matches returns null and leaves the 42 in place.
    EXPECT_EQ(hashFindFirst(tb.t, never, nullptr), nullptr);
    EXPECT_EQ(hashError, 42); // a search that finds nothing is no failure
    Item k{3, 0};
    EXPECT_TRUE(hashRemove(tb.t, &k));
    EXPECT_FALSE(hashRemove(tb.t, &k));
    EXPECT_EQ(hashError, hashErrNotFound);
    EXPECT_TRUE(hashIsEmpty(tb.t));
}

TEST(HashTable, ChainOrderByMode) {
    // Keys 3, 13, 23 share bucket 3 of 10.
    Table mtf;
    for (int k : {3, 13, 23})
        mtf.insert(k);
    // With no option set, each insert goes to the head (23, 13, 3) and a find moves its hit to the
    // head, giving 3, 23, 13.
    EXPECT_EQ(mtf.order(), (std::vector<int>{23, 13, 3}));
    mtf.find(3);
    EXPECT_EQ(mtf.order(), (std::vector<int>{3, 23, 13}));

    Table plain;
    hashSetOption(plain.t, hashOptPlain);
    for (int k : {3, 13, 23})
        plain.insert(k);
    plain.find(3);
    // In plain mode a find leaves the chain order as inserted.
    EXPECT_EQ(plain.order(), (std::vector<int>{23, 13, 3}));

    Table sorted;
    hashSetOption(sorted.t, hashOptSorted);
    for (int k : {23, 3, 13})
        sorted.insert(k);
    // Sorted mode keeps keys ascending whatever order they arrive in.
    EXPECT_EQ(sorted.order(), (std::vector<int>{3, 13, 23}));
    Item missing{8, 0};
    Item greater{33, 0};
    // In the sorted chain 3, 13, 23, a key between entries (8) and a key above them all (33) are
    // both reported as not found.
    EXPECT_EQ(hashFind(sorted.t, &missing), nullptr);
    EXPECT_FALSE(hashRemove(sorted.t, &greater));
    EXPECT_EQ(hashError, hashErrNotFound);
}

TEST(HashTable, AutoGrowDoublesOnThe202ndInsert) {
    // With 100 buckets, the 202nd insert sees a count of 201, which exceeds 2 × 100, so the table
    // doubles to 200 before adding; after 201 inserts the count is 200 or less beforehand and
    // nothing grows.
    Table tb(100);
    for (int k = 0; k < 201; ++k)
        ASSERT_TRUE(tb.insert(k * 7, k));
    EXPECT_EQ(tb.t->bucketCount, 100u);
    ASSERT_TRUE(tb.insert(5000));
    EXPECT_EQ(tb.t->bucketCount, 200u);
    EXPECT_EQ(hashCount(tb.t), 202u);
    for (int k = 0; k < 201; ++k)
        ASSERT_NE(tb.find(k * 7), nullptr) << k;

    Table fixed(100);
    // With auto-grow off, 300 elements stay in the original 100 buckets.
    hashSetOption(fixed.t, hashOptAutoGrowOff);
    for (int k = 0; k < 300; ++k)
        fixed.insert(k);
    EXPECT_EQ(fixed.t->bucketCount, 100u);
}

TEST(HashTable, FailedGrowthKeepsTheTableAndTheInsert) {
    // A count of 5 exceeds 2 × 2 buckets, so the next insert tries to grow.
    Table tb(2);
    for (int k = 0; k < 5; ++k)
        tb.insert(k);
    hashFailAllocationsAfter(2); // the new header and buckets succeed, the first node fails
    EXPECT_FALSE(hashResize(tb.t, 8));
    EXPECT_EQ(hashError, hashErrNoMemory);
    EXPECT_EQ(tb.t->bucketCount, 2u);
    hashFailAllocationsAfter(2); // the growth fails the same way; the insert goes on
    hashError = 0;
    // The insert still succeeds with `hashError` at 0, and all six keys are found in the unchanged
    // two buckets.
    EXPECT_TRUE(tb.insert(9));
    EXPECT_EQ(hashError, 0);
    EXPECT_EQ(tb.t->bucketCount, 2u);
    EXPECT_EQ(hashCount(tb.t), 6u);
    for (int k : {0, 1, 2, 3, 4, 9})
        EXPECT_NE(tb.find(k), nullptr) << k;
}

TEST(HashTable, RemoveMatchingTakesOnlyTheMatch) {
    Table tb;
    hashSetOption(tb.t, hashOptAllowDuplicates);
    for (int tag = 1; tag <= 3; ++tag)
        tb.insert(6, tag);
    tb.insert(2, 9);
    Item key{6, 0};
    int want = 2;
    // Of three key-6 copies tagged 1 to 3, only tag 2 goes. Repeating the removal finds no tag 2,
    // and the count of 3 is tags 1 and 3 plus key 2.
    EXPECT_TRUE(hashRemoveMatching(tb.t, &key, tagIs, &want));
    hashError = 0;
    EXPECT_FALSE(hashRemoveMatching(tb.t, &key, tagIs, &want));
    EXPECT_EQ(hashError, hashErrNotFound);
    EXPECT_EQ(hashCount(tb.t), 3u);
    for (int other : {1, 3})
        EXPECT_TRUE(hashRemoveMatching(tb.t, &key, tagIs, &other)) << other;
}

TEST(HashTable, ClearEmptiesTheTable) {
    Table tb(3);
    tb.insert(1, 7);
    tb.insert(4, 8);
    EXPECT_TRUE(hashClear(tb.t));
    EXPECT_EQ(hashCount(tb.t), 0u);
}

} // namespace
