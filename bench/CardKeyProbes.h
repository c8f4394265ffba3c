// The card-file keys that the hashFind figures look up, in the real statementTable, and
// the std::unordered_map baselines that find the same keys in the same order.
//
//   stringMap: keyword and type joined into one short std::string, the compact way a
//              program would key such a map;
//   recordMap: the same 136-byte key records that the table is asked with, hashed by
//              std::hash over their keyword and type texts and compared byte for byte
//              like the table compares them: the same memory work on both sides.
#pragma once

#include "model/core/QKCardKeys.h"
#include "model/core/QKCardTables.h"
#include "model/core/QKHashTable.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct CardKeyTextHash {
    std::size_t operator()(const sStatementKey& k) const noexcept {
        const std::size_t h = std::hash<std::string_view>{}(k.keyword);
        return h ^ (std::hash<std::string_view>{}(k.type) + 0x9e3779b97f4a7c15ull + (h << 6) +
                    (h >> 2));
    }
};

struct CardKeyBytesEqual {
    bool operator()(const sStatementKey& a, const sStatementKey& b) const noexcept {
        return std::memcmp(a.keyword, b.keyword, sizeof a.keyword + sizeof a.type) == 0;
    }
};

struct CardKeyProbes {
    std::vector<sStatementKey> probes;
    std::unordered_map<std::string, QKControlCard*> stringMap;
    std::vector<std::string> stringProbes;
    std::unordered_map<sStatementKey, QKControlCard*, CardKeyTextHash, CardKeyBytesEqual> recordMap;

    // Fills statementTable (made afresh, as the card loader makes it) and both maps with
    // keys shaped like a card file's: statement keywords with and without a type.
    CardKeyProbes() {
        const char* keywords[] = {"IP_HOST", "IP_ROUTER", "IP_SUBNET",  "ATM_SWITCH", "ATM_PORT",
                                  "JQE_OS",  "WZM_KDV",   "HXM_DOMAIN", "AGGREGATE",  "VIEW",
                                  "DOMAIN",  "SEGMENT",   "BRIDGE",     "ADAPTER",    "AGGCHILD"};
        const char* types[] = {"", "ROUTER", "HUB", "CORE", "EDGE", "GROUP", "SERVER", "CLIENT"};
        createCardTables();
        for (const char* k : keywords)
            for (const char* t : types) {
                const sStatementKey key = makeStatementKey(k, t, nullptr);
                hashInsert(statementTable, &key);
                probes.push_back(key);
                recordMap.emplace(key, nullptr);
                stringProbes.push_back(std::string(k) + '\x01' + t);
                stringMap.emplace(stringProbes.back(), nullptr);
            }
    }

    // Seconds of each side for `rounds` lookups of every key, read with now() (seconds).
    struct Seconds {
        double table, stringMap, recordMap;
    };
    template <typename Now> Seconds time(int rounds, Now now) const {
        const double t0 = now();
        for (int r = 0; r < rounds; ++r)
            for (const sStatementKey& p : probes)
                benchmark::DoNotOptimize(hashFind(statementTable, &p));
        const double t1 = now();
        for (int r = 0; r < rounds; ++r)
            for (const std::string& p : stringProbes)
                benchmark::DoNotOptimize(stringMap.find(p));
        const double t2 = now();
        for (int r = 0; r < rounds; ++r)
            for (const sStatementKey& p : probes)
                benchmark::DoNotOptimize(recordMap.find(p));
        return {t1 - t0, t2 - t1, now() - t2};
    }
};
