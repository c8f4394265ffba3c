// The string table: user texts by number, loaded from the res/strings/*.txt files.
//
// The file holds one entry per line, "NUMBER<TAB>TEXT", with \n, \t and \\ escapes;
// lines starting with '#' are comments. Texts carry the placeholders %1 to %4, which
// format() replaces in order:
//
//   TsStringTable::format(303, fileName)   // "Save file %1 finished." -> "Save file a.QKS
//   finished."
#pragma once

#include "TsString.h"

#include <map>
#include <string_view>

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

    // Parses a table in the file format above; exposed for tests and the fuzzer.
    static std::map<unsigned long, TsString> parse(std::string_view text);
};
