// Feeds arbitrary bytes to the KORALT source reader. The first byte picks the
// concatenation character; the reader must neither crash nor leak, and what it gives
// back must keep its promises: keys upper-cased and stripped, values stripped.
#include "model/core/QKSourceReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const char sep[2] = {static_cast<char>(data[0] % 2 ? '|' : data[0]), 0};
    std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    QKStatementList list;
    parseStatementText(text, list.head(), std::string_view(sep, 1));
    for (sStatement* s = list.first(); s; s = s->next) {
        if (!s->first)
            std::abort();
        for (sKeyValue* kv = s->first; kv; kv = kv->next) {
            for (char c : kv->key.str())
                if (c >= 'a' && c <= 'z')
                    std::abort();
            if (kv->key != kv->key.stripped() || kv->value != kv->value.stripped())
                std::abort();
            if (kv->key.includes(","))
                std::abort();
        }
    }
    return 0;
}
