// koralt-hostd's cost per request over a bare loopback echo server, measured in one run.
//
//   EchoPing          connect, send a framed ping, read the framed answer until the server
//                     closes, against a bare server (a few threads, each accepting, reading
//                     the frame and echoing its payload): the baseline;
//   HostdPing         the same exchange with koralt-hostd (peer check, frame reading,
//                     logon, reply);
//   EchoClients/N     N clients at once, each doing put, get and ping exchanges, against
//                     the echo server; the baseline of:
//   HostdClients/N    the same against koralt-hostd: every reply must arrive and every get
//                     must give back exactly what its put saved;
//   HostdGetFile64K   a 64 KB source file out of the store;
//   HostdLocate2000   a locate over 2000 TARQ objects;
//   HostdReport       one object's report with its fields and links.
//
// The time per request and its ratio to the baseline are printed at the end, on standard
// error (with --benchmark_repetitions, the medians and the minimums).
#include "../tests/support/LoopbackServer.h"
#include "hostd/HostdFrame.h"
#include "hostd/HostdServer.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <iostream>
#include <map>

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

hostd::Server& server() {
    static hostd::Server* s = [] {
        auto* srv = new hostd::Server;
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
void clients(benchmark::State& state, int port, bool hostd) {
    const int n = static_cast<int>(state.range(0));
    constexpr int kRounds = 2;
    long generation = 0;
    for (auto _ : state) {
        ++generation;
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
                    bool good =
                        hostd ? a.rfind("0 ", 0) == 0 && b == "0 " + text && p.rfind("0 ", 0) == 0
                              : a == put && b == get && p == ping;
                    if (!good)
                        ++bad;
                }
            });
        for (auto& t : threads)
            t.join();
        if (bad)
            state.SkipWithError("a reply was missing or wrong");
    }
    state.SetItemsProcessed(state.iterations() * n * kRounds * 3);
    state.counters["requests"] = n * kRounds * 3;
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
BENCHMARK(HostdClients)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(HostdGetFile64K)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(HostdLocate2000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(HostdReport)->Unit(benchmark::kMicrosecond)->UseRealTime();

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

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RecordingReporter reporter;
    reporter.SetOutputStream(&std::cerr);
    reporter.SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    auto& s = reporter.seconds;
    const std::pair<const char*, const char*> pairs[] = {
        {"HostdPing", "EchoPing"},
        {"HostdClients/100/real_time", "EchoClients/100/real_time"},
        {"HostdClients/500/real_time", "EchoClients/500/real_time"},
        {"HostdGetFile64K", "EchoPing"},
        {"HostdLocate2000", "EchoPing"},
        {"HostdReport", "EchoPing"},
    };
    for (const char* kind : {"", "_median", "_min"})
        for (auto [hostd, base] : pairs) {
            auto fix = [](std::string n) {
                if (n.find('/') == std::string::npos)
                    n += "/real_time";
                return n;
            };
            std::string h = fix(hostd) + kind, b = fix(base) + kind;
            if (s.count(h) && s.count(b))
                std::fprintf(stderr, "%-36s %8.1f us per request, %.2f times %s\n", h.c_str(),
                             s[h] * 1e6, s[h] / s[b], b.c_str());
        }
    return 0;
}
