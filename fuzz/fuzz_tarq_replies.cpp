// The object-field and unlink replies come from the network: their readers must take any
// bytes and give back only pieces of the reply, in their places.
#include "host/core/QKTarqProtocol.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace QKHost;

namespace {
void check(bool ok) {
    if (!ok)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const TsString reply(reinterpret_cast<const char*>(data), size);

    sTarqCodes c = readTarqCodes(reply);
    check(c.found == (reply.indexOf(tarqCodesMessage) != 0));
    if (!c.found) {
        check(c.returnCode == "0" && c.reason.isEmpty() && c.rest.isEmpty());
    } else {
        check(c.returnCode.indexOf(' ') == 0);
        check(reply.endsWith(c.rest.view()));
        check(c.reason.isEmpty() || reply.indexOf(c.reason.view()) != 0);
    }

    sUnlinkReply u = splitUnlinkReply(reply);
    check(u.returnCode == reply.word(1) && u.tarqReturnCode == reply.word(2) &&
          u.reason == reply.word(3));
    check(reply.endsWith(u.rest.view()));

    // The requests built from such words keep the password out of their log text.
    TsString user = reply.word(1), password = reply.word(2), id = reply.word(3);
    QKHostRequest set =
        setFieldRequest(user, password, "N-U-L-L", id, "F", reply.word(4), reply.afterWord(4));
    check(set.logText().size() == set.text().size() - orNull(password).size() - 1);
    QKHostRequest query = queryRequest(reply);
    check(query.logText().size() < query.text().size() || reply.isEmpty());
    (void)isWellFormedQueryText(reply);
    (void)setFieldTypeText(reply.word(1));
    return 0;
}
