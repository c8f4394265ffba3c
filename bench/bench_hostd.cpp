// koralt-hostd's cost per request over a bare loopback echo server, measured in one run.
//
//   EchoPing          connect, send a framed ping, read the framed answer until the server
//                     closes, against a bare server (a few threads, each accepting, reading
//                     the frame and echoing its payload): the baseline;
//   HostdPing         the same exchange with koralt-hostd (peer check, frame reading,
//                     logon, reply);
//   EchoClients/N     N clients at once, each doing put, get and ping exchanges, against
//                     the echo server;
//   StoringEchoClients/N  the same against an echo server that first inserts each request
//                     it receives into SQLite, in a file in WAL mode with hostd's
//                     synchronous setting, one transaction a request: the durable work a
//                     put costs at least, and the baseline of:
//   HostdClients/N    the same against koralt-hostd with its store in a file, as it runs:
//                     every reply must arrive and every get must give back exactly what its
//                     put saved;
//   HostdPingBesideLogonFlood/N  pings, each timed alone, while N clients flood the server
//                     with logons of ever new unknown names (each a key derivation); in
//                     turn with each, a ping of the echo server beside the same flood: the
//                     flood's clients share the machine with the pinging one, and what the
//                     echo's ping costs there is the machine's part of the figure;
//   PingPairs, ClientPairs/N  the ratios' samples: each iteration runs the baselines and
//                     hostd back to back (300 pings; a crowd of N clients), the side that
//                     goes first changing from one iteration to the next;
//   ColdPingPairs     the same for pings that each come after the servers sat idle a while
//                     (20 of each, alternating): what a client that pings now and then sees.
//   HostdGetFile64K   a 64 KB source file out of the store;
//   HostdLocate2000   a locate over 2000 TARQ objects;
//   HostdReport       one object's report with its fields and links.
//
// The time per request and its ratio to the baseline are printed at the end, on standard
// error, and on standard output one line per figure:
//
//   ratio NAME_min VALUE       the least of the paired samples' ratios (for the figures
//                              without pairs, of the fastest repetitions of each side:
//                              5 unless --benchmark_repetitions says otherwise)
//   ratio NAME_median VALUE    their median
//   flood ping_beside_N_logon_flooders_median_ms VALUE (and _max_ms)
//   flood echo_ping_beside_N_logon_flooders_median_ms VALUE (and _max_ms)
//
// Nothing here asserts a time; the machine may be shared, so compare figures of one run.
#include "../tests/support/LoopbackServer.h"
#include "hostd/HostdFrame.h"
#include "hostd/HostdServer.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <mutex>
#include <thread>

