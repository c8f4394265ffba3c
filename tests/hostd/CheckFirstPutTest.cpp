#include "RawClient.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <barrier>
#include <map>
#include <thread>

using namespace hostdtest;

namespace {

// Several operators saving one new file at the same moment, each asking first whether it
// exists: one of them stores, and every other is told that the file exists, never that it
// saved a text that another one's then replaced.
TEST(CheckFirstPutTest, OfConcurrentPutsOfOneNewNameExactlyOneStores) {
    TempDir dir;
    hostd::ServerOptions o;
    o.storeFile = dir.file("store.db"); // the store koralt-hostd runs with
    o.workers = 8; // as many as writers: every put of a name is carried out at once
    ServerFixture f(o);
    constexpr int kWriters = 8, kNames = 60;
    // name -> each writer's reply payload
    std::vector<std::vector<std::string>> replies(kNames, std::vector<std::string>(kWriters));
    std::barrier ready(kWriters);
    auto nameOf = [](int n) {
        return n % 2 ? "RACE.F" + std::to_string(n) : "RACE" + std::to_string(n) + ".MEMBER";
    };
    auto textOf = [](int n, int w) {
        return "VIEW=N" + std::to_string(n) + "W" + std::to_string(w);
    };
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w)
        writers.emplace_back([&, w] {
            for (int n = 0; n < kNames; ++n) {
                RawConnection c(f.port());
                std::string word = n % 2 ? "ZYPPutFileC " : "ZYPPutDDFileC ";
                std::string frame = hostd::requestFrame(
                    "5.1.0.1", word + kUser + " " + kPassword + " " + nameOf(n) + " " +
                                   textOf(n, w));
                // All writers of a name send at once.
                ready.arrive_and_wait();
                c.send(frame);
                replies[n][w] = payloadOf(c.read().bytes);
            }
        });
    for (auto& t : writers)
        t.join();

    std::map<int, int> namesByStoredCount; // how many writers were told "stored" -> names
    for (int n = 0; n < kNames; ++n) {
        int stored = 0, winner = -1;
        for (int w = 0; w < kWriters; ++w) {
            const std::string& r = replies[n][w];
            if (r.rfind("0 ", 0) == 0) {
                ++stored;
                winner = w;
            } else {
                EXPECT_EQ(r.substr(0, 3), "-8 ") << nameOf(n) << ": " << r;
            }
        }
        ++namesByStoredCount[stored];
        EXPECT_EQ(stored, 1) << nameOf(n);
        if (stored != 1)
            continue;
        std::string name = nameOf(n);
        std::size_t dot = name.find('.');
        auto text = n % 2 ? f.server.store().getDataset(name)
                          : f.server.store().getMember(name.substr(0, dot), name.substr(dot + 1));
        EXPECT_EQ(text.value_or("(none)"), textOf(n, winner)) << name;
    }
    for (auto [count, names] : namesByStoredCount)
        std::cout << names << " of " << kNames << " names: " << count << " of " << kWriters
                  << " writers told the file was stored\n";
}

} // namespace
