// Files of res/ that the build embeds into the program, reached by their path below
// res/ ("strings.txt", "menus.txt", "help/100.txt"). The table is generated at build
// time, so a running program never depends on the working directory for its texts.
#pragma once

#include <string_view>
#include <vector>

namespace TsResources {
// The file's bytes; empty and found=false when the build embedded no such file.
std::string_view find(std::string_view name, bool* found = nullptr);
std::vector<std::string_view> names();
} // namespace TsResources
