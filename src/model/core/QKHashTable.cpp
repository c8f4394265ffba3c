#include "model/core/QKHashTable.h"

#include "model/core/QKKeyText.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

std::uint32_t hashDefaultFlags = 0x40000001u;
thread_local unsigned char hashError = 0;

namespace {

thread_local int allocationsLeft = -1; // negative: no injected failure

void* allocate(std::size_t size, bool zero) {
    if (allocationsLeft == 0) {
        allocationsLeft = -1;
        return nullptr;
    }
    if (allocationsLeft > 0)
        --allocationsLeft;
    return zero ? std::calloc(1, size) : std::malloc(size);
}

std::uint32_t modeOf(const sHashTable* t) {
    return t->flags & hashModeMask;
}
bool duplicatesAllowed(const sHashTable* t) {
    return (t->flags & hashFlagDuplicates) != 0;
}

// A word of the module's own in front of every node, for a table that knows its key
// layout: the word of the element's digest, its full hash and its short texts. A chain
// walk compares this one word per node with the key's. The digests of equal keys agree,
// so a node whose word differs cannot be the key, and one whose word agrees is mostly
// decided by one look at the first sixteen bytes of its texts: those lie in the first
// cache line of every field, where comparing whole fields pulled in all lines of the key
// and of its node.
using NodeHead = std::uint64_t;

NodeHead headOf(const sHashNode* node) {
    return reinterpret_cast<const NodeHead*>(node)[-1];
}

bool usesLayout(const sHashTable* t) {
    return t->layout && modeOf(t) != hashModeSorted;
}

// The element's bucket; *head gets its node word (0 for a table without a layout).
[[gnu::always_inline]] inline std::uint32_t bucketOf(const sHashTable* t, const void* element,
                                                     NodeHead* head) {
    std::uint32_t h;
    if (t->layout) {
        const sHashKeyDigest d = t->layout->digest(element);
        h = d.hash;
        *head = d.word;
    } else {
        *head = 0;
        h = t->hash(t->bucketCount, element);
    }
    // Hash functions mostly reduce by the bucket count already: spare the division then.
    return h < t->bucketCount ? h : h % t->bucketCount;
}

const void* elementOf(const sHashNode* node) {
    return reinterpret_cast<const char*>(node) + sizeof(sHashNode);
}

// Whether the first sixteen bytes of the texts are the same in both elements; for texts
// that end there this is their equality, unless bytes behind a terminator differ.
[[gnu::always_inline]] inline bool sameShortWords(const sHashKeyLayout* l, const void* a,
                                                  const void* b) {
    // one text or two: a lone text is looked at twice rather than tested for
    const char* a0 = static_cast<const char*>(a) + l->texts[0].offset;
    const char* b0 = static_cast<const char*>(b) + l->texts[0].offset;
    const char* a1 = static_cast<const char*>(a) + l->texts[l->textCount - 1].offset;
    const char* b1 = static_cast<const char*>(b) + l->texts[l->textCount - 1].offset;
    return ((keyWordAt(a0) ^ keyWordAt(b0)) | (keyWordAt(a0 + 8) ^ keyWordAt(b0 + 8)) |
            (keyWordAt(a1) ^ keyWordAt(b1)) | (keyWordAt(a1 + 8) ^ keyWordAt(b1 + 8))) == 0;
}

// compare(stored, key) == 0, for a node whose word agrees with the key's. Kept out of the
// chain walk, which then holds the key's word in a register.
[[gnu::noinline]] bool keysEqual(const sHashTable* t, const void* stored, const void* key) {
    const sHashKeyLayout* l = t->layout;
    if (l->textCount == 0)
        return t->compare(stored, key) == 0;
    const char* a = static_cast<const char*>(stored);
    const char* b = static_cast<const char*>(key);
    for (std::uint32_t i = 0; i < l->textCount; ++i) {
        const sHashKeyText& text = l->texts[i];
        if (!keyTextEqual(a + text.offset, b + text.offset, text.size))
            return false;
    }
    return true;
}

sHashNode* newNode(std::uint32_t elementSize, const void* element, NodeHead head) {
    void* block = allocate(sizeof(NodeHead) + sizeof(sHashNode) + elementSize, false);
    if (!block)
        return nullptr;
    *static_cast<NodeHead*>(block) = head;
    auto* node = reinterpret_cast<sHashNode*>(static_cast<char*>(block) + sizeof(NodeHead));
    node->next = nullptr;
    std::memcpy(hashNodeElement(node), element, elementSize);
    return node;
}

void freeNode(sHashNode* node) {
    std::free(reinterpret_cast<char*>(node) - sizeof(NodeHead));
}

void freeChain(sHashNode* node) {
    while (node) {
        sHashNode* next = node->next;
        freeNode(node);
        node = next;
    }
}

// The first node of a chain equal to the key that `accept` takes, for a table with a
// layout: one word compared per node, and the element's bytes only where it agrees.
template <typename Accept>
[[gnu::always_inline]] inline sHashNode**
findByLayout(const sHashTable* t, sHashNode** link, const void* key, NodeHead want, Accept accept) {
    const sHashKeyLayout* l = t->layout;
    // The key's, so every node that agrees with its word shares it.
    const bool allShort = l->textCount != 0 && (want >> 32) == (1u << l->textCount) - 1;
    for (; *link; link = &(*link)->next) {
        if (headOf(*link) != want)
            continue;
        const void* e = elementOf(*link);
        if (((allShort && sameShortWords(l, e, key)) || keysEqual(t, e, key)) && accept(*link))
            return link;
    }
    return nullptr;
}

// Finds the first node of key's chain that equals the key and satisfies the predicate
// (when one is given). Reports the link that points at it, so callers can unlink it.
// Sorted chains end the search at the first greater element.
[[gnu::always_inline]] inline sHashNode** findLinkFrom(sHashTable* t, sHashNode** head,
                                                       const void* key, NodeHead want,
                                                       QKPredicateFn predicate, void* context) {
    sHashNode** link = head;
    if (usesLayout(t))
        return findByLayout(t, head, key, want, [&](const sHashNode* n) {
            return !predicate || predicate(elementOf(n), context);
        });
    bool sorted = modeOf(t) == hashModeSorted;
    for (; *link; link = &(*link)->next) {
        std::int32_t c = t->compare(elementOf(*link), key);
        if (c == 0 && (!predicate || predicate(elementOf(*link), context)))
            return link;
        if (sorted && c > 0)
            return nullptr;
    }
    return nullptr;
}

sHashNode** findLink(sHashTable* t, const void* key, QKPredicateFn predicate, void* context) {
    NodeHead want;
    sHashNode** head = &t->buckets[bucketOf(t, key, &want)];
    return findLinkFrom(t, head, key, want, predicate, context);
}

void unlinkAndFree(sHashTable* t, sHashNode** link) {
    sHashNode* node = *link;
    *link = node->next;
    freeNode(node);
    --t->count;
}

// Walks every element in bucket and chain order; stops at the first for which fn is true.
template <typename Fn> const sHashNode* walk(const sHashTable* t, Fn fn) {
    for (std::uint32_t b = 0; b < t->bucketCount; ++b)
        for (const sHashNode* n = t->buckets[b]; n; n = n->next)
            if (fn(n))
                return n;
    return nullptr;
}

void* mutableElement(const sHashNode* n) {
    return n ? hashNodeElement(const_cast<sHashNode*>(n)) : nullptr;
}

} // namespace

