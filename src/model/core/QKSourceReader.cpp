#include "model/core/QKSourceReader.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace {

std::string_view stripView(std::string_view s) {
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

const std::unordered_map<std::string, std::string>& aliasTable() {
    static const std::unordered_map<std::string, std::string> table = [] {
        std::unordered_map<std::string, std::string> t;
        for (const char* c : kCanonical)
            for (std::string& a : aliasesOf(c))
                t.emplace(std::move(a), c);
        return t;
    }();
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

} // namespace

void normaliseKeyword(TsString& key) {
    upperInPlace(key.str());
    const auto& table = aliasTable();
    auto it = table.find(key.str());
    if (it != table.end())
        key = TsString(it->second);
}

int parseStatement(std::string_view text, sStatement& statement) {
    sKeyValue** tail = &statement.first;
    while (*tail)
        tail = &(*tail)->next;

    std::string_view rest = text;
    bool first = true;
    while (first || !stripView(rest).empty()) {
        std::string_view key;
        std::string_view value;
        const std::size_t eq = rest.find('=');
        const std::size_t comma = rest.find(',');
        if (eq == std::string_view::npos || (comma != std::string_view::npos && comma < eq)) {
            // A keyword written alone, as the writer puts a set Checkbox operand.
            key = rest.substr(0, comma);
            rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        } else {
            key = rest.substr(0, eq);
            rest = rest.substr(eq + 1);
            value = takeValue(rest);
        }
        auto* kv = new sKeyValue;
        kv->key = TsString(stripView(key));
        normaliseKeyword(kv->key);
        kv->value = TsString(stripView(value));
        if (!first && kv->key == "TYPE")
            upperInPlace(kv->value.str());
        *tail = kv;
        tail = &kv->next;
        first = false;
    }
    return 0;
}

int splitStatements(std::string_view text, sStatement*& head, std::string_view separator) {
    sStatement** tail = &head;
    while (*tail)
        tail = &(*tail)->next;

    const std::string marker = concatenationMarker(separator);

    std::string collected;
    bool continuesValue = false; // the line before ended with the marker
    std::size_t pos = 0;
    const std::size_t n = text.size();
    while (pos < n) {
        std::size_t end = pos;
        while (end < n && text[end] != '\n' && text[end] != '\r')
            ++end;
        std::string_view line = text.substr(pos, end - pos);
        pos = end;
        while (pos < n && (text[pos] == '\r' || text[pos] == '\n'))
            ++pos;
        if (line.empty())
            continue;
        if (continuesValue) {
            // A broken value goes on unstripped, and its piece may well start with '*'.
            collected.append(line);
            continuesValue = false;
        } else {
            if (line[0] == '*')
                continue;
            collected.append(stripView(line));
        }
        if (collected.empty())
            continue; // a line of blanks between statements
        if (collected.back() != ',') {
            auto* s = new sStatement;
            *tail = s;
            tail = &s->next;
            parseStatement(collected, *s);
            collected.clear();
        } else if (collected.size() > 2 && collected.size() >= marker.size() &&
                   std::string_view(collected).substr(collected.size() - marker.size()) == marker) {
            collected.resize(collected.size() - marker.size());
            continuesValue = true;
        }
    }
    // A statement still open at the end of the text is dropped.
    return 0;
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
    std::string buffer;
    if (size > 0) {
        buffer.resize(static_cast<std::size_t>(size));
        buffer.resize(std::fread(buffer.data(), 1, buffer.size(), file));
    } else {
        // A stream that cannot tell its size is read to its end.
        char chunk[65536];
        std::size_t got;
        while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
            buffer.append(chunk, got);
    }
    return parseStatementText(buffer, head, separator);
}

void freeOperands(sKeyValue*& first) {
    while (first) {
        sKeyValue* next = first->next;
        delete first;
        first = next;
    }
}

void freeStatements(sStatement*& head) {
    while (head) {
        sStatement* next = head->next;
        freeOperands(head->first);
        delete head;
        head = next;
    }
}
