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
class BlastServer {
public:
    explicit BlastServer(std::string payload)
        : frame_("ZYPServer 1.05 " + std::to_string(payload.size()) + " " + payload) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd_, 256);
        socklen_t len = sizeof a;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~BlastServer() {
        stop_ = true;
        thread_.join();
        ::close(fd_);
    }
    int port() const { return port_; }

private:
    void serve() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0)
                continue;
            std::thread([this, c] {
                // The requests here are tiny; one read takes them whole.
                char buf[4096];
                pollfd q{c, POLLIN, 0};
                if (::poll(&q, 1, 5000) > 0)
                    (void)::recv(c, buf, sizeof buf, 0);
                std::size_t off = 0;
                while (off < frame_.size()) {
                    ssize_t n = ::send(c, frame_.data() + off, frame_.size() - off, MSG_NOSIGNAL);
                    if (n <= 0)
                        break;
                    off += static_cast<std::size_t>(n);
                }
                ::close(c);
            }).detach();
        }
    }
    std::string frame_;
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

BlastServer& bigServer() {
    static BlastServer s(std::string(replyBytes, 'k'));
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
        TsString reply;
        if (QKHost::hostExchange("127.0.0.1", port, "ZYPPing u p", reply) != 0 ||
            reply.size() != replyBytes)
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
                TsString reply;
                if (QKHost::hostExchange("127.0.0.1", port, "ZYPPing BENCH bench", reply) == 0 &&
                    reply.word(1) == "0")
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
