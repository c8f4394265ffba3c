// Feeds arbitrary bytes to the KORALT source reader. The first byte picks the
// concatenation character; the reader must neither crash nor leak, and what it gives
// back must keep its promises: keys upper-cased and stripped, values stripped. Every
// statement that the writer can express is also written and read back, and must come
// back the same; every value that the writer is told is carried comes out as if it had
// looked at it; and the text, cut into values as if typed into the card editor, must come
// back as the editor accepted it.
#include "gui/core/QKCardEditorRules.h"
#include "model/core/QKSourceReader.h"
#include "model/core/QKSourceRules.h"
#include "model/core/QKSourceText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

using Operands = std::vector<std::pair<std::string, std::string>>;

// The operands the writer can put out, or false when the statement has one it cannot.
bool expressible(const sStatement& s, std::string_view separator, Operands& out) {
    for (const sKeyValue* kv = s.first; kv; kv = kv->next) {
        const std::string key(kv->key);
        if (key == "MAIN_ZYP_CARD" || key == "MAIN_ZYP_TYPE")
            return false;
        if (kv == s.first && (key.empty() || key[0] == '*'))
            return false; // would start a comment line
        if (key.empty() || key.find_first_of("=,") != std::string::npos)
            return false; // not a keyword a card could have
        if (kv->value.empty())
            continue;
        if (!operandValueCarried(kv->value, separator))
            return false;
        out.emplace_back(key, kv->value);
    }
    return !out.empty() && out.front().first == s.first->key;
}

// Writes the operands as one statement followed by a second one, reads the text back
// and checks that both come back whole.
void writeAndReadBack(const Operands& ops, std::string_view separator, int lineEndMode) {
    const std::string_view lineEnd = lineEndText(static_cast<QKLineEnd>(lineEndMode % 3));
    std::string written;
    QKStatementTextBuilder b(written, ops.front().first, lineEnd, separator);
    b.add("MAIN_ZYP_CARD", ops.front().second, false);
    for (std::size_t i = 1; i < ops.size(); ++i)
        b.add(ops[i].first, ops[i].second, false);
    written.append(lineEnd).append("VIEW=LAST").append(lineEnd);
    QKStatementList again;
    parseStatementText(written, again.head(), separator);
    if (!again.first() || !again.first()->next || again.first()->next->next)
        std::abort();
    Operands back;
    for (sKeyValue* kv = again.first()->first; kv; kv = kv->next)
        if (!kv->value.empty() || kv == again.first()->first)
            back.emplace_back(kv->key, kv->value);
    Operands expected;
    for (std::size_t i = 0; i < ops.size(); ++i)
        if (i == 0 || !ops[i].second.empty())
            expected.push_back(ops[i]);
    if (back != expected)
        std::abort();
    if (again.first()->next->first->value != "LAST")
        std::abort();
}

// A value known carried under another concatenation character must be written under this
// one exactly as the writer would write it after looking at it.
void writeKnownCarried(std::string_view value, std::string_view separator) {
    for (const std::string_view checkedUnder : {kDefaultSeparator, std::string_view("#")}) {
        if (!operandValueCarried(value, checkedUnder))
            continue;
        std::string looked, known;
        QKStatementTextBuilder a(looked, "RES", "\n", separator);
        QKStatementTextBuilder b(known, "RES", "\n", separator);
        a.add("DESC", value, false);
        b.add("DESC", value, false, true);
        if (known != looked)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const char chosen[2] = {static_cast<char>(data[0]), 0};
    const std::string_view separator =
        data[0] % 2 || !concatenationCharacterUsable(std::string_view(chosen, 1))
            ? kDefaultSeparator
            : std::string_view(chosen, 1);
    std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    QKStatementList list;
    parseStatementText(text, list.head(), separator);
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
            writeKnownCarried(kv->value, separator);
        }
        Operands ops;
        if (expressible(*s, separator, ops))
            writeAndReadBack(ops, separator, data[0] >> 1);
    }

    // The same bytes as values typed into the editor, one per line: what it accepts
    // must read back as it stored it, in any place of the statement.
    Operands typed{{"IP_ROUTER", "R"}};
    std::size_t at = 0;
    while (at <= text.size() && typed.size() < 8) {
        std::size_t nl = text.find('\n', at);
        if (nl == std::string_view::npos)
            nl = text.size();
        const sOperandAcceptance a = acceptOperandValue(
            kKindText, "DESC", "", TsString(text.substr(at, nl - at)), false, separator);
        if (a.accepted)
            typed.emplace_back("D" + std::to_string(typed.size()), a.value.str());
        at = nl + 1;
    }
    writeAndReadBack(typed, separator, data[0] >> 1);
    return 0;
}
