// koralt-hostd's cost per request over a bare loopback exchange, measured in one run.
//
//   BareExchange     connect, send a framed ping, read a fixed framed reply until the
//                    server closes: a minimal server of a few lines; the baseline;
//   HostdPing        the same exchange with koralt-hostd (frame reading, logon, reply);
//   HostdGetFile64K  a 64 KB source file out of the store;
//   HostdLocate2000  a locate over 2000 TARQ objects;
//   HostdReport      one object's report with its fields and links.
//
// The ratios to the baseline are printed at the end, on standard error.
#include "hostd/HostdFrame.h"
#include "hostd/HostdServer.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <atomic>
#include <cstdio>
#include <iostream>
#include <map>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

int connectTo(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    return fd;
}

std::string exchange(int port, const std::string& payload) {
    int fd = connectTo(port);
    std::string frame = hostd::requestFrame("5.1.0.1", payload);
    ::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL);
    std::string all;
    char buf[16384];
    ssize_t n;
    while ((n = ::recv(fd, buf, sizeof buf, 0)) > 0)
        all.append(buf, static_cast<std::size_t>(n));
    ::close(fd);
    return all;
}

// Reads whatever the request brings in one receive and answers a fixed frame.
class MinimalServer {
public:
    MinimalServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd_, 64);
        socklen_t len = sizeof a;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] {
            const std::string frame = hostd::replyFrame("X", "0 Level 1.05 ready");
            while (!stop_) {
                pollfd p{fd_, POLLIN, 0};
                if (::poll(&p, 1, 50) <= 0)
                    continue;
                int c = ::accept(fd_, nullptr, nullptr);
                if (c < 0)
                    continue;
                // A thread per connection, as the real server has.
                std::thread([c, &frame] {
                    char buf[4096];
                    (void)::recv(c, buf, sizeof buf, 0);
                    ::send(c, frame.data(), frame.size(), MSG_NOSIGNAL);
                    ::close(c);
                }).join();
            }
        });
    }
    ~MinimalServer() {
        stop_ = true;
        thread_.join();
        ::close(fd_);
    }
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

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
        std::string r = exchange(port, payload);
        if (r.size() < 12 || r.compare(0, 10, "ZYPServer ") != 0)
            state.SkipWithError("no reply frame");
        benchmark::DoNotOptimize(r);
    }
}

void BareExchange(benchmark::State& state) {
    static MinimalServer minimal;
    run(state, minimal.port(), "ZYPPing BENCH bench");
}
void HostdPing(benchmark::State& state) {
    run(state, server().port(), "ZYPPing BENCH bench");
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

BENCHMARK(BareExchange)->Unit(benchmark::kMicrosecond);
BENCHMARK(HostdPing)->Unit(benchmark::kMicrosecond);
BENCHMARK(HostdGetFile64K)->Unit(benchmark::kMicrosecond);
BENCHMARK(HostdLocate2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(HostdReport)->Unit(benchmark::kMicrosecond);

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
    benchmark::Initialize(&argc, argv);
    RecordingReporter reporter;
    reporter.SetOutputStream(&std::cerr);
    reporter.SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    auto& s = reporter.seconds;
    if (!s.count("BareExchange"))
        return 0;
    for (const auto& [name, sec] : s)
        if (name != "BareExchange")
            std::fprintf(stderr, "%s: %.1f us, %.2f times the bare exchange\n", name.c_str(),
                         sec * 1e6, sec / s["BareExchange"]);
    return 0;
}