namespace {

int connectTo(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The reply's payload; empty when no whole reply frame came back.
std::string roundTrip(int port, const std::string& payload) {
    int fd = connectTo(port);
    if (fd < 0)
        return {};
    std::string frame = hostd::requestFrame("5.1.0.1", payload);
    std::size_t off = 0;
    while (off < frame.size()) {
        ssize_t n = ::send(fd, frame.data() + off, frame.size() - off, MSG_NOSIGNAL);
        if (n <= 0)
            break;
        off += static_cast<std::size_t>(n);
    }
    std::string all;
    char buf[16384];
    ssize_t n;
    while ((n = ::recv(fd, buf, sizeof buf, 0)) > 0)
        all.append(buf, static_cast<std::size_t>(n));
    ::close(fd);
    std::size_t b1 = all.find(' '), b2 = b1 == all.npos ? b1 : all.find(' ', b1 + 1),
                b3 = b2 == all.npos ? b2 : all.find(' ', b2 + 1);
    if (all.rfind("ZYPServer ", 0) != 0 || b3 == all.npos)
        return {};
    std::string payloadBack = all.substr(b3 + 1);
    if (std::to_string(payloadBack.size()) != all.substr(b2 + 1, b3 - b2 - 1))
        return {};
    return payloadBack;
}

LoopbackServer& echo() {
    static LoopbackServer s(
        [](const std::string& frame, std::size_t) {
            return LoopbackAnswer{{hostd::replyFrame("ECHO", payloadOfRequest(frame))}};
        },
        {.threads = 8, .record = false});
    return s;
}

// A folder of this run's own for the files the servers keep, removed at the end.
const std::filesystem::path& scratch() {
    static const std::filesystem::path dir = [] {
        std::string t = (std::filesystem::temp_directory_path() / "bench_hostd.XXXXXX").string();
        if (!::mkdtemp(t.data()))
            throw std::runtime_error("no scratch folder");
        return std::filesystem::path(t);
    }();
    return dir;
}

// Each request received goes into a table first, in its own transaction, as a put goes
// into hostd's store: one connection, under one lock, a prepared statement.
class StoringEcho {
public:
    StoringEcho() {
        std::string file = (scratch() / "echo.db").string();
        if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK ||
            sqlite3_exec(db_,
                         "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;"
                         "CREATE TABLE IF NOT EXISTS received (n INTEGER PRIMARY KEY, body BLOB)",
                         nullptr, nullptr, nullptr) != SQLITE_OK ||
            sqlite3_prepare_v2(db_, "INSERT INTO received (body) VALUES (?)", -1, &insert_,
                               nullptr) != SQLITE_OK)
            throw std::runtime_error("the storing echo has no database");
    }
    void store(const std::string& payload) {
        std::lock_guard<std::mutex> g(lock_);
        sqlite3_bind_blob(insert_, 1, payload.data(), static_cast<int>(payload.size()),
                          SQLITE_STATIC);
        if (sqlite3_step(insert_) != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(db_));
        sqlite3_reset(insert_);
    }

private:
    std::mutex lock_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
};

LoopbackServer& storingEcho() {
    static StoringEcho db;
    static LoopbackServer s(
        [](const std::string& frame, std::size_t) {
            std::string payload = payloadOfRequest(frame);
            db.store(payload);
            return LoopbackAnswer{{hostd::replyFrame("ECHO", payload)}};
        },
        {.threads = 8, .record = false});
    return s;
}

hostd::ServerOptions fileStore(const char* name) {
    hostd::ServerOptions o;
    o.storeFile = scratch() / name;
    return o;
}

hostd::Server& server() {
    static hostd::Server* s = [] {
        auto* srv = new hostd::Server(fileStore("hostd.db"));
        srv->users().add("BENCH", "bench");
        srv->store().putDataset("BENCH.SRC", std::string(64 * 1024, 'k'));
        auto& st = srv->store();
        st.addClass({"LtRouter", "000101"});
        char id[17];
        for (int i = 0; i < 2000; ++i) {
            std::snprintf(id, sizeof id, "%016X", i + 1);
            std::string name = "RTR-" + std::to_string(i);
            st.addObject(
                {id, "LtRouter", name, "Router " + std::to_string(i), "CORE", "", "IP_ROUTER"});
            st.setField(id, {"DisplayResourceName", "CHARVAR", "'" + name + "'"});
            st.setField(id, {"SnmpPort", "INTEGER", "161"});
            if (i > 0) {
                char prev[17];
                std::snprintf(prev, sizeof prev, "%016X", i);
                st.addLink(id, "Peers", prev, "Peers");
            }
        }
        srv->start();
        return srv;
    }();
    return *s;
}

void run(benchmark::State& state, int port, const std::string& payload) {
    for (auto _ : state) {
        std::string r = roundTrip(port, payload);
        if (r.empty())
            state.SkipWithError("no reply frame");
        benchmark::DoNotOptimize(r);
    }
}

// clients threads at once, each putting its own file, getting it back and pinging, a few
// rounds; on the echo server the replies are the requests themselves.
// One crowd of n clients; false when a reply was missing or wrong.
bool crowd(int port, bool hostd, int n, long generation) {
    constexpr int kRounds = 2;
    std::atomic<int> bad{0};
    std::vector<std::thread> threads;
    threads.reserve(static_cast<std::size_t>(n));
    for (int c = 0; c < n; ++c)
        threads.emplace_back([&, c] {
            for (int r = 0; r < kRounds; ++r) {
                std::string name = "C" + std::to_string(c) + ".R" + std::to_string(r);
                std::string text =
                    "VIEW=V" + std::to_string(generation * 100000 + c) + std::string(200, 'x');
                std::string put = "ZYPPutFile BENCH bench " + name + " " + text;
                std::string get = "ZYPGetFile BENCH bench " + name;
                std::string ping = "ZYPPing BENCH bench";
                std::string a = roundTrip(port, put), b = roundTrip(port, get),
                            p = roundTrip(port, ping);
                bool good = hostd ? a.rfind("0 ", 0) == 0 && b == "0 " + text &&
                                        p.rfind("0 ", 0) == 0
                                  : a == put && b == get && p == ping;
                if (!good)
                    ++bad;
            }
        });
    for (auto& t : threads)
        t.join();
    return bad == 0;
}
constexpr int kCrowdRequests = 2 * 3; // per client

void clients(benchmark::State& state, int port, bool hostd) {
    const int n = static_cast<int>(state.range(0));
    long generation = 0;
    for (auto _ : state)
        if (!crowd(port, hostd, n, ++generation))
            state.SkipWithError("a reply was missing or wrong");
    state.SetItemsProcessed(state.iterations() * n * kCrowdRequests);
    state.counters["requests"] = n * kCrowdRequests;
}

// The ratios' samples: each of a pair of runs back to back, baseline and hostd, so that a
// machine that grows busier or quieter meanwhile moves both sides alike.
std::map<std::string, std::vector<double>> samples;

double timed(const std::function<void()>& work) {
    auto t0 = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void ping(int port) {
    if (roundTrip(port, "ZYPPing BENCH bench").empty())
        throw std::runtime_error("no reply frame");
}

// Runs a and b back to back, the one that goes first changing with each call: a machine
// that grows busier or quieter meanwhile, or a first run that warms what the second
// finds warm, then favours neither side.
void inTurn(const std::function<void()>& a, const std::function<void()>& b) {
    static bool aFirst = false;
    aFirst = !aFirst;
    (aFirst ? a : b)();
    (aFirst ? b : a)();
}

void PingPairs(benchmark::State& state) {
    constexpr int kPings = 300;
    const int echoPort = echo().port(), hostdPort = server().port();
    auto pings = [](int port) {
        for (int i = 0; i < kPings; ++i)
            ping(port);
    };
    for (auto _ : state) {
        double e = 0, h = 0;
        inTurn([&] { e = timed([&] { pings(echoPort); }); },
               [&] { h = timed([&] { pings(hostdPort); }); });
        state.SetIterationTime(h);
        samples["ping_vs_echo"].push_back(h / e);
    }
}

void ColdPingPairs(benchmark::State& state) {
    constexpr int kPings = 20;
    constexpr auto kIdle = std::chrono::milliseconds(5);
    const int echoPort = echo().port(), hostdPort = server().port();
    for (auto _ : state) {
        double e = 0, h = 0;
        for (int i = 0; i < kPings; ++i)
            inTurn(
                [&] {
                    std::this_thread::sleep_for(kIdle);
                    e += timed([&] { ping(echoPort); });
                },
                [&] {
                    std::this_thread::sleep_for(kIdle);
                    h += timed([&] { ping(hostdPort); });
                });
        state.SetIterationTime(h);
        samples["ping_cold_vs_echo"].push_back(h / e);
    }
}

void ClientPairs(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int echoPort = echo().port(), storingPort = storingEcho().port(),
              hostdPort = server().port();
    static long generation = 1000;
    for (auto _ : state) {
        bool good = true;
        double e = timed([&] { good &= crowd(echoPort, false, n, ++generation); });
        double st = 0, h = 0;
        inTurn([&] { st = timed([&] { good &= crowd(storingPort, false, n, ++generation); }); },
               [&] { h = timed([&] { good &= crowd(hostdPort, true, n, ++generation); }); });
        if (!good)
            state.SkipWithError("a reply was missing or wrong");
        state.SetIterationTime(h);
        const std::string clients = "clients_" + std::to_string(n);
        samples[clients + "_vs_storing_echo"].push_back(h / st);
        samples[clients + "_vs_echo"].push_back(h / e);
    }
}

void EchoPing(benchmark::State& state) {
    run(state, echo().port(), "ZYPPing BENCH bench");
}
void HostdPing(benchmark::State& state) {
    run(state, server().port(), "ZYPPing BENCH bench");
}
void EchoClients(benchmark::State& state) {
    clients(state, echo().port(), false);
}
void StoringEchoClients(benchmark::State& state) {
    clients(state, storingEcho().port(), false);
}
void HostdClients(benchmark::State& state) {
    clients(state, server().port(), true);
}
void HostdGetFile64K(benchmark::State& state) {
    run(state, server().port(), "ZYPGetFile BENCH bench BENCH.SRC");
}
void HostdLocate2000(benchmark::State& state) {
    run(state, server().port(), "ZYPLocate DisplayResourceName RTR-1999");
}
void HostdReport(benchmark::State& state) {
    run(state, server().port(), "ZYPGetTARQFields BENCH bench 00000000000003E8 N-U-L-L 15000");
}

BENCHMARK(EchoPing)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(HostdPing)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(EchoClients)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(StoringEchoClients)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(HostdClients)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(HostdGetFile64K)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(HostdLocate2000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(HostdReport)->Unit(benchmark::kMicrosecond)->UseRealTime();
// One repetition of many iterations: each iteration is one sample of the ratios.
BENCHMARK(PingPairs)->Iterations(15)->Repetitions(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ColdPingPairs)
    ->Iterations(9)
    ->Repetitions(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ClientPairs)
    ->Arg(100)
    ->Arg(500)
    ->Iterations(7)
    ->Repetitions(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Each flood's ping times, hostd's and the echo's, for the figures at the end.
std::map<int, std::vector<double>> floodPings, floodEchoPings;

void HostdPingBesideLogonFlood(benchmark::State& state) {
    const int flooders = static_cast<int>(state.range(0));
    hostd::Server srv(fileStore("flood.db"));
    srv.users().add("BENCH", "bench");
    srv.start();
    const int port = srv.port();
    const std::string ping = "ZYPPing BENCH bench";
    if (roundTrip(port, ping).rfind("0 ", 0) != 0) // the logon is remembered from now on
        state.SkipWithError("the first ping failed");
    std::atomic<bool> stop{false};
    std::atomic<long> sent{0};
    std::vector<std::thread> flood;
    for (int f = 0; f < flooders; ++f)
        flood.emplace_back([&, f] {
            for (long k = 0; !stop; ++k) {
                roundTrip(port, "ZYPPing F" + std::to_string(f) + "N" + std::to_string(k) + " guess");
                ++sent;
            }
        });
    while (sent < flooders && !stop) // every flooder under way
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::vector<double>&times = floodPings[flooders], &echoTimes = floodEchoPings[flooders];
    const int echoPort = echo().port();
    // Each ping alone, after a pause that lets the flood take the machine back.
    auto pingAlone = [](int at, const std::string& payload, std::string& reply) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return timed([&] { reply = roundTrip(at, payload); });
    };
    for (auto _ : state) {
        std::string r, e;
        double t = 0, te = 0;
        inTurn([&] { te = pingAlone(echoPort, ping, e); }, [&] { t = pingAlone(port, ping, r); });
        state.SetIterationTime(t);
        times.push_back(t);
        echoTimes.push_back(te);
        if (r.rfind("0 ", 0) != 0 || e != ping)
            state.SkipWithError("a ping beside the flood failed");
    }
    stop = true;
    for (auto& t : flood)
        t.join();
    state.counters["flood_requests"] = static_cast<double>(sent.load());
}
BENCHMARK(HostdPingBesideLogonFlood)
    ->Arg(800)
    ->Iterations(100)
    ->Repetitions(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Keeps each run's time per request for the ratios printed at the end.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> seconds;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.error_occurred || r.iterations <= 0)
                continue;
            // Per iteration (or the aggregate's value), in seconds, then per request.
            double per = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
            if (auto req = r.counters.find("requests"); req != r.counters.end())
                per /= req->second.value;
            seconds[r.benchmark_name()] = per;
            // The minimum over repetitions, kept beside the aggregates.
            if (r.run_type == Run::RT_Iteration && r.repetitions > 1) {
                auto [it, fresh] = seconds.try_emplace(r.run_name.str() + "_min", per);
                if (!fresh && per < it->second)
                    it->second = per;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

} // namespace

int main(int argc, char** argv) {
    // Repetitions unless the command line sets them: the ratios are of mins and medians.
    std::vector<char*> args(argv, argv + argc);
    std::string repetitions = "--benchmark_repetitions=5";
    if (std::none_of(args.begin(), args.end(), [](const char* a) {
            return std::string(a).rfind("--benchmark_repetitions", 0) == 0;
        }))
        args.push_back(repetitions.data());
    int n = static_cast<int>(args.size());
    benchmark::Initialize(&n, args.data());
    RecordingReporter reporter;
    reporter.SetOutputStream(&std::cerr);
    reporter.SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    auto& s = reporter.seconds;
    struct Pair {
        const char* name;
        const char* hostd;
        const char* base;
    };
    const Pair pairs[] = {
        {"ping_vs_echo", "HostdPing", "EchoPing"},
        {"clients_100_vs_storing_echo", "HostdClients/100", "StoringEchoClients/100"},
        {"clients_500_vs_storing_echo", "HostdClients/500", "StoringEchoClients/500"},
        {"clients_100_vs_echo", "HostdClients/100", "EchoClients/100"},
        {"clients_500_vs_echo", "HostdClients/500", "EchoClients/500"},
        {"getfile_64k_vs_echo_ping", "HostdGetFile64K", "EchoPing"},
        {"locate_2000_vs_echo_ping", "HostdLocate2000", "EchoPing"},
        {"report_vs_echo_ping", "HostdReport", "EchoPing"},
    };
    auto fix = [](std::string n) { return n + "/real_time"; };
    for (const char* kind : {"", "_median", "_min"})
        for (const Pair& p : pairs) {
            std::string h = fix(p.hostd) + kind, b = fix(p.base) + kind;
            if (s.count(h) && s.count(b))
                std::fprintf(stderr, "%-36s %8.1f us per request, %.2f times %s\n", h.c_str(),
                             s[h] * 1e6, s[h] / s[b], b.c_str());
        }
    // The paired samples where there are, else the repetitions' mins and medians.
    for (const auto& [name, values] : samples)
        if (!values.empty()) {
            std::printf("ratio %s_min %.3f\n", name.c_str(),
                        *std::min_element(values.begin(), values.end()));
            std::printf("ratio %s_median %.3f\n", name.c_str(), median(values));
        }
    for (const char* kind : {"_min", "_median"})
        for (const Pair& p : pairs) {
            std::string h = fix(p.hostd) + kind, b = fix(p.base) + kind;
            if (!samples.count(p.name) && s.count(h) && s.count(b))
                std::printf("ratio %s%s %.3f\n", p.name, kind, s[h] / s[b]);
        }
    for (auto [figure, pings] : {std::pair{"ping", &floodPings}, {"echo_ping", &floodEchoPings}})
        for (const auto& [flooders, times] : *pings)
            if (!times.empty()) {
                std::printf("flood %s_beside_%d_logon_flooders_median_ms %.2f\n", figure,
                            flooders, median(times) * 1e3);
                std::printf("flood %s_beside_%d_logon_flooders_max_ms %.2f\n", figure,
                            flooders, *std::max_element(times.begin(), times.end()) * 1e3);
            }
    std::error_code ec;
    std::filesystem::remove_all(scratch(), ec);
    return 0;
}
