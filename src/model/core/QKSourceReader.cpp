#include "model/core/QKSourceReader.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <new>
#include <string>
#include <vector>

// QK_READER_SCALAR builds the byte-at-a-time paths on a machine with vectors too, so that
// both can be checked to read the same.
#if defined(__SSE2__) && !defined(QK_READER_SCALAR)
#define QK_READER_SSE2 1
#include <emmintrin.h>
#endif

namespace {

// Every text the reader parses lies in a buffer of its own with this much room behind
// its end, so that a search may read whole vectors without looking where the text ends.
constexpr std::size_t kSlack = 16;

std::unique_ptr<char[]> textBuffer(std::size_t size) {
    auto buffer = std::make_unique_for_overwrite<char[]>(size + 1 + kSlack);
    std::memset(buffer.get() + size, 0, 1 + kSlack);
    return buffer;
}

// The first of c1 and c2 in [p, end), or end. The texts are short (a key, a value, a
// line), where a call to memchr costs more than the search.
inline const char* findEither(const char* p, const char* end, char c1, char c2) {
#if defined(QK_READER_SSE2)
    const __m128i a = _mm_set1_epi8(c1);
    const __m128i b = _mm_set1_epi8(c2);
    for (; p < end; p += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const unsigned hits = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(x, a), _mm_cmpeq_epi8(x, b))));
        if (hits) {
            const char* hit = p + __builtin_ctz(hits);
            return hit < end ? hit : end;
        }
    }
    return end;
#else
    while (p < end && *p != c1 && *p != c2)
        ++p;
    return p;
#endif
}

// TsString::isSpace as one test of a bit, for the strips at both ends of every line, key
// and value.
inline bool isBlank(char c) {
    constexpr std::uint64_t kBlanks = (1ull << ' ') | (1ull << '\t') | (1ull << '\n') |
                                      (1ull << '\r') | (1ull << '\f') | (1ull << '\v');
    const auto u = static_cast<unsigned char>(c);
    return u <= ' ' && ((kBlanks >> u) & 1);
}

inline std::string_view stripView(std::string_view s) {
    // Most texts start and end with a byte above ' ', which no blank is: one test a side.
    if (!s.empty() && static_cast<unsigned char>(s.front()) > ' ' &&
        static_cast<unsigned char>(s.back()) > ' ')
        return s;
    std::size_t b = 0;
    std::size_t e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.substr(b, e - b);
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

// Aliases by their text; the texts live as long as the program. Almost every key of a
// source is no alias, so the lookup is made for a miss: one probe of an open table keyed
// by the length and three characters of the key, mostly into an empty slot.
class AliasTable {
public:
    AliasTable() {
        static std::deque<std::string> texts;
        for (const char* c : kCanonical)
            for (std::string& a : aliasesOf(c)) {
                if (find(a).data() != nullptr)
                    continue; // another keyword's rule made it first
                texts.push_back(std::move(a));
                const std::string& alias = texts.back();
                std::size_t i = slot(alias);
                while (entries_[i].alias.data())
                    i = (i + 1) & (kSlots - 1);
                entries_[i] = {alias, c};
                lengthsByFirst_[firstOf(alias)] |= lengthBit(alias);
            }
    }
    // The canonical keyword of alias, or an empty view with no data when it is none.
    std::string_view find(std::string_view key) const {
        // Most keys are told apart by their first character and length alone.
        if (key.empty() || !(lengthsByFirst_[firstOf(key)] & lengthBit(key)))
            return {};
        for (std::size_t i = slot(key);; i = (i + 1) & (kSlots - 1)) {
            const Entry& e = entries_[i];
            if (!e.alias.data())
                return {};
            if (e.alias.size() == key.size() &&
                std::memcmp(e.alias.data(), key.data(), key.size()) == 0)
                return e.canonical;
        }
    }

private:
    struct Entry {
        std::string_view alias;
        std::string_view canonical;
    };
    static constexpr std::size_t kSlots = 512; // a power of two, well above the aliases
    static std::size_t firstOf(std::string_view key) {
        return static_cast<unsigned char>(key[0]) & 31;
    }
    static std::uint32_t lengthBit(std::string_view key) {
        return std::uint32_t(1) << (key.size() < 31 ? key.size() : 31);
    }
    static std::size_t slot(std::string_view key) {
        const auto c = [&](std::size_t i) {
            return std::size_t(static_cast<unsigned char>(key[i]));
        };
        const std::size_t n = key.size();
        return (n * 37 + c(0) * 5 + c(n / 2) * 11 + c(n - 1) * 3) & (kSlots - 1);
    }
    Entry entries_[kSlots] = {};
    // For each first character (its low five bits), the lengths that some alias has.
    std::uint32_t lengthsByFirst_[32] = {};
};

const AliasTable& aliasTable() {
    static const AliasTable table;
    return table;
}

inline std::string_view canonicalOf(const AliasTable& table, std::string_view upperKey) {
    const std::string_view canonical = table.find(upperKey);
    return canonical.data() ? canonical : upperKey;
}

// Upper-cases the bytes of a view into the store's own text, which has room behind it.
// Keys are mostly written upper-case already; then nothing is stored.
inline std::string_view upperView(std::string_view v) {
    char* p = const_cast<char*>(v.data());
#if defined(QK_READER_SSE2)
    const __m128i lanes = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    for (std::size_t i = 0; i < v.size(); i += 16) {
        const std::size_t left = v.size() - i;
        const __m128i inView =
            _mm_cmplt_epi8(lanes, _mm_set1_epi8(static_cast<char>(left < 16 ? left : 16)));
        __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        // 'a'..'z' moved to the bottom of the signed range, so one compare finds them.
        const __m128i shifted = _mm_sub_epi8(x, _mm_set1_epi8(static_cast<char>('a' + 128)));
        const __m128i lower = _mm_and_si128(
            inView, _mm_cmplt_epi8(shifted, _mm_set1_epi8(static_cast<char>(-128 + 26))));
        if (_mm_movemask_epi8(lower)) {
            x = _mm_sub_epi8(x, _mm_and_si128(lower, _mm_set1_epi8(32)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), x);
        }
    }
#else
    for (std::size_t i = 0; i < v.size(); ++i)
        if (p[i] >= 'a' && p[i] <= 'z')
            p[i] = static_cast<char>(p[i] - 'a' + 'A');
#endif
    return v;
}

} // namespace

