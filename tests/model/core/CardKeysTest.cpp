#include "model/core/QKCardKeys.h"
#include "model/core/QKHashTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

QKControlCard* fakeCard(int n) {
    return reinterpret_cast<QKControlCard*>(static_cast<std::uintptr_t>(n) * 16);
}

TEST(CardKeys, FieldsAreCutWithTheTerminatorKept) {
    std::string longText(100, 'K');
    sStatementKey s = makeStatementKey(longText, longText);
    EXPECT_EQ(std::string(s.keyword), std::string(63, 'K'));
    EXPECT_EQ(std::string(s.type), std::string(63, 'K'));
    sObjectKey o = makeObjectKey(longText, std::string(64, 'W'), longText);
    EXPECT_EQ(std::string(o.tarqClass), std::string(63, 'K'));
    EXPECT_EQ(std::string(o.keyword), std::string(64, 'W')); // 65 bytes hold 64 characters
    EXPECT_EQ(std::string(o.type), std::string(64, 'K'));
    sStatementKey shortKey = makeStatementKey("AB", "");
    for (std::size_t i = 2; i < sizeof shortKey.keyword; ++i)
        ASSERT_EQ(shortKey.keyword[i], '\0'); // zero-filled, so byte copies compare clean
}

TEST(CardKeys, StatementTableKeepsSwappedKeysApartAndTheFirstDuplicate) {
    sHashTable* t = hashCreate(sizeof(sStatementKey), 100, hashStatementKey, compareStatementKeys);
    struct Entry {
        const char *keyword, *type;
        int card;
        bool inserted;
    } entries[] = {
        {"B", "A", 1, true}, {"A", "B", 2, true}, {"NODE", "", 3, true}, {"B", "A", 4, false}};
    for (const Entry& e : entries) {
        sStatementKey k = makeStatementKey(e.keyword, e.type, fakeCard(e.card));
        EXPECT_EQ(hashInsert(t, &k), e.inserted) << e.card;
    }
    struct Probe {
        const char *keyword, *type;
        int card; // 0: not found
    } probes[] = {{"B", "A", 1}, {"A", "B", 2}, {"NODE", "", 3}, {"NODE", "X", 0}, {"node", "", 0}};
    for (const Probe& p : probes) {
        sStatementKey k = makeStatementKey(p.keyword, p.type);
        auto* hit = static_cast<sStatementKey*>(hashFind(t, &k));
        EXPECT_EQ(hit ? hit->card : nullptr, p.card ? fakeCard(p.card) : nullptr)
            << p.keyword << "/" << p.type;
    }
    hashDestroy(t);
}

TEST(CardKeys, ObjectKeyMatchingRules) {
    struct Case {
        const char *storedClass, *storedKeyword, *storedType;
        const char *keyClass, *keyKeyword, *keyType;
        bool equal;
    } cases[] = {
        // a class entry matches its class whatever keyword and type are asked
        {"X", dontCare, dontCare, "X", "ANY", "THING", true},
        {"X", dontCare, dontCare, "Y", dontCare, dontCare, false},
        // a "<DONT_CARE>" keyword in the key alone also matches on the class
        {"X", "KW", "T", "X", dontCare, "Z", true},
        // a resource entry matches on keyword and type, whatever the class
        {dontCare, "KW", "T", "X", "KW", "T", true},
        {dontCare, "KW", "T", dontCare, "KW", "", false},
        {dontCare, "KW", "", dontCare, "KW", "", true},
        // a "<DONT_CARE>" class in the key alone is no wildcard
        {"X", "KW", "T", dontCare, "KW", "T", false},
        {"X", "KW", "T", "X", "KW", "T", true},
        // nor is the type ever one
        {dontCare, "KW", dontCare, dontCare, "KW", "T", false},
    };
    for (const Case& c : cases) {
        sObjectKey stored = makeObjectKey(c.storedClass, c.storedKeyword, c.storedType);
        sObjectKey key = makeObjectKey(c.keyClass, c.keyKeyword, c.keyType);
        EXPECT_EQ(compareObjectKeys(&stored, &key) == 0, c.equal)
            << c.storedClass << "," << c.storedKeyword << "," << c.storedType << " vs "
            << c.keyClass << "," << c.keyKeyword << "," << c.keyType;
    }
}

