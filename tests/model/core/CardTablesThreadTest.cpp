/*
 * Two writer threads add classes and statement keys to the shared card tables while two reader
 * threads look them up and list class names; once all threads have joined, each entry is checked
 * from one thread. `createCardTables` is called before the run and again after it. Readers stop
 * after 1000 rounds, or earlier once both writers have bumped the shared atomic counter. Reader
 * results are thrown away, because a lookup may run before the matching write lands.
 */
#include "model/core/QKCardTables.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

QKControlCard* fakeCard(int n) {
    // The `n + 1` keeps card 0 (writer 0, index 0) at address 16 rather than null, because a
    // lookup that returns null means nothing was found.
    return reinterpret_cast<QKControlCard*>(static_cast<std::uintptr_t>(n + 1) * 16);
}

// Host jobs add classes while the query window lists them and other jobs look them up;
// every access goes through the tables' own locks, growth included.
TEST(CardTablesThreads, ConcurrentAddsAndLookupsKeepEveryEntry) {
    createCardTables();
    constexpr int perWriter = 300;
    std::atomic<int> writersDone{0};
    std::vector<std::thread> threads;
    for (int w = 0; w < 2; ++w)
        threads.emplace_back([w, &writersDone] {
            for (int i = 0; i < perWriter; ++i) {
                TsString cls("C" + std::to_string(w) + "_" + std::to_string(i));
                addTarqClassCard(cls, nullptr, fakeCard(w * perWriter + i), TsCnrObjRef());
                enterStatementKey(cls, "T", fakeCard(w * perWriter + i));
            }
            ++writersDone;
        });
    for (int r = 0; r < 2; ++r)
        threads.emplace_back([&writersDone] {
            for (int round = 0; round < 1000 && writersDone.load() < 2; ++round) {
                (void)findTarqClassCard("C0_" + std::to_string(round % perWriter));
                (void)findStatementTemplate("C1_" + std::to_string(round % perWriter), "T");
                if (round % 50 == 0)
                    (void)tarqClassNames();
            }
        });
    for (std::thread& t : threads)
        t.join();
    // Two writers each add 300 distinct class names, so 600 names are listed.
    EXPECT_EQ(tarqClassNames().size(), 2u * perWriter);
    for (int w = 0; w < 2; ++w)
        for (int i = 0; i < perWriter; ++i) {
            TsString cls("C" + std::to_string(w) + "_" + std::to_string(i));
            ASSERT_EQ(findTarqClassCard(cls), fakeCard(w * perWriter + i)) << cls;
            ASSERT_EQ(findStatementTemplate(cls, "T"), fakeCard(w * perWriter + i)) << cls;
        }
    createCardTables();
}

} // namespace
