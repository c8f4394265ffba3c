#include "TsStringTable.h"

#include "TsException.h"
#include "TsResources.h"

#include <mutex>

namespace {
const std::map<unsigned long, TsString>& table() {
    // call_once makes concurrent first callers wait for one build; if load throws, the flag stays
    // unset and a later lookup tries again.
    static std::once_flag once;
    static std::map<unsigned long, TsString> t;
    // Every res/strings/*.txt file adds its entries, so each part of the program keeps
    // its own texts beside the others.
    std::call_once(once, [] {
        std::vector<std::pair<std::string, std::string_view>> files;
        // The length test requires at least one character between "strings/" and ".txt" (8 + 4 =
        // 12).
        for (auto name : TsResources::names())
            if (name.substr(0, 8) == "strings/" && name.size() > 12 &&
                name.substr(name.size() - 4) == ".txt")
                files.emplace_back(std::string(name), TsResources::find(name));
        t = TsStringTable::load(files);
    });
    return t;
}

TsString unescape(std::string_view v) {
    std::string out;
    out.reserve(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
        char c = v[i];
        // A backslash at the very end is kept as is, and an unknown escape keeps both characters,
        // so "\q" stays "\q".
        if (c == '\\' && i + 1 < v.size()) {
            char n = v[++i];
            switch (n) {
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            case '\\':
                out += '\\';
                break;
            default:
                out += '\\';
                out += n;
                break;
            }
        } else {
            out += c;
        }
    }
    return TsString(std::move(out));
}

bool isName(std::string_view s) {
    if (s.empty() || (s[0] >= '0' && s[0] <= '9'))
        return false;
    for (char c : s)
        if (!(c == '_' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            return false;
    return true;
}

// Adds one file's entries; origins says which file gave each number so far.
void parseInto(std::string_view text, const std::string& name,
               std::map<unsigned long, TsString>& result,
               std::map<unsigned long, std::string>& origins) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t eol = text.find('\n', pos);
        std::string_view line =
            text.substr(pos, eol == std::string_view::npos ? text.npos : eol - pos);
        pos = eol == std::string_view::npos ? text.size() : eol + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line[0] == '#')
            continue;
        std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos || tab == 0)
            continue;
        unsigned long id = 0;
        std::size_t i = 0;
        // A tenth digit is read only when the first nine are at most 100000000, so id stays at
        // most 1000000009 and fits 32 bits. A longer number stops the loop at a digit, and the
        // check below skips the line.
        for (; i < tab && line[i] >= '0' && line[i] <= '9' && id <= 100000000UL; ++i)
            id = id * 10 + static_cast<unsigned long>(line[i] - '0');
        // The name code knows the text by may follow the number; the build reads it.
        if (i == 0 || (i < tab && !(line[i] == ' ' && isName(line.substr(i + 1, tab - i - 1)))))
            continue;
        // emplace keeps the first file as the origin, and the throw below comes before the text is
        // stored. Through parse the name is empty, so the message has no " in" part.
        auto [was, fresh] = origins.emplace(id, name);
        if (!fresh) {
            const std::string where = was->second == name ? name : was->second + " and " + name;
            throw TsResourceError("string " + std::to_string(id) + " is defined twice" +
                                  (where.empty() ? "" : " in " + where));
        }
        result[id] = unescape(line.substr(tab + 1));
    }
}
} // namespace

std::map<unsigned long, TsString> TsStringTable::parse(std::string_view text) {
    std::map<unsigned long, TsString> result;
    std::map<unsigned long, std::string> origins;
    parseInto(text, std::string(), result, origins);
    return result;
}

std::map<unsigned long, TsString>
TsStringTable::load(const std::vector<std::pair<std::string, std::string_view>>& files) {
    std::map<unsigned long, TsString> result;
    std::map<unsigned long, std::string> origins;
    for (const auto& [name, text] : files)
        parseInto(text, name, result, origins);
    return result;
}

TsString TsStringTable::get(unsigned long id) {
    auto& t = table();
    auto it = t.find(id);
    if (it == t.end())
        throw TsResourceError(TsString("string ") + TsString(id) + " not in the string table");
    return it->second;
}

TsString TsStringTable::find(unsigned long id) {
    auto& t = table();
    auto it = t.find(id);
    return it == t.end() ? TsString() : it->second;
}

bool TsStringTable::has(unsigned long id) {
    return table().count(id) != 0;
}

TsString TsStringTable::substitute(const TsString& text, const TsString* args, int count) {
    std::string out;
    const std::string& s = text.str();
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Only %1 to %4 count. "%5" and "%%" are copied unchanged, and a placeholder at or past
        // count is dropped with its digit: "a %1 %2" with one argument x gives "a x ".
        if (s[i] == '%' && i + 1 < s.size() && s[i + 1] >= '1' && s[i + 1] <= '4') {
            int k = s[i + 1] - '1';
            if (k < count)
                out += args[k].str();
            ++i;
        } else {
            out += s[i];
        }
    }
    return TsString(std::move(out));
}

TsString TsStringTable::format(unsigned long id, const TsString& a1, const TsString& a2,
                               const TsString& a3, const TsString& a4) {
    // All four arguments are passed, so a placeholder the caller left out becomes the default
    // empty text.
    const TsString args[4] = {a1, a2, a3, a4};
    return substitute(get(id), args, 4);
}