TEST(CardKeys, HashesSumTheBytesBelow100) {
    sStatementKey s = makeStatementKey("AB", "C"); // 65 + 66 + 67
    EXPECT_EQ(hashStatementKey(7, &s), 198u % 100);
    sObjectKey o = makeObjectKey("A", "B", "ZZZ"); // the type is not hashed
    EXPECT_EQ(hashObjectKey(7, &o), 131u % 100);
    EXPECT_EQ(hashTarqClassKey(7, &o), 65u);
}

// The sum of the bytes of a text, one at a time.
std::uint32_t plainSum(const char* text) {
    std::uint32_t sum = 0;
    for (; *text; ++text)
        sum += static_cast<unsigned char>(*text);
    return sum;
}

TEST(CardKeys, StatementKeyLayoutHashesLikeTheTable) {
    std::mt19937 random(7);
    for (int i = 0; i < 20000; ++i) {
        sStatementKey k;
        for (char& c : k.keyword) // garbage behind the terminator must not count
            c = char(random() % 255 + 1);
        for (char& c : k.type)
            c = char(random() % 255 + 1);
        k.keyword[random() % 64] = '\0';
        k.type[random() % 64] = '\0';
        const sStatementKey twin = makeStatementKey(k.keyword, k.type);
        const std::uint32_t sum = plainSum(k.keyword) + plainSum(k.type);
        ASSERT_EQ(hashStatementKey(100, &k), sum % 100) << i;
        const sHashKeyDigest digest = statementKeyLayout.digest(&k);
        ASSERT_EQ(digest.hash, sum % 100) << i;
        ASSERT_EQ(std::uint32_t(digest.word), sum) << i;
        // A lookup skips a node whose word is not the key's and decides on sixteen bytes
        // where the word says the texts end there: a clean twin must agree, and a text
        // marked short must be.
        ASSERT_EQ(statementKeyLayout.digest(&twin).word, digest.word) << i;
        const auto shortTexts = std::uint32_t(digest.word >> 32);
        ASSERT_EQ(shortTexts & ~3u, 0u) << i;
        if (shortTexts & 1) {
            ASSERT_LT(std::strlen(k.keyword), 16u) << i;
        }
        if (shortTexts & 2) {
            ASSERT_LT(std::strlen(k.type), 16u) << i;
        }
    }
}

// Part of a chained table written out plainly: chains head first, a find in move-to-front
// mode moves the hit to the head, a growth re-inserts bucket by bucket from the heads.
struct ChainModel {
    bool moveToFront, duplicates;
    std::vector<std::vector<sStatementKey>> chains = std::vector<std::vector<sStatementKey>>(100);
    std::size_t count = 0;

    static bool equal(const sStatementKey& a, const sStatementKey& b) {
        return std::strcmp(a.keyword, b.keyword) == 0 && std::strcmp(a.type, b.type) == 0;
    }
    std::vector<sStatementKey>& chainOf(const sStatementKey& k) {
        return chains[(plainSum(k.keyword) + plainSum(k.type)) % 100 % chains.size()];
    }
    bool insert(const sStatementKey& k) {
        if (count > 2 * chains.size()) {
            std::vector<std::vector<sStatementKey>> old = std::move(chains);
            chains.assign(old.size() * 2, {});
            for (const auto& chain : old)
                for (const sStatementKey& e : chain)
                    chainOf(e).insert(chainOf(e).begin(), e);
        }
        auto& chain = chainOf(k);
        if (!duplicates)
            for (const sStatementKey& e : chain)
                if (equal(e, k))
                    return false;
        chain.insert(chain.begin(), k);
        ++count;
        return true;
    }
    QKControlCard* find(const sStatementKey& k) {
        auto& chain = chainOf(k);
        for (std::size_t i = 0; i < chain.size(); ++i)
            if (equal(chain[i], k)) {
                const sStatementKey hit = chain[i];
                if (moveToFront) {
                    chain.erase(chain.begin() + std::ptrdiff_t(i));
                    chain.insert(chain.begin(), hit);
                }
                return hit.card;
            }
        return nullptr;
    }
    bool remove(const sStatementKey& k) {
        auto& chain = chainOf(k);
        for (std::size_t i = 0; i < chain.size(); ++i)
            if (equal(chain[i], k)) {
                chain.erase(chain.begin() + std::ptrdiff_t(i));
                --count;
                return true;
            }
        return false;
    }
    std::vector<QKControlCard*> order() const {
        std::vector<QKControlCard*> cards;
        for (const auto& chain : chains)
            for (const sStatementKey& e : chain)
                cards.push_back(e.card);
        return cards;
    }
};

