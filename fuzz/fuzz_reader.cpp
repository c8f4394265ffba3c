// Feeds arbitrary bytes to the KORALT source reader. The first byte picks the
// concatenation character; the reader must neither crash nor leak, and what it gives
// back must keep its promises: keys upper-cased and stripped, values stripped. With the
// default character every statement that the writer can express is also written and
// read back, and must come back the same.
#include "model/core/QKSourceReader.h"
#include "model/core/QKSourceText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

using Operands = std::vector<std::pair<std::string, std::string>>;

bool writable(const std::string& value) {
    if (value.empty() || value == "\"\"")
        return false; // the writer leaves these out
    // A value that opens with a delimiter it never closes would take its closing from
    // a later operand.
    const char c = value[0];
    const char close = c == '(' ? ')' : (c == '\'' || c == '"' || c == '\\' || c == '/') ? c : 0;
    if (close && value.find(close, 1) == std::string::npos)
        return false;
    // A value ending in the concatenation character twice, with the comma behind it,
    // reads as a broken line: the format cannot carry it.
    return value.size() < 2 || value.compare(value.size() - 2, 2, "||") != 0;
}

// The operands the writer can put out, or false when the statement has one it cannot.
bool expressible(const sStatement& s, Operands& out) {
    for (const sKeyValue* kv = s.first; kv; kv = kv->next) {
        const std::string key(kv->key);
        if (key == "MAIN_ZYP_CARD" || key == "MAIN_ZYP_TYPE")
            return false;
        if (kv == s.first && (key.empty() || key[0] == '*'))
            return false; // would start a comment line
        if (kv->value.empty())
            continue;
        if (!writable(std::string(kv->value)))
            return false;
        out.emplace_back(key, kv->value);
    }
    return !out.empty() && out.front().first == s.first->key;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const bool defaultSeparator = data[0] % 2;
    const char sep[2] = {static_cast<char>(defaultSeparator ? '|' : data[0]), 0};
    std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    QKStatementList list;
    parseStatementText(text, list.head(), std::string_view(sep, 1));
    for (sStatement* s = list.first(); s; s = s->next) {
        if (!s->first)
            std::abort();
        for (sKeyValue* kv = s->first; kv; kv = kv->next) {
            for (char c : kv->key)
                if (c >= 'a' && c <= 'z')
                    std::abort();
            if (TsString(kv->key) != TsString(kv->key).stripped() ||
                TsString(kv->value) != TsString(kv->value).stripped())
                std::abort();
            if (kv->key.find(',') != std::string_view::npos)
                std::abort();
        }
        Operands ops;
        if (!defaultSeparator || !expressible(*s, ops))
            continue;
        std::string written;
        QKStatementTextBuilder b(written, ops.front().first, "\n", "|");
        b.add("MAIN_ZYP_CARD", ops.front().second, false);
        for (std::size_t i = 1; i < ops.size(); ++i)
            b.add(ops[i].first, ops[i].second, false);
        written += "\n";
        QKStatementList again;
        parseStatementText(written, again.head());
        Operands back;
        if (!again.first() || again.first()->next)
            std::abort();
        for (sKeyValue* kv = again.first()->first; kv; kv = kv->next)
            back.emplace_back(kv->key, kv->value);
        if (back != ops)
            std::abort();
    }
    return 0;
}
