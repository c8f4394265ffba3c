/*
 * Holds the three program-wide card tables, each with its own mutex, and wraps every create,
 * insert, lookup and walk in that mutex. Keys are built with the QKCardKeys makers, so lookups
 * hash like the stored entries. A hit is copied out of the table while the lock is still held, and
 * only its card and container are handed back. Class-card lookups first remove every matching
 * entry whose card has gone, then search what remains.
 */
#include "model/core/QKCardTables.h"

#include <optional>

sHashTable* statementTable = nullptr;
sHashTable* resourceCardLookup = nullptr;
sHashTable* tarqClassLookup = nullptr;
std::mutex statementTableMutex;
std::mutex resourceCardLookupMutex;
std::mutex tarqClassLookupMutex;

namespace {

void recreate(sHashTable*& table, std::mutex& mutex, std::uint32_t size, QKHashFn hash,
              QKCompareFn compare, bool duplicates, const sHashKeyLayout* layout = nullptr) {
    // Destroying before creating means a second call drops every earlier entry; when hashCreate
    // gives no table, the options are skipped, inserts answer false and lookups find nothing.
    std::lock_guard<std::mutex> lock(mutex);
    hashDestroy(table);
    table = hashCreate(size, 100, hash, compare);
    if (table && duplicates)
        hashSetOption(table, hashOptAllowDuplicates);
    if (table && layout)
        hashSetKeyLayout(table, layout);
}

template <typename Key> bool insertLocked(sHashTable* table, std::mutex& mutex, const Key& key) {
    std::lock_guard<std::mutex> lock(mutex);
    return table && hashInsert(table, &key);
}

// Takes no lock itself: every caller already holds the table's mutex, since a find reorders its
// chain.
template <typename Key> std::optional<Key> findLocked(sHashTable* table, const Key& key) {
    const auto* hit = table ? static_cast<const Key*>(hashFind(table, &key)) : nullptr;
    if (!hit)
        return std::nullopt;
    return *hit; // copied under the lock: a later insert may move the stored element
}

// Non-zero for an entry whose card was deleted or taken out of its tree.
int cardGone(const void* element, void*) {
    const TsCnrObjRef& node = static_cast<const sObjectKey*>(element)->node;
    if (!node.pointer())
        return 0;
    const TsCnrObj* obj = node.get();
    return !obj || !obj->tree();
}

QKControlCard* objectCard(sHashTable* table, std::mutex& mutex, const sObjectKey& key,
                          TsCnrCtl** container, bool watched) {
    std::lock_guard<std::mutex> lock(mutex);
    // Repeats hashRemoveMatching until it removes nothing, so every stale entry matching the key
    // is gone before the find.
    while (watched && table && hashRemoveMatching(table, &key, cardGone, nullptr)) {
    }
    std::optional<sObjectKey> found = findLocked(table, key);
    if (!found)
        return nullptr;
    if (container)
        *container = found->container;
    return found->card;
}

} // namespace

void createCardTables() {
    // Only statementTable gets the key layout and refuses duplicates; both object tables allow
    // them.
    recreate(statementTable, statementTableMutex, sizeof(sStatementKey), hashStatementKey,
             compareStatementKeys, false, &statementKeyLayout);
    recreate(resourceCardLookup, resourceCardLookupMutex, sizeof(sObjectKey), hashObjectKey,
             compareObjectKeys, true);
    recreate(tarqClassLookup, tarqClassLookupMutex, sizeof(sObjectKey), hashTarqClassKey,
             compareObjectKeys, true);
}

bool enterStatementKey(const TsString& keyword, const TsString& type, QKControlCard* card) {
    return insertLocked(statementTable, statementTableMutex, makeStatementKey(keyword, type, card));
}

QKControlCard* findStatementTemplate(std::string_view keyword, std::string_view type) {
    std::lock_guard<std::mutex> lock(statementTableMutex);
    std::optional<sStatementKey> found =
        findLocked(statementTable, makeStatementKey(keyword, type));
    return found ? found->card : nullptr;
}

QKControlCard* findResourceTemplate(const TsString& keyword, const TsString& type,
                                    TsCnrCtl** container) {
    // Watched is false here: addResourceTemplate enters keys without a node, so there would be
    // nothing to check.
    return objectCard(resourceCardLookup, resourceCardLookupMutex, resourceLookupKey(keyword, type),
                      container, false);
}

QKControlCard* findTarqClassCard(const TsString& tarqClass, TsCnrCtl** container) {
    return objectCard(tarqClassLookup, tarqClassLookupMutex, tarqClassLookupKey(tarqClass),
                      container, true);
}

bool addResourceTemplate(const TsString& keyword, const TsString& type, TsCnrCtl* container,
                         QKControlCard* card) {
    return insertLocked(resourceCardLookup, resourceCardLookupMutex,
                        makeObjectKey(dontCare, keyword, type, container, card));
}

bool addTarqClassCard(const TsString& tarqClass, TsCnrCtl* container, QKControlCard* card,
                      TsCnrObjRef node) {
    // Keyword and type are "<DONT_CARE>", so compareObjectKeys matches this entry on its class
    // alone.
    sObjectKey key = makeObjectKey(tarqClass, dontCare, dontCare, container, card);
    key.node = node;
    return insertLocked(tarqClassLookup, tarqClassLookupMutex, key);
}

std::vector<TsString> tarqClassNames() {
    std::vector<TsString> names;
    std::lock_guard<std::mutex> lock(tarqClassLookupMutex);
    if (!tarqClassLookup)
        return names;
    hashFindFirst(
        tarqClassLookup,
        [](const void* e, void* ctx) {
            // Gone entries are skipped here but, unlike in findTarqClassCard, left in the table.
            if (!cardGone(e, nullptr))
                static_cast<std::vector<TsString>*>(ctx)->push_back(
                    TsString(static_cast<const sObjectKey*>(e)->tarqClass));
            return 0;
        },
        &names);
    return names;
}
