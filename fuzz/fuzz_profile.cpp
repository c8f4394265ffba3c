// Any file under the profile's name parses, and what we write back reads back the same.
#include "tessel/core/TsProfile.h"

#include <cstdint>
#include <cstdlib>

namespace {

// Compares only entry lines, in order, each as its section name and key joined by a newline,
// paired with its value; other lines may differ between the two parses.
bool sameEntries(const std::vector<TsProfile::Section>& a,
                 const std::vector<TsProfile::Section>& b) {
    auto entries = [](const std::vector<TsProfile::Section>& v) {
        std::vector<std::pair<std::string, std::string>> out;
        for (const auto& s : v)
            for (const auto& l : s.lines)
                if (l.isEntry)
                    out.emplace_back(s.name.str() + "\n" + l.key.str(), l.value.str());
        return out;
    };
    return entries(a) == entries(b);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto first = TsProfile::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    std::string written = TsProfile::serialize(first);
    auto second = TsProfile::parse(written);
    // Serializing the reparsed profile must reproduce the written text byte for byte, so a single
    // parse and serialize already reaches a fixed point.
    if (!sameEntries(first, second) || TsProfile::serialize(second) != written)
        std::abort();
    return 0;
}
