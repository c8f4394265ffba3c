// Object reports come from the network: the parser must take any bytes, never loop, and
// keep its promises about the rows it returns.
#include "tarq/core/QKFieldReport.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const TsString input(reinterpret_cast<const char*>(data), size);
    const sFieldReport parsed = parseFieldReport(input);
    sFieldRow* rows = parsed.rows;
    const TsString& total = parsed.totalLines;
    const TsString& returned = parsed.returnedLines;
    const sFieldRow* prev = nullptr;
    for (const sFieldRow* r = rows; r; r = r->next) {
        // Linked both ways, in byte order of the names, with names a row can carry.
        if (r->prev != prev || (prev && r->name.view() < prev->name.view()))
            std::abort();
        if (r->name.isEmpty() || r->name.length() > maxFieldNameLength)
            std::abort();
        if (r->typeCode > fieldOther || (r->items && !isReferenceFieldType(r->typeCode)))
            std::abort();
        if (isReferenceFieldType(r->typeCode) && !r->items)
            std::abort();
        for (const sItemCell* c = r->items; c; c = c->next)
            if (c->item.text.isEmpty() && c->item.kind == sReportItem::classItem)
                std::abort();
        prev = r;
    }
    if (total != total.stripped() || returned != returned.stripped())
        std::abort();
    freeFieldRows(rows);
    return 0;
}