std::vector<QKControlCard*> tableOrder(sHashTable* t) {
    std::vector<QKControlCard*> cards;
    hashFindFirst(
        t,
        [](const void* e, void* ctx) {
            static_cast<std::vector<QKControlCard*>*>(ctx)->push_back(
                static_cast<const sStatementKey*>(e)->card);
            return 0;
        },
        &cards);
    return cards;
}

// Random inserts, finds and removes on statement tables, with and without the key
// layout, give the results, errors and chain order of the plain model. The keys are
// chosen so that many share a bucket and some share their full byte sum ("AB"/"BA"),
// also where they differ only past their first sixteen bytes or across that mark; a
// third of them carry garbage behind their terminators, which is no part of a key.
TEST(CardKeys, StatementTableFollowsAChainModel) {
    std::vector<std::string> keywords = {
        "AB", "BA", "IP_HOST",    "IP_ROUTER",  "ROUTER", "HOST", "A",
        "d",  "",   "ATM_SWITCH", "SWITCH_ATM", "JQE",    "EQJ",  std::string(63, 'N')};
    for (char a : {'A', 'B', 'C', 'D'})
        for (char b : {'A', 'B', 'C', 'D'})
            keywords.push_back(std::string("K") + a + b);
    for (const char* k : {"ABCDEFGHIJKLMNOPQ", "ABCDEFGHIJKLMNOQP", "IP_ROUTER_GATEWAY_FIRST_AB",
                          "IP_ROUTER_GATEWAY_FIRST_BA"})
        keywords.push_back(k);
    for (int length : {15, 16, 17})
        keywords.push_back(std::string(std::size_t(length), 'L'));
    const std::vector<std::string> types = {"",
                                            "AB",
                                            "BA",
                                            "CORE",
                                            "EDGE",
                                            "ROC",
                                            "X",
                                            "d",
                                            "HUB",
                                            "BUH",
                                            std::string(16, 'T'),
                                            "EDGE_ROUTER_SECONDARY",
                                            "EDGE_ROUTER_SECONDRAY"};
    for (const bool layout : {false, true})
        for (const bool moveToFront : {false, true})
            for (const bool duplicates : {false, true}) {
                SCOPED_TRACE(testing::Message() << "layout " << layout << " move-to-front "
                                                << moveToFront << " duplicates " << duplicates);
                sHashTable* t =
                    hashCreate(sizeof(sStatementKey), 100, hashStatementKey, compareStatementKeys);
                ASSERT_TRUE(hashSetOption(t, moveToFront ? hashOptMoveToFront : hashOptPlain));
                if (duplicates)
                    hashSetOption(t, hashOptAllowDuplicates);
                if (layout) {
                    ASSERT_TRUE(hashSetKeyLayout(t, &statementKeyLayout));
                }
                ChainModel model{moveToFront, duplicates};
                std::mt19937 random(11);
                int nextCard = 1;
                for (int step = 0; step < 3000; ++step) {
                    // inserts win early on, so that the table grows past 202 elements
                    const unsigned op = random() % (step < 1500 ? 8 : 3);
                    sStatementKey k =
                        makeStatementKey(keywords[random() % keywords.size()],
                                         types[random() % types.size()], fakeCard(nextCard++));
                    if (random() % 3 == 0)
                        for (char* field : {k.keyword, k.type})
                            for (std::size_t i = std::strlen(field) + 1; i < 64; ++i)
                                field[i] = char(random() % 255 + 1);
                    hashError = 0;
                    if (op == 0) {
                        auto* hit = static_cast<sStatementKey*>(hashFind(t, &k));
                        QKControlCard* expected = model.find(k);
                        ASSERT_EQ(hit ? hit->card : nullptr, expected) << step;
                        ASSERT_EQ(hashError, expected ? 0 : hashErrNotFound) << step;
                    } else if (op == 1) {
                        const bool removed = model.remove(k);
                        ASSERT_EQ(hashRemove(t, &k), removed) << step;
                        ASSERT_EQ(hashError, removed ? 0 : hashErrNotFound) << step;
                    } else {
                        const bool inserted = model.insert(k);
                        ASSERT_EQ(hashInsert(t, &k), inserted) << step;
                        ASSERT_EQ(hashError, inserted ? 0 : hashErrDuplicate) << step;
                    }
                    ASSERT_EQ(hashCount(t), model.count) << step;
                    ASSERT_EQ(t->bucketCount, model.chains.size()) << step;
                    if (step % 16 == 0) { // a wrong move or link stays in the order
                        ASSERT_EQ(tableOrder(t), model.order()) << step;
                    }
                }
                ASSERT_EQ(tableOrder(t), model.order());
                EXPECT_GT(model.chains.size(), 100u); // the growth was met
                hashDestroy(t);
            }
}

