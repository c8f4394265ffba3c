// Replies come from the network: the frame split and every reader of reply words must
// take any bytes without crashing, and keep their promises about what they return.
#include "host/core/QKHostProtocol.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace QKHost;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const TsString input(reinterpret_cast<const char*>(data), size);

    sReplyFrame f = unframeReply(input);
    if (f.hadHeader && !f.lengthMismatch) {
        // The payload is the tail of what was received, byte for byte.
        if (f.reply.size() > input.size() || !input.endsWith(f.reply.view()))
            std::abort();
    }
    if (!f.hadHeader && f.reply.size() != input.size() + (input.indexOf(' ') ? 0 : 1))
        std::abort();
    (void)announcedLength(input.view());

    sReplyWords w = splitReturnCode(f.reply);
    (void)returnCodeValue(w.code);
    (void)pingServerLevel(w.rest);

    // The log form of a request never holds its secret operand: build one from the
    // input's words and check that exactly that operand (and its blank) went.
    TsString user = input.word(1), secret = input.word(2), file = input.word(3);
    QKHostRequest r = getFileRequest(user, secret, file, size % 2);
    std::size_t expected = r.text().size() - orNull(secret).size() - 1;
    if (r.logText().size() != expected)
        std::abort();
    (void)removeWord(input, size % 7);
    return 0;
}
