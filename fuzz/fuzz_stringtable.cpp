#include "tessel/core/TsStringTable.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto t = TsStringTable::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    for (auto& [id, text] : t) {
        const TsString args[2] = {TsString("a"), TsString("b")};
        (void)TsStringTable::substitute(text, args, 2);
    }
    return 0;
}