void hashFailAllocationsAfter(int count) {
    allocationsLeft = count;
}

sHashTable* hashCreate(std::uint32_t elementSize, std::uint32_t bucketCount, QKHashFn hash,
                       QKCompareFn compare) {
    if (elementSize == 0 || bucketCount == 0 || !hash || !compare) {
        hashError = hashErrBadArgument;
        return nullptr;
    }
    auto* t = static_cast<sHashTable*>(allocate(sizeof(sHashTable), true));
    if (!t) {
        hashError = hashErrNoMemory;
        return nullptr;
    }
    t->buckets =
        static_cast<sHashNode**>(allocate(sizeof(sHashNode*) * std::size_t(bucketCount), true));
    if (!t->buckets) {
        std::free(t);
        hashError = hashErrNoMemory;
        return nullptr;
    }
    t->flags = hashDefaultFlags;
    t->elementSize = elementSize;
    t->bucketCount = bucketCount;
    t->hash = hash;
    t->compare = compare;
    t->count = 0;
    return t;
}

bool hashSetOption(sHashTable* t, unsigned char option) {
    bool needsEmpty = false;
    std::uint32_t flags = t->flags;
    auto setMode = [&](std::uint32_t mode) { flags = (flags & ~hashModeMask) | mode; };
    switch (option) {
    case hashOptAllowDuplicates:
        flags |= hashFlagDuplicates;
        break;
    case hashOptForbidDuplicates:
        flags &= ~hashFlagDuplicates;
        needsEmpty = true;
        break;
    case hashOptMoveToFront:
        setMode(hashModeMoveToFront);
        break;
    case hashOptSorted:
        setMode(hashModeSorted);
        needsEmpty = true;
        break;
    case hashOptPlain:
    case hashOptPlainToo:
        setMode(hashModePlain);
        needsEmpty = true;
        break;
    case hashOptAutoGrowOn:
        flags |= hashFlagAutoGrow;
        break;
    case hashOptAutoGrowOff:
        flags &= ~hashFlagAutoGrow;
        break;
    default:
        hashError = hashErrNoSuchOption;
        return false;
    }
    if (needsEmpty && t->count != 0) {
        hashError = hashErrNeedsEmpty;
        return false;
    }
    t->flags = flags;
    return true;
}

