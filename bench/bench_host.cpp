// The host client's cost over the bare socket, measured in one run on one machine.
//
//   HostExchange64MB   a 64 MB framed reply read through hostExchange;
//   BareReceive64MB    the same reply from the same loopback server read by a plain loop
//                      of 16384-byte receives into one string: the baseline;
//   Concurrent100      100 pings at once, each on its own thread, against the
//                      in-process host server (koralt-hostd's library).
//
// At the end the program prints the ratio of the exchange to the baseline and the
// rates. The client writes a trace line per receive to standard output; that goes to
// /dev/null here, and the results go to standard error.
#include "../tests/support/LoopbackServer.h"
#include "host/core/QKHostClient.h"
#include "hostd/HostdServer.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <iostream>
#include <map>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t replyBytes = 64u * 1024 * 1024;

// Answers every connection with the same framed reply, after reading the request frame.
LoopbackServer& bigServer() {
    static auto frame =
        std::make_shared<const std::string>(serverFrame(std::string(replyBytes, 'k')));
    static LoopbackServer s(
        [](const std::string&, std::size_t) {
            return LoopbackAnswer{{}, false, frame};
        },
        {.threads = 4, .record = false});
    return s;
}

hostd::Server& hostServer() {
    static hostd::Server* s = [] {
        hostd::ServerOptions o;
        o.maxConnections = 128;
        auto* server = new hostd::Server(o);
        server->users().add("BENCH", "bench");
        server->start();
        return server;
    }();
    return *s;
}

void HostExchange64MB(benchmark::State& state) {
    int port = bigServer().port();
    for (auto _ : state) {
        QKHost::sHostReply reply = QKHost::hostExchange("127.0.0.1", port, "ZYPPing u p");
        if (reply.rc != 0 || reply.text.size() != replyBytes)
            state.SkipWithError("exchange failed");
        benchmark::DoNotOptimize(reply);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * replyBytes));
}

void BareReceive64MB(benchmark::State& state) {
    int port = bigServer().port();
    for (auto _ : state) {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        const char req[] = "ZYPClient 5.1.0.1 11 ZYPPing u p";
        ::send(fd, req, sizeof req - 1, MSG_NOSIGNAL);
        std::string all;
        all.reserve(replyBytes + 64); // as the client does from the announced length
        char buf[16384];
        ssize_t n;
        while ((n = ::recv(fd, buf, sizeof buf, 0)) > 0)
            all.append(buf, static_cast<std::size_t>(n));
        ::close(fd);
        benchmark::DoNotOptimize(all);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * replyBytes));
}

void Concurrent100(benchmark::State& state) {
    int port = hostServer().port();
    for (auto _ : state) {
        std::atomic<int> good{0};
        std::vector<std::thread> threads;
        for (int i = 0; i < 100; ++i)
            threads.emplace_back([&] {
                QKHost::sHostReply reply =
                    QKHost::hostExchange("127.0.0.1", port, "ZYPPing BENCH bench");
                if (reply.rc == 0 && reply.text.word(1) == "0")
                    ++good;
            });
        for (auto& t : threads)
            t.join();
        if (good != 100)
            state.SkipWithError("an exchange failed");
    }
    state.SetItemsProcessed(state.iterations() * 100);
}

BENCHMARK(HostExchange64MB)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BareReceive64MB)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(Concurrent100)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Keeps each run's time per iteration for the ratio printed at the end.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> seconds;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (!r.error_occurred && r.iterations > 0)
                seconds[r.benchmark_name()] =
                    r.real_accumulated_time / static_cast<double>(r.iterations);
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv) {
    // The client's trace lines would swamp the results: send standard output away and
    // report on standard error.
    std::fflush(stdout);
    int devnull = ::open("/dev/null", O_WRONLY);
    ::dup2(devnull, 1);
    benchmark::Initialize(&argc, argv);
    RecordingReporter reporter;
    reporter.SetOutputStream(&std::cerr);
    reporter.SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // With --benchmark_repetitions the medians speak for the runs.
    auto timeOf = [&](const std::string& name) {
        auto& s = reporter.seconds;
        auto it = s.find(name + "_median");
        if (it == s.end())
            it = s.find(name);
        return it == s.end() ? 0.0 : it->second;
    };
    double mb = static_cast<double>(replyBytes) / (1024.0 * 1024.0);
    double ex = timeOf("HostExchange64MB/min_time:2.000"),
           bare = timeOf("BareReceive64MB/min_time:2.000");
    if (ex > 0 && bare > 0)
        std::fprintf(stderr,
                     "hostExchange 64 MB: %.1f MB/s; bare receive loop: %.1f MB/s; ratio %.2f\n",
                     mb / ex, mb / bare, ex / bare);
    if (double batch = timeOf("Concurrent100/min_time:1.000"); batch > 0)
        std::fprintf(stderr, "100 concurrent exchanges: %.1f ms per batch, %.0f exchanges/s\n",
                     batch * 1e3, 100.0 / batch);
    return 0;
}
