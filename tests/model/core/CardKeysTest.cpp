#include "model/core/QKCardKeys.h"
#include "model/core/QKHashTable.h"

#include <gtest/gtest.h>

#include <string>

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

} // namespace
