// hashFind against std::unordered_map::find on the same keys, in the same run. The
// card lookups hold a few hundred entries; the sizes below bracket that. The ratio is
// reported as the counter "ratio_vs_unordered_map" of the hashFind runs (time of
// hashFind per lookup divided by the time of the map per lookup, both measured here).
//
// BM_hashFindCardKeys looks up the card-file keys in the real statementTable; besides
// the map keyed by short strings it reports "ratio_vs_record_keyed_map", against a map
// of the same key records (CardKeyProbes.h).
//
// BM_hashFind hashes like the card tables (the sum of the key's bytes below 100), so
// chains grow with the table; BM_hashFindSpread gives the same table a hash that uses
// every bucket, which separates the cost of the table from the cost of that hash.
#include "CardKeyProbes.h"
#include "model/core/QKHashTable.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

struct Key {
    char keyword[64];
    char type[64];
    void* card;
};

std::uint32_t hashKey(std::uint32_t, const void* e) {
    auto* k = static_cast<const Key*>(e);
    std::uint32_t sum = 0;
    for (const char* p = k->keyword; *p; ++p)
        sum += static_cast<unsigned char>(*p);
    for (const char* p = k->type; *p; ++p)
        sum += static_cast<unsigned char>(*p);
    return sum;
}

std::uint32_t spreadKey(std::uint32_t, const void* e) {
    auto* k = static_cast<const Key*>(e);
    std::uint32_t h = 2166136261u; // FNV-1a
    for (const char* p = k->keyword; *p; ++p)
        h = (h ^ static_cast<unsigned char>(*p)) * 16777619u;
    for (const char* p = k->type; *p; ++p)
        h = (h ^ static_cast<unsigned char>(*p)) * 16777619u;
    return h;
}

std::int32_t compareKey(const void* a, const void* b) {
    auto* x = static_cast<const Key*>(a);
    auto* y = static_cast<const Key*>(b);
    int c = std::strcmp(x->keyword, y->keyword);
    return c ? c : std::strcmp(x->type, y->type);
}

std::vector<Key> makeKeys(int n) {
    std::vector<Key> keys(n);
    for (int i = 0; i < n; ++i) {
        std::memset(&keys[i], 0, sizeof(Key));
        std::snprintf(keys[i].keyword, sizeof keys[i].keyword, "NODE%04d", i);
        std::snprintf(keys[i].type, sizeof keys[i].type, "T%d", i % 7);
        keys[i].card = &keys[i];
    }
    return keys;
}

// Measures the map on the same keys, outside the benchmark's own timing, so that the
// ratio compares two numbers taken in this run on this machine.
double mapNsPerLookup(const std::vector<Key>& keys) {
    std::unordered_map<std::string, void*> map;
    for (const Key& k : keys)
        map.emplace(std::string(k.keyword) + '\x01' + k.type, k.card);
    std::vector<std::string> probes;
    for (const Key& k : keys)
        probes.push_back(std::string(k.keyword) + '\x01' + k.type);
    const int rounds = 2000000 / int(keys.size()) + 1;
    auto start = std::chrono::steady_clock::now();
    for (int r = 0; r < rounds; ++r)
        for (const std::string& p : probes)
            benchmark::DoNotOptimize(map.find(p));
    std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return took.count() * 1e9 / (double(rounds) * double(probes.size()));
}

void findBench(benchmark::State& state, QKHashFn hash) {
    std::vector<Key> keys = makeKeys(int(state.range(0)));
    sHashTable* t = hashCreate(sizeof(Key), 100, hash, compareKey);
    for (const Key& k : keys)
        hashInsert(t, &k);
    std::size_t i = 0, lookups = 0;
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        benchmark::DoNotOptimize(hashFind(t, &keys[i]));
        i = (i + 1) % keys.size();
        ++lookups;
    }
    std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    double own = lookups ? took.count() * 1e9 / double(lookups) : 0;
    double base = mapNsPerLookup(keys);
    state.counters["ns_per_find"] = own;
    state.counters["map_ns_per_find"] = base;
    state.counters["ratio_vs_unordered_map"] = base > 0 ? own / base : 0;
    hashDestroy(t);
}

void BM_hashFind(benchmark::State& state) {
    findBench(state, hashKey);
}
void BM_hashFindSpread(benchmark::State& state) {
    findBench(state, spreadKey);
}

void BM_hashFindCardKeys(benchmark::State& state) {
    const CardKeyProbes keys;
    constexpr int rounds = 100;
    auto now = [] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    };
    CardKeyProbes::Seconds sum{};
    for (auto _ : state) {
        const auto t = keys.time(rounds, now);
        sum = {sum.table + t.table, sum.stringMap + t.stringMap, sum.recordMap + t.recordMap};
        state.SetIterationTime(t.table);
    }
    const double finds = double(state.iterations()) * rounds * double(keys.probes.size());
    state.counters["ns_per_find"] = finds > 0 ? sum.table * 1e9 / finds : 0;
    state.counters["map_ns_per_find"] = finds > 0 ? sum.stringMap * 1e9 / finds : 0;
    state.counters["ratio_vs_unordered_map"] = sum.stringMap > 0 ? sum.table / sum.stringMap : 0;
    state.counters["ratio_vs_record_keyed_map"] = sum.recordMap > 0 ? sum.table / sum.recordMap : 0;
}

void BM_unorderedMapFind(benchmark::State& state) {
    std::vector<Key> keys = makeKeys(int(state.range(0)));
    std::unordered_map<std::string, void*> map;
    std::vector<std::string> probes;
    for (const Key& k : keys) {
        probes.push_back(std::string(k.keyword) + '\x01' + k.type);
        map.emplace(probes.back(), k.card);
    }
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(map.find(probes[i]));
        i = (i + 1) % probes.size();
    }
}

BENCHMARK(BM_hashFindCardKeys)->UseManualTime();
BENCHMARK(BM_hashFind)->Arg(50)->Arg(300)->Arg(2000);
BENCHMARK(BM_hashFindSpread)->Arg(50)->Arg(300)->Arg(2000);
BENCHMARK(BM_unorderedMapFind)->Arg(50)->Arg(300)->Arg(2000);

} // namespace

BENCHMARK_MAIN();