// Records come from blocks that grow with the read, so a short text costs little and a
// long one few allocations; nothing in them needs a destructor.
class QKRecordBlocks {
public:
    char* allocate(std::size_t size) {
        // The records hold pointers and views, nothing aligned wider.
        constexpr std::size_t align = alignof(sKeyValue);
        static_assert(alignof(sStatement) <= align);
        size = (size + align - 1) & ~(align - 1);
        if (size > left_)
            newBlock(size);
        char* p = at_;
        at_ += size;
        left_ -= size;
        return p;
    }

private:
    [[gnu::noinline]] void newBlock(std::size_t size) {
        const std::size_t block = size > nextBlock_ ? size : nextBlock_;
        if (nextBlock_ < (std::size_t(1) << 20))
            nextBlock_ *= 2;
        blocks_.push_back(std::make_unique_for_overwrite<char[]>(block));
        at_ = blocks_.back().get();
        left_ = block;
    }

    std::vector<std::unique_ptr<char[]>> blocks_;
    char* at_ = nullptr;
    std::size_t left_ = 0;
    std::size_t nextBlock_ = 4096;
};

// The text of one read and the records made from it. The statements lie in blocks of
// their own, one after the other, so that walking a list to free it reads memory in
// order rather than jumping over every statement's operands.
struct QKStatementStore {
    std::unique_ptr<char[]> text;
    QKRecordBlocks operands;
    QKRecordBlocks statements;

    sKeyValue* makeOperand(std::string_view key, std::string_view value) {
        return new (operands.allocate(sizeof(sKeyValue))) sKeyValue{key, value, nullptr};
    }
    sStatement* makeStatement() { return new (statements.allocate(sizeof(sStatement))) sStatement; }
};

namespace {

bool anyText(std::string_view s) {
    for (char c : s)
        if (!isBlank(c))
            return true;
    return false;
}

inline sKeyValue* makeOperand(QKStatementStore& store, std::string_view key, std::string_view value,
                              bool first) {
    static const AliasTable& aliases = aliasTable();
    sKeyValue* kv =
        store.makeOperand(canonicalOf(aliases, upperView(stripView(key))), stripView(value));
    if (!first && kv->key == "TYPE")
        upperView(kv->value);
    return kv;
}

// Reads the operands of one statement's joined text, which lies in the statement's store
// and may be changed in place (keys and TYPE values are upper-cased there).
void parseOperands(std::string_view text, sStatement& statement) {
    QKStatementStore& store = *statement.store;
    sKeyValue** tail = &statement.first;
    while (*tail)
        tail = &(*tail)->next;

    const char* p = text.data();
    const char* const end = p + text.size();
    bool first = true;
    while (first || anyText(std::string_view(p, std::size_t(end - p)))) {
        const char* const keyAt = p;
        const char* const keyStop = findEither(p, end, '=', ',');
        std::string_view value;
        if (keyStop == end) {
            p = end;
        } else if (*keyStop == ',') {
            p = keyStop + 1;
        } else {
            // A value that opens with a quote, a slash, a backslash or '(' runs to its
            // closing character, so commas inside it do not end it; text behind that
            // character belongs to it up to the next comma (a written path such as
            // /CAMPUS/B7 reads back whole), and one never closed ends at the next comma.
            const char* const valueAt = keyStop + 1;
            const char* from = valueAt;
            if (valueAt < end)
                if (const char close = closingDelimiter(*valueAt))
                    if (const char* closeAt = findEither(valueAt + 1, end, close, close);
                        closeAt != end)
                        from = closeAt + 1;
            const char* const valueEnd = from < end ? findEither(from, end, ',', ',') : end;
            value = std::string_view(valueAt, std::size_t(valueEnd - valueAt));
            p = valueEnd == end ? end : valueEnd + 1;
        }
        sKeyValue* kv =
            makeOperand(store, std::string_view(keyAt, std::size_t(keyStop - keyAt)), value, first);
        *tail = kv;
        tail = &kv->next;
        first = false;
    }
}

// The first LF or CR in [p, end), or end, searching no byte at or past end: the caller's
// text has no room behind it. Both in one pass, so that the source is read once: a text
// of LF lines only would otherwise be searched from end to end for a CR first.
inline const char* findLineEnd(const char* p, const char* end) {
#if defined(QK_READER_SSE2)
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    for (; end - p >= 16; p += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        if (const unsigned hits = static_cast<unsigned>(
                _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(x, lf), _mm_cmpeq_epi8(x, cr)))))
            return p + __builtin_ctz(hits);
    }
