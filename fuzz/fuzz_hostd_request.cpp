// koralt-hostd's reading of what a client sends: the request frame, fed in two pieces
// split where the input says, and the fault texts of its command line and control
// request. Both come from outside the server.
#include "../hostd/HostdFaults.cpp"
#include "../hostd/HostdFrame.cpp"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const char* text = reinterpret_cast<const char*>(data) + 1;
    std::size_t len = size - 1;
    std::size_t split = std::min<std::size_t>(data[0], len);

    hostd::RequestReader whole(4096), pieces(4096);
    whole.feed(text, len);
    pieces.feed(text, split);
    pieces.feed(text + split, len - split);
    // Where the bytes were split must not change the outcome.
    if (whole.state() != pieces.state() || whole.payload() != pieces.payload())
        std::abort();
    if (whole.state() == hostd::RequestReader::Complete &&
        whole.payload().size() != whole.announcedLength())
        std::abort();
    if (whole.state() == hostd::RequestReader::Failed && whole.error().empty())
        std::abort();

    if (auto f = hostd::Fault::parse(std::string_view(text, len))) {
        auto again = hostd::Fault::parse(f->describe());
        if (!again || again->kind != f->kind || again->argument != f->argument ||
            again->text != f->text)
            std::abort();
    }
    return 0;
}