TEST(CardKeys, KeywordAndTypePairing) {
    using Pairs = std::vector<std::pair<TsString, TsString>>;
    struct Case {
        const char *keywords, *types;
        bool typesApply;
        Pairs expected;
    } cases[] = {
        {"KW1,KW2", "T1,T2", true, {{"KW1", "T1"}, {"KW1", "T2"}, {"KW2", ""}}},
        {"KW1,KW2", "T1,T2", false, {{"KW1", ""}, {"KW2", ""}}},
        {"KW1", "", true, {{"KW1", ""}}},
        {"KW1", "\"\",T2", true, {{"KW1", ""}, {"KW1", "T2"}}},
        {" KW1 , KW2 ", " T1 ", true, {{"KW1", "T1"}, {"KW2", ""}}},
        {"", "T1", true, {}},
        {"KW1,,KW2", "", true, {{"KW1", ""}, {"KW2", ""}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(statementKeyPairs(c.keywords, c.types, c.typesApply), c.expected)
            << c.keywords << " / " << c.types;
}

// Every keyword finds exactly its own values, in the order added, and a key finds none
// unless it is a keyword byte for byte: keys that are prefixes of others, keys that
// differ only in a byte that two short ones do not share, long keys alike but in their
// middle, a keyword added twice, the empty one, and enough keywords that the index grows.
TEST(CardKeys, OperandKeyIndexFindsEachKeywordExactly) {
    std::vector<std::string> keywords = {"DESC",
                                         "DESCR",
                                         "DE",
                                         "D",
                                         "",
                                         "ABC",
                                         "AXC",
                                         "ABCD",
                                         "ABDD",
                                         "MAIN_ZYP_CARD",
                                         "MAIN_ZYP_TYPE",
                                         "MAIN_ZYP_CAR",
                                         "TYPE",
                                         "TYPES",
                                         "ANNOTATION",
                                         "ANNOTATIONS",
                                         "SIXTEEN_BYTES_AB",
                                         "SIXTEEN_BYTES_AC",
                                         "A_LONG_KEYWORD_ONE_OF_TWO_IT_ENDS",
                                         "A_LONG_KEYWORD_TWO_OF_TWO_IT_ENDS",
                                         "A_LONG_KEYWORD_ONE_OF_TWO_IT_END"};
    for (int i = 0; i < 40; ++i)
        keywords.push_back("K" + std::to_string(i));
    QKOperandKeyIndex index;
    std::vector<std::vector<int>> expected(keywords.size());
    int value = 0;
    for (std::size_t i = 0; i < keywords.size(); ++i) {
        index.add(keywords[i], value);
        expected[i].push_back(value++);
        // Some keywords fill a second operand, added later, as an alias does.
        if (i % 3 == 0) {
            index.add(keywords[i], value);
            expected[i].push_back(value++);
        }
    }
    auto found = [&](std::string_view key) {
        std::vector<int> values;
        index.forEach(key, [&](int v) { values.push_back(v); });
        return values;
    };
    for (std::size_t i = 0; i < keywords.size(); ++i) {
        // Looked up from text of its own, not the keyword's memory.
        const std::string key = keywords[i];
        EXPECT_EQ(found(key), expected[i]) << key;
    }
    for (const char* miss :
         {"DES", "DESCRI", "AAC", "ABCE", "MAIN_ZYP_CARDS", "MAIN_ZYP_TYPO", "SIXTEEN_BYTES_AD",
          "A_LONG_KEYWORD_THE_OF_TWO_IT_ENDS", "A_LONG_KEYWORD_ONE_OF_TWO_IT_ENDSX", "K40", "desc"})
        EXPECT_TRUE(found(miss).empty()) << miss;
    bool any = false;
    QKOperandKeyIndex().forEach("DESC", [&](int) { any = true; });
    EXPECT_FALSE(any);
}

} // namespace
