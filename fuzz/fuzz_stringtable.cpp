/*
 * Parses arbitrary bytes as a string table, then substitutes two arguments into every parsed text;
 * an input whose parse throws TsResourceError ends early.
 */
#include "tessel/core/TsException.h"
#include "tessel/core/TsStringTable.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::map<unsigned long, TsString> t;
    try {
        t = TsStringTable::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const TsResourceError&) {
        return 0; // a number defined twice is refused
    }
    for (auto& [id, text] : t) {
        const TsString args[2] = {TsString("a"), TsString("b")};
        (void)TsStringTable::substitute(text, args, 2);
    }
    return 0;
}
