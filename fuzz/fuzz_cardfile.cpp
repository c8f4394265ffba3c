// Feeds arbitrary bytes to the card-definitions parser and checks what it promises:
// every card it returns has a title and a known object type, every operand a label and
// choices, and the statement keys made from the cards fit their fields.
#include "model/core/QKCardFile.h"
#include "model/core/QKCardKeys.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    sCardFile f = parseCardDefinitions(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const sCardRecord& c : f.cards) {
        if (c.description.isEmpty() || c.objectType == objNone)
            std::abort();
        for (const sControlDef& d : c.operands)
            if (d.label().isEmpty() || d.choices().isEmpty() || d.kind() > kindCheckbox)
                std::abort();
        for (const auto& [keyword, type] : statementKeyPairs(c.statements, c.statementTypes)) {
            sStatementKey k = makeStatementKey(keyword, type);
            if (std::strlen(k.keyword) >= sizeof k.keyword || std::strlen(k.type) >= sizeof k.type)
                std::abort();
            (void)hashStatementKey(100, &k);
        }
    }
    return 0;
}