bool hashInsert(sHashTable* t, const void* element) {
    if ((t->flags & hashFlagAutoGrow) && t->count > 2 * t->bucketCount) {
        unsigned char saved = hashError;
        if (!hashResize(t, 2 * t->bucketCount))
            hashError = saved; // a failed growth is not the insert's failure
    }
    NodeHead head;
    sHashNode** link = &t->buckets[bucketOf(t, element, &head)];
    if (modeOf(t) == hashModeSorted) {
        for (; *link; link = &(*link)->next) {
            std::int32_t c = t->compare(elementOf(*link), element);
            if (c > 0)
                break;
            if (c == 0 && !duplicatesAllowed(t)) {
                hashError = hashErrDuplicate;
                return false;
            }
        }
    } else if (!duplicatesAllowed(t) && findLinkFrom(t, link, element, head, nullptr, nullptr)) {
        hashError = hashErrDuplicate;
        return false;
    }
    sHashNode* node = newNode(t->elementSize, element, head);
    if (!node) {
        hashError = hashErrNoMemory;
        return false;
    }
    node->next = *link;
    *link = node;
    ++t->count;
    return true;
}

void* hashFind(sHashTable* t, const void* key) {
    // The key is hashed once: the chain head found here also takes a move to the front.
    NodeHead want;
    sHashNode** head = &t->buckets[bucketOf(t, key, &want)];
    sHashNode** link = usesLayout(t)
                           ? findByLayout(t, head, key, want, [](const sHashNode*) { return true; })
                           : findLinkFrom(t, head, key, want, nullptr, nullptr);
    if (!link) {
        hashError = hashErrNotFound;
        return nullptr;
    }
    sHashNode* node = *link;
    if (modeOf(t) == hashModeMoveToFront) {
        if (*head != node) {
            *link = node->next;
            node->next = *head;
            *head = node;
        }
    }
    return hashNodeElement(node);
}

bool hashRemove(sHashTable* t, const void* key) {
    return hashRemoveMatching(t, key, nullptr, nullptr);
}

void* hashFindFirst(sHashTable* t, QKPredicateFn predicate, void* context) {
    return mutableElement(
        walk(t, [&](const sHashNode* n) { return predicate(elementOf(n), context) != 0; }));
}

bool hashClear(sHashTable* t) {
    for (std::uint32_t b = 0; b < t->bucketCount; ++b) {
        freeChain(t->buckets[b]);
        t->buckets[b] = nullptr;
    }
    t->count = 0;
    return true;
}

void hashDestroy(sHashTable* t) {
    if (!t)
        return;
    hashClear(t);
    std::free(t->buckets);
    std::free(t);
}

bool hashIsEmpty(const sHashTable* t) {
    return t->count == 0;
}
std::uint32_t hashCount(const sHashTable* t) {
    return t->count;
}

bool hashResize(sHashTable* t, std::uint32_t newBucketCount) {
    sHashTable* grown = hashCreate(t->elementSize, newBucketCount, t->hash, t->compare);
    if (!grown)
        return false;
    grown->flags = t->flags;
    grown->layout = t->layout;
    if (hashFindFirst(t, hashReinsert, grown)) {
        hashDestroy(grown);
        return false;
    }
    std::uint32_t count = t->count;
    hashClear(t);
    std::free(t->buckets);
    *t = *grown;
    t->count = count;
    std::free(grown);
    return true;
}

bool hashSetKeyLayout(sHashTable* t, const sHashKeyLayout* layout) {
    if (t->count != 0)
        return false; // the nodes held would lack their full hashes
    if (layout) {
        if (layout->textCount > std::size(layout->texts))
            return false; // the lookup looks at no more
        for (std::uint32_t i = 0; i < layout->textCount; ++i)
            if (layout->texts[i].offset > t->elementSize ||
                layout->texts[i].size > t->elementSize - layout->texts[i].offset)
                return false;
    }
    t->layout = layout;
    return true;
}

// A null predicate takes the first equal element (hashRemove).
bool hashRemoveMatching(sHashTable* t, const void* key, QKPredicateFn predicate, void* context) {
    sHashNode** link = findLink(t, key, predicate, context);
    if (!link) {
        hashError = hashErrNotFound;
        return false;
    }
    unlinkAndFree(t, link);
    return true;
}

int hashReinsert(const void* element, void* table) {
    return hashInsert(static_cast<sHashTable*>(table), element) ? 0 : 1;
}
