#include "model/core/QKSourceReader.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <deque>
#include <memory>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

inline std::string_view stripView(std::string_view s) {
    std::size_t b = 0;
    std::size_t e = s.size();
    while (b < e && TsString::isSpace(s[b]))
        ++b;
    while (e > b && TsString::isSpace(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

void upperInPlace(std::string& s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
}

// The canonical keywords in the order the aliases are tested; an alias that two rules
// produce belongs to the keyword tested first.
constexpr const char* kCanonical[] = {
    "WILDCARD",     "LANSPNAME",    "NWSPNAME",         "IPSPNAME",        "ATMSPNAME",
    "JQESPNAME",    "HXMSPNAME",    "WZMSPNAME",        "DOMAIN",          "SEGMENT",
    "BRIDGE",       "ADAPTER",      "NWSERVER",         "AGGREGATE",       "AGGCHILD",
    "QLX_PORT",     "CIRCUIT",      "IP_SUBNET",        "IP_LOCATION",     "IP_SEGMENT",
    "IP_HOST",      "IP_ROUTER",    "IP_BRIDGE",        "IP_HUB",          "IP_LINK",
    "INTERFACE",    "ATM_BRIDGE",   "ATM_SWITCH",       "ATM_CONC",        "ATM_PORT",
    "ATM_LINK",     "ATM_VRD",      "ATM_DEVICE",       "ATM_CLUSTERAGG",  "JQE_SECMON",
    "JQE_PROCMAN",  "JQE_PROCESS",  "JQE_MONITOR",      "JQE_MONMAN",      "JQE_OS",
    "JQE_GROUPAGG", "WZM_KDV",      "WZM_POLICYREGION", "WZM_SERVER",      "WZM_CLIENT",
    "WZM_MONITOR",  "WZM_MONMAN",   "WZM_MANNODE",      "WZM_LITECLIENT",  "HXM_DOMAIN",
    "HXM_MANAGED",  "HXM_MANAGING", "HXM_CLIENT",       "HXM_APPLICATION", "HXM_AGENTAPPL",
};

std::vector<std::string> aliasesOf(const std::string& canonical) {
    std::vector<std::string> out;
    static constexpr const char* kServicePoints[] = {"LAN", "NW", "IP", "ATM", "JQE", "HXM", "WZM"};
    for (const char* x : kServicePoints) {
        if (canonical == std::string(x) + "SPNAME") {
            out.push_back(std::string(x) + "SP");
            out.push_back(std::string(x) + "_SPNAME");
            out.push_back(std::string(x) + "_SP");
        }
    }
    static constexpr const char* kFamilies[] = {"IP_", "ATM_", "JQE_", "WZM_", "HXM_"};
    for (const char* f : kFamilies) {
        std::string_view fam(f);
        if (canonical.size() > fam.size() && canonical.compare(0, fam.size(), fam) == 0)
            out.push_back(std::string(fam.substr(0, fam.size() - 1)) +
                          canonical.substr(fam.size()));
    }
    static const std::pair<const char*, const char*> kOthers[] = {
        {"WC", "WILDCARD"},
        {"DOM", "DOMAIN"},
        {"SEG", "SEGMENT"},
        {"BR", "BRIDGE"},
        {"ADP", "ADAPTER"},
        {"ADAP", "ADAPTER"},
        {"NWS", "NWSERVER"},
        {"AGG", "AGGREGATE"},
        {"AGGC", "AGGCHILD"},
        {"PORT", "QLX_PORT"},
        {"CIRC", "CIRCUIT"},
        {"IPADAPTER", "INTERFACE"},
        {"IP_ADAPTER", "INTERFACE"},
        {"HXMAPPL", "HXM_APPLICATION"},
        {"HXM_APPL", "HXM_APPLICATION"},
    };
    for (const auto& [alias, target] : kOthers)
        if (canonical == target)
            out.push_back(alias);
    return out;
}

// Aliases by their text; the texts live as long as the program. Most keys of a source
// are no alias: a look at their length with their first and last character turns them
// away before any hashing.
struct AliasTable {
    std::unordered_map<std::string_view, std::string_view> byAlias;
    static constexpr std::size_t maxLength = 32;
    bool first[maxLength][256] = {};
    bool last[maxLength][256] = {};

    AliasTable() {
        static std::deque<std::string> texts;
        for (const char* c : kCanonical)
            for (std::string& a : aliasesOf(c)) {
                texts.push_back(std::move(a));
                const std::string& alias = texts.back();
                byAlias.emplace(alias, c);
                if (alias.size() < maxLength) {
                    first[alias.size()][static_cast<unsigned char>(alias.front())] = true;
                    last[alias.size()][static_cast<unsigned char>(alias.back())] = true;
                }
            }
    }
    bool mayBeAlias(std::string_view key) const {
        return !key.empty() && key.size() < maxLength &&
               first[key.size()][static_cast<unsigned char>(key.front())] &&
               last[key.size()][static_cast<unsigned char>(key.back())];
    }
};

const AliasTable& aliasTable() {
    static const AliasTable table;
    return table;
}

// Takes one value from rest (the text right after an '=') and leaves in rest what follows
// the operand's separating comma. A value that opens with a quote, a slash, a backslash
// or '(' runs to its closing character, so commas inside it do not end it. Nothing is
// dropped, though: text behind the closing character belongs to the value up to the
// next comma (a written path such as /CAMPUS/B7 reads back whole), and a value whose
// closing character never comes ends at the next comma like a plain one.
std::string_view takeValue(std::string_view& rest) {
    std::size_t from = 0;
    if (!rest.empty()) {
        const char c = rest[0];
        char close = 0;
        if (c == '\'' || c == '"' || c == '\\' || c == '/')
            close = c;
        else if (c == '(')
            close = ')';
        if (close) {
            const std::size_t end = rest.find(close, 1);
            if (end != std::string_view::npos)
                from = end + 1;
        }
    }
    const std::size_t comma = rest.find(',', from);
    std::string_view value = rest.substr(0, comma);
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    return value;
}

// Upper-cases the bytes of a view into the store's own text.
std::string_view upperView(std::string_view v) {
    char* p = const_cast<char*>(v.data());
    for (std::size_t i = 0; i < v.size(); ++i)
        if (p[i] >= 'a' && p[i] <= 'z')
            p[i] = static_cast<char>(p[i] - 'a' + 'A');
    return v;
}

} // namespace

// The text of one read and the records made from it. Records come from blocks that
// grow with the read, so a short text costs little and a long one few allocations;
// nothing in them needs a destructor.
struct QKStatementStore {
    std::unique_ptr<char[]> text;
    std::vector<std::unique_ptr<char[]>> blocks;
    char* at = nullptr;
    std::size_t left = 0;
    std::size_t nextBlock = 4096;

    char* allocate(std::size_t size) {
        // The records hold pointers and views, nothing aligned wider.
        constexpr std::size_t align = alignof(sKeyValue);
        static_assert(alignof(sStatement) <= align);
        size = (size + align - 1) & ~(align - 1);
        if (size > left) {
            const std::size_t block = size > nextBlock ? size : nextBlock;
            if (nextBlock < (std::size_t(1) << 20))
                nextBlock *= 2;
            blocks.push_back(std::make_unique_for_overwrite<char[]>(block));
            at = blocks.back().get();
            left = block;
        }
        char* p = at;
        at += size;
        left -= size;
        return p;
    }
    template <typename T> T* make() { return new (allocate(sizeof(T))) T(); }
};

namespace {

// Reads the operands of one statement's joined text, which lies in the statement's store
// and may be changed in place (keys and TYPE values are upper-cased there).
void parseOperands(std::string_view text, sStatement& statement) {
    QKStatementStore& store = *statement.store;
    sKeyValue** tail = &statement.first;
    while (*tail)
        tail = &(*tail)->next;

    std::string_view rest = text;
    bool first = true;
    auto anyText = [](std::string_view s) {
        for (char c : s)
            if (!TsString::isSpace(c))
                return true;
        return false;
    };
    while (first || anyText(rest)) {
        std::string_view key;
        std::string_view value;
        // Whichever of '=' and ',' comes first decides: a comma first is a keyword
        // written alone, as the writer puts a set Checkbox operand.
        std::size_t i = 0;
        while (i < rest.size() && rest[i] != '=' && rest[i] != ',')
            ++i;
        if (i == rest.size() || rest[i] == ',') {
            key = rest.substr(0, i);
            rest = i == rest.size() ? std::string_view() : rest.substr(i + 1);
        } else {
            key = rest.substr(0, i);
            rest = rest.substr(i + 1);
            value = takeValue(rest);
        }
        auto* kv = store.make<sKeyValue>();
        kv->key = canonicalKeyword(upperView(stripView(key)));
        kv->value = stripView(value);
        if (!first && kv->key == "TYPE")
            upperView(kv->value);
        *tail = kv;
        tail = &kv->next;
        first = false;
    }
}

// The line and statement rules over src, writing the joined statements to dst, which
// may be src itself: what is kept of a line never lies behind where it was read, so the
// joining needs no second buffer. Statements are appended at *tail.
void splitInto(QKStatementStore& store, const char* src, std::size_t n, char* dst,
               sStatement**& tail, std::string_view marker) {
    std::size_t w = 0;           // end of what has been written
    std::size_t start = 0;       // where the statement being collected starts in dst
    bool continuesValue = false; // the line before ended with the marker
    long lineNumber = 1;         // of the line being read
    long statementLine = 0;      // where the statement being collected starts
    std::size_t pos = 0;
    // The next CR and LF at or after pos; each is searched for again only once passed.
    const char* const end = src + n;
    const char* nextLf = nullptr;
    const char* nextCr = nullptr;
    auto find = [&](const char*& next, char c, const char* from) {
        if (next && next >= from)
            return;
        const void* hit = std::memchr(from, c, std::size_t(end - from));
        next = hit ? static_cast<const char*>(hit) : end;
    };
    while (pos < n) {
        const char* from = src + pos;
        find(nextLf, '\n', from);
        find(nextCr, '\r', from);
        const char* lineEnd = nextLf < nextCr ? nextLf : nextCr;
        std::string_view line(from, std::size_t(lineEnd - from));
        const long thisLine = lineNumber;
        pos = std::size_t(lineEnd - src);
        while (pos < n && (src[pos] == '\r' || src[pos] == '\n')) {
            // CR LF ends one line; any other CR or LF ends one of its own.
            if (src[pos] == '\r' && pos + 1 < n && src[pos + 1] == '\n')
                ++pos;
            ++pos;
            ++lineNumber;
        }
        if (line.empty())
            continue;
        if (w == start && !continuesValue)
            statementLine = thisLine;
        if (continuesValue) {
            // A broken value goes on unstripped, and its piece may well start with '*'.
            continuesValue = false;
        } else {
            if (line[0] == '*')
                continue;
            line = stripView(line);
        }
        if (!line.empty()) {
            std::memmove(dst + w, line.data(), line.size());
            w += line.size();
        }
        const std::size_t collected = w - start;
        if (collected == 0)
            continue; // a line of blanks between statements
        if (dst[w - 1] != ',') {
            auto* s = store.make<sStatement>();
            s->store = &store;
            s->line = statementLine;
            *tail = s;
            tail = &s->next;
            parseOperands(std::string_view(dst + start, collected), *s);
            start = w;
        } else if (collected > 2 && collected >= marker.size() &&
                   std::string_view(dst + w - marker.size(), marker.size()) == marker) {
            w -= marker.size();
            continuesValue = true;
        }
    }
    // A statement still open at the end of the text is dropped.
}

// Hands a store to the list it was read into; a read that found no statement frees it.
void adopt(std::unique_ptr<QKStatementStore> store, sStatement* const* tail) {
    if (*tail)
        store.release(); // the statements carry it; freeStatements frees it
}

} // namespace

std::string_view canonicalKeyword(std::string_view upperKey) {
    const AliasTable& table = aliasTable();
    if (!table.mayBeAlias(upperKey))
        return upperKey;
    auto it = table.byAlias.find(upperKey);
    return it == table.byAlias.end() ? upperKey : it->second;
}

void normaliseKeyword(TsString& key) {
    upperInPlace(key.str());
    const std::string_view canonical = canonicalKeyword(key.view());
    if (canonical.data() != key.data())
        key = TsString(canonical);
}

int parseStatement(std::string_view text, sStatement& statement) {
    if (!statement.store)
        statement.store = new QKStatementStore;
    char* copy = statement.store->allocate(text.size() + 1);
    if (!text.empty())
        std::memcpy(copy, text.data(), text.size());
    parseOperands(std::string_view(copy, text.size()), statement);
    return 0;
}

namespace {

sStatement** tailOf(sStatement*& head) {
    sStatement** tail = &head;
    while (*tail)
        tail = &(*tail)->next;
    return tail;
}

int splitOwned(std::unique_ptr<QKStatementStore> store, const char* src, std::size_t n,
               sStatement*& head, std::string_view separator) {
    const std::string marker = concatenationMarker(separator);
    sStatement** tail = tailOf(head);
    sStatement** const firstNew = tail;
    splitInto(*store, src, n, store->text.get(), tail, marker);
    adopt(std::move(store), firstNew);
    return 0;
}

} // namespace

int splitStatements(std::string_view text, sStatement*& head, std::string_view separator) {
    auto store = std::make_unique<QKStatementStore>();
    // One copy of the text, joined in place as it is read; the views point into it.
    store->text = std::make_unique_for_overwrite<char[]>(text.size() + 1);
    store->text[text.size()] = '\0';
    return splitOwned(std::move(store), text.data(), text.size(), head, separator);
}

std::string concatenationMarker(std::string_view separator) {
    if (separator.empty())
        separator = kDefaultSeparator;
    std::string marker;
    marker.append(separator).append(separator);
    marker += ',';
    return marker;
}

int parseStatementText(std::string_view text, sStatement*& head, std::string_view separator) {
    return splitStatements(text, head, separator);
}

int parseStatementFile(std::FILE* file, long size, sStatement*& head, std::string_view separator) {
    if (!file || size == 0)
        return 0;
    auto store = std::make_unique<QKStatementStore>();
    std::size_t got = 0;
    if (size > 0) {
        // The file is read once into the store and joined there in place.
        store->text = std::make_unique_for_overwrite<char[]>(std::size_t(size) + 1);
        got = std::fread(store->text.get(), 1, std::size_t(size), file);
    } else {
        // A stream that cannot tell its size is read to its end.
        std::string buffer;
        char chunk[65536];
        std::size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0)
            buffer.append(chunk, n);
        got = buffer.size();
        store->text = std::make_unique_for_overwrite<char[]>(got + 1);
        std::memcpy(store->text.get(), buffer.data(), got);
    }
    store->text[got] = '\0';
    const char* src = store->text.get();
    return splitOwned(std::move(store), src, got, head, separator);
}

void freeStatements(sStatement*& head) {
    // Statements live in their stores: note each store once, then free them all. A list
    // built by appending reads holds one run of statements per store.
    std::vector<QKStatementStore*> stores;
    for (sStatement* s = head; s; s = s->next)
        if (s->store && (stores.empty() || stores.back() != s->store) &&
            std::find(stores.begin(), stores.end(), s->store) == stores.end())
            stores.push_back(s->store);
    head = nullptr;
    for (QKStatementStore* store : stores)
        delete store;
}
