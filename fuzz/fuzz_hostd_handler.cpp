// koralt-hostd's whole request handler: every request word, with operands that a
// stranger writes, against a fresh copy of the sample store. The first byte picks the
// word, the second whether valid credentials go first; the rest are the operands. A
// request may fail, but always in words: no exception escapes, every reply starts with a
// return code, and no reply grows with the operands it repeats.
#include "../hostd/HostdAuth.cpp"
#include "../hostd/HostdFaults.cpp"
#include "../hostd/HostdRequests.cpp"
#include "../hostd/HostdStore.cpp"
#include "../hostd/HostdTarq.cpp"

#include <charconv>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

const char* const kWords[] = {
    "ZYPPing",          "ZYPQuit",         "ZYPGetFile",       "ZYPGetDDFile",
    "ZYPPutFileC",      "ZYPPutFile",      "ZYPPutDDFileC",    "ZYPPutDDFile",
    "ZYPPutRunFileC",   "ZYPPutRunFile",   "ZYPPutRunDDFileC", "ZYPPutRunDDFile",
    "ZYPPutXPWFileC",   "ZYPPutXPWFile",   "ZYPPutXPWDDFileC", "ZYPPutXPWDDFile",
    "ZYPFault",         "ZYPLocate",       "ZYPQuery",         "ZYPGetChildren",
    "ZYPGetTARQFields", "ZYPSetTARQField", "ZYPDeleteObject",  "ZYPUnlinkTARQObj",
};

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string tarq = readSample("tarq.txt");
    static const std::string sources = readSample("sources.txt");
    static hostd::Users* users = [] {
        auto* u = new hostd::Users;
        // One iteration: the fuzzer is after the handler, not the key derivation.
        u->addHashed("TESTER", hostd::Users::hashPassword("secret", 1));
        hostd::ThrottleOptions t;
        t.freeFailures = INT_MAX;
        u->setThrottle(t);
        return u;
    }();
    if (size < 2)
        return 0;
    const std::string word = kWords[data[0] % (sizeof kWords / sizeof *kWords)];
    const bool credentials = data[1] & 1;
    const std::string operands(reinterpret_cast<const char*>(data) + 2, size - 2);

    std::string payload = word;
    if (credentials)
        payload += word == "ZYPQuery" ? " \"TESTER\" \"secret\"" : " TESTER secret";
    payload += " " + operands;

    hostd::Store store;
    store.loadTarq(tarq, "tarq.txt");
    store.loadSources(sources, "sources.txt");
    hostd::FaultTable faults;
    hostd::HandlerOptions options;
    options.controlRequests = true;
    hostd::RequestHandler handler(store, *users, faults, options);

    hostd::Reply reply = handler.handle(payload); // an escaping exception ends the run
    std::string_view code(reply.payload);
    code = code.substr(0, code.find(' '));
    long rc = 0;
    auto [end, ec] = std::from_chars(code.data(), code.data() + code.size(), rc);
    if (code.empty() || ec != std::errc() || end != code.data() + code.size())
        std::abort();
    // What a reply may hold besides repeated operands: a stored file (its text came in as
    // operands too) or a report of the sample store.
    if (reply.payload.size() > 256 * 1024 + 2 * operands.size())
        std::abort();
    return 0;
}
