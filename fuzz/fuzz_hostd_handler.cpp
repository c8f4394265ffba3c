// koralt-hostd's requests as a client sends them: the input is the bytes of one or more
// request frames, each read by the request reader and carried out by the whole handler
// against a fresh copy of the sample store, with the logon throttle as koralt-hostd runs
// it. A request may fail, but always in words: no exception escapes, every answer is a
// whole reply frame whose payload starts with a return code, no reply grows with the
// operands it repeats, and a request that fails stores nothing.
#include "../hostd/HostdAuth.cpp"
#include "../hostd/HostdFaults.cpp"
#include "../hostd/HostdFrame.cpp"
#include "../hostd/HostdRequests.cpp"
#include "../hostd/HostdStore.cpp"
#include "../hostd/HostdTarq.cpp"

#include <algorithm>
#include <charconv>
#include <optional>
#include <random>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

namespace {

// The sample's lines, leaving out its one very long value: it would cost every run the
// time of copying it and teaches the fuzzer nothing the short ones do not.
std::string readSample(const char* name) {
    std::ifstream in(std::string(KORALT_SOURCE_DIR "/examples/hostd/") + name, std::ios::binary);
    std::string out;
    for (std::string line; std::getline(in, line);)
        if (line.size() < 4096)
            out += line + "\n";
    return out;
}

// The return code of a reply frame read as the client reads it; aborts on anything that
// is not one whole frame whose payload starts with a whole number.
long returnCodeOf(std::string_view frame) {
    std::string_view tag = "ZYPServer ";
    if (frame.substr(0, tag.size()) != tag)
        std::abort();
    frame.remove_prefix(tag.size());
    std::size_t b1 = frame.find(' ');
    std::size_t b2 = b1 == std::string_view::npos ? b1 : frame.find(' ', b1 + 1);
    if (b1 == 0 || b2 == std::string_view::npos)
        std::abort();
    std::size_t length = 0;
    auto [lend, lec] = std::from_chars(frame.data() + b1 + 1, frame.data() + b2, length);
    std::string_view payload = frame.substr(b2 + 1);
    if (lec != std::errc() || lend != frame.data() + b2 || payload.size() != length)
        std::abort();
    std::string_view code = payload.substr(0, payload.find(' '));
    long rc = 0;
    auto [end, ec] = std::from_chars(code.data(), code.data() + code.size(), rc);
    if (code.empty() || ec != std::errc() || end != code.data() + code.size())
        std::abort();
    return rc;
}

constexpr std::size_t kMaxPayload = 16u * 1024 * 1024;

// The next request frame at the start of input: its payload and the bytes it takes up.
// Empty when the bytes hold no whole frame.
struct Frame {
    std::string payload;
    std::size_t size = 0;
};
std::optional<Frame> nextFrame(std::string_view input, hostd::RequestReader& reader) {
    reader.feed(input);
    if (reader.state() != hostd::RequestReader::Complete)
        return std::nullopt;
    // The frame is its header, up to its third blank, and the announced payload.
    std::size_t headerEnd = 0;
    for (int blanks = 0; blanks < 3; ++blanks)
        headerEnd = input.find(' ', headerEnd) + 1;
    return Frame{reader.takePayload(), headerEnd + reader.announcedLength()};
}

// Whether a reply tells that the request stored what it sent: 0, or the warning of a put
// that saved its file but found nothing to run in it.
bool toldStored(long rc, std::string_view payload) {
    return rc == 0 || (rc == 4 && payload.substr(2, 5) == "File " &&
                       payload.find(" saved; ") != std::string_view::npos);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string tarq = readSample("tarq.txt");
    static const std::string sources = readSample("sources.txt");
    // One iteration: the fuzzer is after the handler, not the key derivation.
    static const std::string hash = hostd::Users::hashPassword("secret", 1);
    constexpr int kMaxRequests = 16;

    // Each input starts from the sample store; loading it is most of a run's time, so a
    // store that no input has changed serves the next one.
    static std::unique_ptr<hostd::Store> sample;
    static std::int64_t unchanged = -1;
    if (!sample || sample->changes() != unchanged) {
        sample = std::make_unique<hostd::Store>();
        sample->loadTarq(tarq, "tarq.txt");
        sample->loadSources(sources, "sources.txt");
        unchanged = sample->changes();
    }
    hostd::Store& store = *sample;
    hostd::Users users; // the throttle as koralt-hostd runs it, afresh for each input
    users.addHashed("TESTER", hash);
    hostd::FaultTable faults;
    hostd::HandlerOptions options;
    options.controlRequests = true;
    hostd::RequestHandler handler(store, users, faults, options);

    std::string_view input(reinterpret_cast<const char*>(data), size);
    // A file one request stores, a later one may fetch whole: a reply is bounded by the
    // largest request so far, not by its own.
    std::size_t largestRequest = 0;
    // Each frame is one connection's request; the bytes after it are the next one's.
    for (int i = 0; i < kMaxRequests && !input.empty(); ++i) {
        hostd::RequestReader reader(kMaxPayload);
        auto frame = nextFrame(input, reader);
        if (reader.state() == hostd::RequestReader::Failed &&
            returnCodeOf(hostd::replyFrame("KORALT-HOSTD", "8 " + reader.error())) != 8)
            std::abort();
        if (!frame)
            break; // refused, or the client gave up: the connection ends
        input.remove_prefix(frame->size);
        const std::string& payload = frame->payload;
        largestRequest = std::max(largestRequest, payload.size());
        const auto changesBefore = store.changes();
        hostd::Reply reply = handler.handle(payload); // an escaping exception ends the run
        long rc = returnCodeOf(hostd::replyFrame("KORALT-HOSTD", reply.payload));
        if (store.changes() != changesBefore && !toldStored(rc, reply.payload))
            std::abort();
        // What a reply may hold besides repeated operands: a stored file (its text came in
        // as operands too, perhaps of an earlier request) or a report of the sample store.
        if (reply.payload.size() > 256 * 1024 + 2 * largestRequest)
            std::abort();
        if (reply.stopServer)
            break;
    }
    return 0;
}

// Mutations mostly change what a request says and keep its frames whole, with their
// lengths right, so that the fuzzer reaches the handler instead of the frame reader; now
// and then the bytes themselves change, lengths and all.
extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize,
                                          unsigned int seed) {
    std::minstd_rand random(seed);
    std::vector<std::string> payloads;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    for (;;) {
        hostd::RequestReader reader(kMaxPayload);
        auto frame = nextFrame(input, reader);
        if (!frame)
            break;
        input.remove_prefix(frame->size);
        payloads.push_back(std::move(frame->payload));
    }
    if (payloads.empty() || random() % 8 == 0)
        return LLVMFuzzerMutate(data, size, maxSize);
    std::size_t i = random() % payloads.size();
    switch (random() % 16) {
    case 0: // one more request like this one
        payloads.insert(payloads.begin() + static_cast<long>(i), payloads[i]);
        break;
    case 1:
        if (payloads.size() > 1)
            payloads.erase(payloads.begin() + static_cast<long>(i));
        break;
    default: {
        std::string& p = payloads[i];
        std::size_t used = p.size();
        p.resize(used + 64 + used / 2);
        p.resize(LLVMFuzzerMutate(reinterpret_cast<uint8_t*>(p.data()), used, p.size()));
    }
    }
    std::string out;
    for (const auto& p : payloads)
        out += hostd::requestFrame("5.1.0.1", p);
    if (out.size() > maxSize)
        return LLVMFuzzerMutate(data, size, maxSize);
    std::copy(out.begin(), out.end(), data);
    return out.size();
}
