// Object lists come from the network: the reader must take any bytes, give records that
// the format can carry, and read back exactly what it wrote out again.
#include "host/core/QKTarqProtocol.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace QKHost;

namespace {
void check(bool ok) {
    if (!ok)
        std::abort();
}

std::vector<sTarqRecord> readAll(QKObjectListReader& reader) {
    std::vector<sTarqRecord> out;
    while (std::optional<sTarqRecord> r = reader.next())
        out.push_back(*r);
    check(reader.count() == out.size());
    check(!reader.next()); // the end stays the end
    return out;
}

TsString quoted(const TsString& v) {
    TsString q("'");
    q += v;
    q += '\'';
    return q;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const TsString input(reinterpret_cast<const char*>(data), size);
    QKObjectListReader reader(input.view());
    check(reader.headerText().indexOf('\'') == 0);
    check(reader.headerWord().indexOf(' ') == 0);
    std::vector<sTarqRecord> records = readAll(reader);

    for (sTarqRecord& r : records) {
        for (const TsString* quoteless : {&r.tarqClass, &r.type, &r.aggChildType, &r.keyword})
            check(quoteless->indexOf('\'') == 0);
        check(r.displayText.indexOf("' ") == 0 && r.objectName.indexOf("' ") == 0);
        check(r.objectId.indexOf(" '") == 0);
        prepareRecord(r);
        check(!r.displayText.isEmpty() || r.objectName.isEmpty());
        check(r.objectId == r.objectId.stripped());
        (void)belongsUnderNode(size % 2 ? QKPersonality::tarqView : QKPersonality::koralt,
                               r.keyword, r.type);
    }

    // Written out in the format again, the records read back the same.
    if (reader.headerWord().isEmpty())
        return 0;
    TsString text = quoted(reader.headerText());
    text += ' ';
    text += reader.headerWord();
    for (const sTarqRecord& r : records) {
        if (r.objectId.startsWith("'"))
            return 0; // an id that begins with the quote that ends it cannot be written
        text += ' ';
        text += r.objectId;
        for (const TsString* f :
             {&r.displayText, &r.objectName, &r.tarqClass, &r.type, &r.aggChildType, &r.keyword}) {
            text += ' ';
            text += quoted(*f);
        }
    }
    QKObjectListReader again(text.view());
    std::vector<sTarqRecord> back = readAll(again);
    check(!again.malformed());
    check(back.size() == records.size());
    for (std::size_t i = 0; i < back.size(); ++i) {
        prepareRecord(back[i]);
        const sTarqRecord& a = records[i];
        const sTarqRecord& b = back[i];
        check(a.objectId == b.objectId && a.displayText == b.displayText &&
              a.objectName == b.objectName && a.tarqClass == b.tarqClass && a.type == b.type &&
              a.aggChildType == b.aggChildType && a.keyword == b.keyword);
    }
    return 0;
}
