// The string table: user texts by number, loaded from the res/strings/*.txt files.
//
// The file holds one entry per line, "NUMBER<TAB>TEXT" or "NUMBER NAME<TAB>TEXT" (NAME is
// what code calls the text; the build makes the names from it), with \n, \t and \\ escapes;
// lines starting with '#' are comments. Each number is defined once among all the files:
// a second definition is refused when the table loads, so no file's text silently wins. Texts carry the placeholders %1 to %4, which
// format() replaces in order:
//
//   TsStringTable::format(303, fileName)   // "Save file %1 finished." -> "Save file a.QKS
//   finished."
#pragma once

#include "TsString.h"

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TsStringTable {
public:
    // The text with the given number; throws TsResourceError when there is none.
    static TsString get(unsigned long id);
    // Like get, but an empty text when there is none.
    static TsString find(unsigned long id);
    static bool has(unsigned long id);
    static TsString format(unsigned long id, const TsString& a1 = TsString(),
                           const TsString& a2 = TsString(), const TsString& a3 = TsString(),
                           const TsString& a4 = TsString());
    // Replaces %1..%4 in a text; a placeholder without its argument becomes empty.
    static TsString substitute(const TsString& text, const TsString* args, int count);

    // Parses a table in the file format above; exposed for tests and the fuzzer. Throws
    // TsResourceError when a number is defined twice.
    static std::map<unsigned long, TsString> parse(std::string_view text);
    // Parses the named files into one table, as the program's table is loaded. Throws
    // TsResourceError naming the number and its files when one is defined twice.
    static std::map<unsigned long, TsString>
    load(const std::vector<std::pair<std::string, std::string_view>>& files);
};