#endif
    while (p < end && *p != '\n' && *p != '\r')
        ++p;
    return p;
}

// Copies a line of the caller's text (which ends at srcEnd, with no room behind it) to
// d, which lies in another buffer with room behind it; lines are short, where a call
// costs more than the copy.
inline void copyLine(char* d, const char* s, std::size_t size, const char* srcEnd) {
#if defined(QK_READER_SSE2)
    std::size_t i = 0;
    for (; i + 16 <= size; i += 16)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)));
    if (i < size) {
        if (srcEnd - (s + i) >= 16)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)));
        else
            std::memcpy(d + i, s + i, size - i);
    }
#else
    std::memcpy(d, s, size);
#endif
}

// Whether the text that ends at end ends in marker (which it holds at least the size of).
// Most lines are told apart by the character before their last one.
inline bool endsWith(const char* end, std::string_view marker) {
    for (std::size_t j = 2; j <= marker.size(); ++j)
        if (end[-std::ptrdiff_t(j)] != marker[marker.size() - j])
            return false;
    return end[-1] == marker.back();
}

// The line and statement rules over the n bytes of src. The text of each statement (its
// lines stripped, a line that the concatenation marker joins to the one before added
// unstripped, comment lines left out) is written into buf one statement after the other,
// and its operands are read from there, still in the cache. buf may be src itself: what
// is written never passes what has been read. Statements are appended at *tail.
void splitInto(QKStatementStore& store, const char* src, std::size_t n, char* buf,
               sStatement**& tail, std::string_view marker) {
    const bool inPlace = src == buf;
    const char* const srcEnd = src + n;

    const char markerBeforeComma = marker[marker.size() - 2];

    std::size_t w = 0;           // where the next line's text goes in buf
    std::size_t statementAt = 0; // where the text of the statement being collected starts
    bool continuesValue = false; // the line before ended with the marker
    long lineNumber = 1;         // of the line being read
    long statementLine = 0;      // where the statement being collected starts
    std::size_t pos = 0;
    while (pos < n) {
        const std::size_t lineEnd = std::size_t(findLineEnd(src + pos, srcEnd) - src);
        std::string_view line(src + pos, lineEnd - pos);
        const long thisLine = lineNumber;
        pos = lineEnd;
        // Mostly one LF, and the next line starts with text.
        if (pos + 1 < n && src[pos] == '\n' && src[pos + 1] != '\n' && src[pos + 1] != '\r') {
            ++pos;
            ++lineNumber;
        } else {
            while (pos < n) {
                // CR LF ends one line; any other CR or LF ends one of its own.
                if (src[pos] == '\r' && pos + 1 < n && src[pos + 1] == '\n')
                    ++pos;
                else if (src[pos] != '\r' && src[pos] != '\n')
                    break;
                ++pos;
                ++lineNumber;
            }
        }
        if (line.empty())
            continue;
        if (w == statementAt && !continuesValue)
            statementLine = thisLine;
        if (continuesValue) {
            // A broken value goes on unstripped, and its line may well start with '*'.
            continuesValue = false;
        } else {
            if (line[0] == '*')
                continue;
            line = stripView(line);
        }
        if (inPlace)
            std::memmove(buf + w, line.data(), line.size());
        else
            copyLine(buf + w, line.data(), line.size(), srcEnd);
        w += line.size();
        const std::size_t collected = w - statementAt;
        if (collected == 0)
            continue; // a line of blanks between statements
        if (buf[w - 1] != ',') {
            sStatement* s = store.makeStatement();
            s->store = &store;
            s->line = statementLine;
            *tail = s;
            tail = &s->next;
            parseOperands(std::string_view(buf + statementAt, collected), *s);
            statementAt = w;
        } else if (collected > 2 && buf[w - 2] == markerBeforeComma && collected >= marker.size() &&
                   endsWith(buf + w, marker)) {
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
    // One copy of the statements' text, written as it is read; the views point into it.
    store->text = textBuffer(text.size());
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
