/*
 * Answers the emulator's TARQ requests. handle sends each request word to its own method; that
 * method splits the operands, checks the logon where the request asks for one, reads or changes
 * the Store and returns the reply text with its return code in front. A failed logon returns the
 * logon's message and delay. The helpers in the unnamed namespaces trim, unquote and split text,
 * read numbers and compare values. wildcardMatch and compareValue decide which objects a search
 * finds, and objectList and objectReport lay out what the client reads.
 */
#include "hostd/HostdTarq.h"

#include "hostd/HostdAuth.h"
#include "hostd/HostdOperands.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <map>
#include <set>

namespace hostd {

namespace {

// Each byte goes through unsigned char, so a byte above 127 never reaches toupper as a negative
// value.
std::string upper(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return out;
}

// Only blanks gives an empty string. e - b + 1 counts both ends: "  ab " has b = 2 and e = 3,
// giving "ab".
std::string trim(std::string_view s) {
    std::size_t b = s.find_first_not_of(" \t\r\n\f\v");
    if (b == std::string_view::npos)
        return {};
    std::size_t e = s.find_last_not_of(" \t\r\n\f\v");
    return std::string(s.substr(b, e - b + 1));
}

// A character value as the operator means it: without the quotes the report shows.
std::string unquoted(std::string_view s) {
    // " 'abc' " gives abc and "''" gives an empty string. A lone quote is too short to count as a
    // pair and stays as it is.
    std::string t = trim(s);
    if (t.size() >= 2 && t.front() == '\'' && t.back() == '\'')
        return t.substr(1, t.size() - 2);
    return t;
}

// User, password, maximum results, wildcard and the eleven criteria.
constexpr std::size_t kQueryValues = 15;

// A number as an operator writes one: a sign, decimal digits with at most one point, and
// a decimal exponent. Hexadecimal, "inf", "nan" and what a double cannot hold (too large,
// or so small that it would be taken for zero) are no numbers: they compare as text and a
// numeric field refuses them.
std::optional<double> number(std::string_view s) {
    std::string t = trim(s);
    // from_chars takes no leading plus, so one is dropped here. "+-5" and a lone "+" keep theirs
    // and fail.
    std::string_view v(t);
    if (v.size() > 1 && v[0] == '+' && v[1] != '-')
        v.remove_prefix(1);
    // from_chars reads decimal digits with the C point, whatever the locale, and no hex
    // unless asked; it does read "inf" and "nan", which no finite number is.
    double value = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), value);
    // The whole text must be read: "12abc" stops early and is refused, and "inf" or "nan" are read
    // but are not finite.
    if (ec != std::errc() || end != v.data() + v.size() || !std::isfinite(value))
        return std::nullopt;
    // A value too small for a double comes back as zero or with digits lost.
    const bool nonZero =
        v.substr(0, v.find_first_of("eE")).find_first_of("123456789") != std::string_view::npos;
    if (nonZero && !std::isnormal(value))
        return std::nullopt;
    return value;
}

// Splits at LF, CR or CR LF and keeps empty lines. "a\r\nb\n" gives "a", "b" and a last empty
// line; an empty text gives one empty line.
std::vector<std::string> lines(std::string_view text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        out.emplace_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos)
            break;
        // A CR LF pair is one line end.
        start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    }
    return out;
}

// Runs of blanks, tabs, CR and LF separate words and count as one, so a text of nothing else gives
// no words.
std::vector<std::string> words(std::string_view text) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < text.size()) {
        i = text.find_first_not_of(" \t\r\n", i);
        if (i == std::string_view::npos)
            break;
        std::size_t e = text.find_first_of(" \t\r\n", i);
        out.emplace_back(text.substr(i, e == std::string_view::npos ? e : e - i));
        i = e == std::string_view::npos ? text.size() : e;
    }
    return out;
}

// Link fields take their values from the store's links, not from the field's own value.
bool isLinkType(const std::string& t) {
    return t == "OBJECTLINK" || t == "OBJECTLINKLIST";
}
bool isClassIdType(const std::string& t) {
    return t == "CLASSID" || t == "CLASSIDLIST";
}
bool isQuotedType(const std::string& t) {
    return t == "CHARVAR" || t == "SHORTNAME" || t == "OBJECTNAME";
}

// Field types whose value the operator may send; the rest are references or names that
// TARQ keeps itself.
bool isEditableType(const std::string& t) {
    // Only these types may be set by setField; any other stored type is refused there with reason
    // 16.
    static const std::set<std::string> editable = {"ANONYMOUSVAR", "BERVAR",  "CHARVAR", "FLOATING",
                                                   "INDEXLIST",    "INTEGER", "SMALLINT"};
    return editable.count(t) > 0;
}

// tarqReply(0, 8, 4, "x") gives "0 MRQV68001I 8 4 x": the request's return code, then TARQ's
// return code and reason.
std::string tarqReply(int rc, int tarqRc, int reason, const std::string& text) {
    return std::to_string(rc) + " MRQV68001I " + std::to_string(tarqRc) + " " +
           std::to_string(reason) + " " + text;
}

// A whole number in [low, high], read as an integer: "1e3", "nan" and "12.0" are not.
bool wholeNumberIn(std::string_view s, long long low, long long high) {
    // from_chars into a long long reads digits only, so "12.0" stops at the point and "1e3" at the
    // e, and neither reaches the end. A value beyond long long gives an error code and is refused
    // before the range check.
    std::string t = trim(s);
    std::string_view v(t);
    if (!v.empty() && v.front() == '+')
        v.remove_prefix(1);
    long long n = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    return !v.empty() && ec == std::errc() && end == v.data() + v.size() && n >= low && n <= high;
}

// The value lines of a reference to one object, as the report shows them.
void objectItem(std::vector<std::string>& out, Store& store, const TarqObject& o) {
    // A class the store does not know shows the class id 000000. The three lines are the id, the
    // quoted name, and the class id with the class name.
    auto cls = store.findClass(o.className);
    out.push_back("(OBJECTID) " + o.id);
    out.push_back("'" + o.name + "'");
    out.push_back("(CLASSID) " + (cls ? cls->classId : std::string("000000")) + " '" + o.className +
                  "'");
}

// One field of a report: its header name and type, and its value lines, each printed three blanks
// in under the header.
struct ReportField {
    std::string name;
    std::string type;
    std::vector<std::string> values;
};

} // namespace

namespace {

// Folds ASCII letters only, through unsigned char like upper.
char folded(char c) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

// Lengths differ, so there is no match: folding never changes a length.
bool sameFolded(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (folded(a[i]) != folded(b[i]))
            return false;
    return true;
}

// The first place at or after from where piece stands in text, letters folded; a
// Knuth-Morris-Pratt search, so the text is read once whatever the piece.
std::size_t findFolded(std::string_view text, std::string_view piece, std::size_t from) {
    // border[i + 1] is the length of the longest proper prefix of the piece's first i + 1
    // characters that is also their suffix, compared folded. "ABAB" gives 0, 0, 0, 1, 2.
    // wildcardMatch never passes an empty piece.
    std::vector<std::size_t> border(piece.size() + 1, 0);
    for (std::size_t i = 1, k = 0; i < piece.size(); ++i) {
        while (k > 0 && folded(piece[i]) != folded(piece[k]))
            k = border[k];
        if (folded(piece[i]) == folded(piece[k]))
            ++k;
        border[i + 1] = k;
    }
    // On a mismatch k falls back along border and i never moves back. A match ends at i, so it
    // starts at i + 1 - size.
    for (std::size_t i = from, k = 0; i < text.size(); ++i) {
        while (k > 0 && folded(text[i]) != folded(piece[k]))
            k = border[k];
        if (folded(text[i]) == folded(piece[k]))
            ++k;
        if (k == piece.size())
            return i + 1 - piece.size();
    }
    return std::string_view::npos;
}

} // namespace

// Without a wildcard, the whole text must equal the pattern, folded. Otherwise the text must begin
// with the head and end with the tail, and the middle must hold each piece in order. For pattern
// "A*B*C" and text "axbyc", head A and tail C match and "B" is found in "xby".
bool wildcardMatch(std::string_view pattern, std::string_view text, char wildcard) {
    // The text between the pattern's first and last wildcard only has to hold the pieces
    // in between in their order, and the leftmost place of each piece is as good as any:
    // so each piece is searched once, and the work grows with the lengths, not their
    // product, whatever a stranger writes.
    std::size_t first = pattern.find(wildcard);
    if (first == std::string_view::npos)
        return sameFolded(pattern, text);
    std::size_t last = pattern.rfind(wildcard);
    std::string_view head = pattern.substr(0, first), tail = pattern.substr(last + 1);
    // The size check keeps head and tail from sharing characters: "AB*BA" cannot match "ABA" even
    // though it begins with AB and ends with BA.
    if (head.size() + tail.size() > text.size() || !sameFolded(head, text.substr(0, head.size())) ||
        !sameFolded(tail, text.substr(text.size() - tail.size())))
        return false;
    std::string_view middle = text.substr(head.size(), text.size() - head.size() - tail.size());
    // The pieces run up to and including the last wildcard. With a single wildcard there are none,
    // so "*" matches any text.
    std::string_view pieces = pattern.substr(first + 1, last - first);
    std::size_t at = 0;
    while (!pieces.empty()) {
        std::size_t end = pieces.find(wildcard);
        std::string_view piece = pieces.substr(0, end);
        pieces.remove_prefix(end == std::string_view::npos ? pieces.size() : end + 1);
        // Adjacent wildcards give empty pieces, which match anywhere.
        if (piece.empty())
            continue;
        std::size_t found = findFolded(middle, piece, at);
        if (found == std::string_view::npos)
            return false;
        at = found + piece.size();
    }
    return true;
}

// With "=" and a wildcard in the wanted value, this is a pattern match. Otherwise two numbers
// compare by value, so "10" > "9", and anything else compares as folded text, so "'abc'" = "ABC".
// An unknown operator is always false.
bool compareValue(std::string_view actual, std::string_view op, std::string_view wanted,
                  char wildcard) {
    std::string a = unquoted(actual), w = unquoted(wanted);
    if (op == "=" && w.find(wildcard) != std::string::npos)
        return wildcardMatch(w, a, wildcard);
    int cmp;
    auto na = number(a), nw = number(w);
    if (na && nw)
        cmp = *na < *nw ? -1 : *na > *nw ? 1 : 0;
    else
        cmp = upper(a).compare(upper(w));
    if (op == "=")
        return cmp == 0;
    if (op == "<>")
        return cmp != 0;
    if (op == "<")
        return cmp < 0;
    if (op == ">")
        return cmp > 0;
    if (op == "<=")
        return cmp <= 0;
    if (op == ">=")
        return cmp >= 0;
    return false;
}

// Takes up to max values between pairs of double quotes and ignores the text between pairs. There
// is no way to put a quote inside a value, and a quote with no mate ends the scan. `"a" x "b"`
// gives a and b.
std::vector<std::string> quotedValues(std::string_view text, std::size_t max) {
    std::vector<std::string> out;
    while (out.size() < max) {
        std::size_t open = text.find('"');
        if (open == std::string_view::npos)
            return out;
        std::size_t close = text.find('"', open + 1);
        if (close == std::string_view::npos)
            return out;
        out.emplace_back(text.substr(open + 1, close - open - 1));
        text.remove_prefix(close + 1);
    }
    return out;
}

// The quoted header and the count, then seven values for each object. No objects gives "'header'
// 0".
std::string objectList(const std::string& header, const std::vector<TarqObject>& objects) {
    std::string out = "'" + header + "' " + std::to_string(objects.size());
    for (const auto& o : objects) {
        out += " " + o.id + " '" + o.display + "' '" + o.name + "' '" + o.className + "' '" +
               o.type + "' '" + o.aggChildType + "' '" + o.keyword + "'";
    }
    return out;
}

// With an object, the report shows its id, name and class, its stored non-link fields in store
// order, and its linked fields by name. Declared link fields with no links come last. Without an
// object it is the class view, listing the class's instances. A maxLines of 0 shows every line.
std::string objectReport(Store& store, const std::optional<TarqObject>& object,
                         const TarqClass& cls, long maxLines) {
    std::vector<ReportField> fields;
    std::string title;
    if (object) {
        title = "TARQView display of object " + object->name + " (" + object->id + ")";
        ReportField id{"MyID", "OBJECTID", {}};
        objectItem(id.values, store, *object);
        fields.push_back(std::move(id));
        fields.push_back({"MyName", "OBJECTNAME", {"'" + object->name + "'"}});
        fields.push_back({"MyClass", "CLASSID", {cls.classId + " '" + cls.name + "'"}});
        // The map keeps linked fields in name order.
        std::map<std::string, std::vector<TarqLink>> linksByField;
        for (auto& l : store.links(object->id))
            linksByField[l.field].push_back(l);
        for (const auto& f : store.fields(object->id)) {
            ReportField rf{f.name, f.type, {}};
            if (isLinkType(f.type)) {
                continue; // shown from the links below, declared or not
            } else if (isObjectIdType(f.type)) {
                // Ids that name no object, or no class below, are left out, and the field keeps
                // its header.
                for (const auto& id : words(f.value))
                    if (auto o = store.findObject(id))
                        objectItem(rf.values, store, *o);
            } else if (isClassIdType(f.type)) {
                for (const auto& id : words(f.value))
                    if (auto c = store.findClassById(id))
                        rf.values.push_back(c->classId + " '" + c->name + "'");
            } else if (isQuotedType(f.type)) {
                // Quoted types are shown in quotes, added only when the stored value lacks them.
                std::string v = f.value;
                rf.values.push_back(
                    v.size() >= 2 && v.front() == '\'' && v.back() == '\'' ? v : "'" + v + "'");
            } else {
                // Any other type shows each nonblank line of its value, trimmed, as one value
                // line.
                for (const auto& line : lines(f.value))
                    if (!trim(line).empty())
                        rf.values.push_back(trim(line));
            }
            fields.push_back(std::move(rf));
        }
        for (const auto& [name, links] : linksByField) {
            auto declared = store.field(object->id, name);
            // A linked field the object never declared is shown as OBJECTLINKLIST.
            ReportField rf{name, declared ? declared->type : "OBJECTLINKLIST", {}};
            for (const auto& l : links) {
                // A link whose other object is gone adds no lines. A found one adds its three
                // lines and the field at the other end.
                if (auto o = store.findObject(l.otherId)) {
                    objectItem(rf.values, store, *o);
                    rf.values.push_back("(FIELDID) '" + l.otherField + "'");
                }
            }
            fields.push_back(std::move(rf));
        }
        // A declared link field with no links still shows, with no values.
        for (const auto& f : store.fields(object->id))
            if (isLinkType(f.type) && !linksByField.count(f.name))
                fields.push_back({f.name, f.type, {}});
    } else {
        title = "TARQView display of class " + cls.name;
        fields.push_back({"MyID", "CLASSID", {cls.classId + " '" + cls.name + "'"}});
        fields.push_back({"ClassName", "CHARVAR", {"'" + cls.name + "'"}});
        ReportField inst{"Instances", "OBJECTIDLIST", {}};
        for (const auto& o : store.objectsOfClass(cls.name))
            objectItem(inst.values, store, o);
        fields.push_back(std::move(inst));
    }

    // Every line of the field part ends with CR and a blank, as the host prints it.
    std::vector<std::string> body;
    // The blank line after each field counts as a report line, so it counts toward maxLines too.
    for (const auto& f : fields) {
        body.push_back(f.name + " (" + f.type + ")");
        for (const auto& v : f.values)
            body.push_back("   " + v);
        body.push_back("");
    }
    std::string out = "MRQV68001I 0 0 " + title + "\r ";
    // Twenty dashes, three blanks between each pair, under the title line.
    for (int i = 0; i < 20; ++i)
        out += i ? "   -" : "-";
    out += "\r ";
    // With 12 body lines and maxLines 5, five lines are sent and the trailer reads "Returned
    // Lines: 5 Total Lines: 12".
    std::size_t shown = maxLines > 0 ? std::min<std::size_t>(body.size(), maxLines) : body.size();
    for (std::size_t i = 0; i < shown; ++i)
        out += body[i] + "\r ";
    if (shown < body.size())
        out += "****Report Truncated**** Returned Lines: " + std::to_string(shown) +
               " Total Lines: " + std::to_string(body.size()) + "\r ";
    out += "MRQV68003I TARQView display ended.";
    return out;
}

// Any other word gives nullopt, telling the caller this is not a TARQ request.
std::optional<Reply> TarqRequests::handle(std::string_view word, std::string_view operands) {
    if (word == "ZYPLocate")
        return locate(operands);
    if (word == "ZYPQuery")
        return query(operands);
    if (word == "ZYPGetChildren")
        return children(operands);
    if (word == "ZYPGetTARQFields")
        return fields(operands);
    if (word == "ZYPSetTARQField")
        return setField(operands);
    if (word == "ZYPDeleteObject")
        return deleteObject(operands);
    if (word == "ZYPUnlinkTARQObj")
        return unlink(operands);
    return std::nullopt;
}

// Locate asks for no logon. It takes a field name and a value and finds objects whose field equals
// the value, with the default wildcard of compareValue.
Reply TarqRequests::locate(std::string_view operands) {
    auto f = splitFields(operands, 2);
    const std::string& field = f[0];
    std::string value = trim(f[1]);
    if (field.empty() || value.empty())
        return {"8 Locate needs a field name and a value."};
    // Both lengths are capped before any compare reads them.
    if (value.size() > limits_.maxPatternBytes || field.size() > limits_.maxPatternBytes)
        return {"8 The value to locate is longer than the " +
                std::to_string(limits_.maxPatternBytes) + " characters this host accepts."};
    std::vector<TarqObject> found;
    // An object without the field can match only when the field is DisplayResourceName, by its
    // name.
    for (const auto& [o, stored] : store_.objectsWithField(field)) {
        // An object that does not carry the field is found by its name, which is what the
        // default field holds.
        if (stored ? compareValue(*stored, "=", value)
                   : field == "DisplayResourceName" && compareValue(o.name, "=", value))
            found.push_back(o);
    }
    return {"0 " + objectList("TARQ objects found:", found)};
}

// The operands are quoted values in this order: user, password, maximum results, wildcard, name,
// id, class name, class id, field, operator, value, field to follow, and that step's field,
// operator and value.
Reply TarqRequests::query(std::string_view operands) {
    // A stranger's text is read no further than the credentials.
    auto credentials = quotedValues(operands, 2);
    // Missing credentials become empty strings, so the two indexes below are always there.
    credentials.resize(2);
    if (auto l = users_.logon(credentials[0], credentials[1]); !l)
        return {"12 " + l.message(credentials[0]), false, l.delay};
    // One value more than a query holds is read, so a surplus can be told apart from a full query.
    auto v = quotedValues(operands, kQueryValues + 1);
    if (v.size() > kQueryValues)
        return {"8 The query has more than the " + std::to_string(kQueryValues) +
                " quoted values a query is made of."};
    // Missing trailing values become empty, meaning no criterion.
    v.resize(kQueryValues);
    auto count = readCount(v[2]);
    if (!count)
        return {"8 Maximum results " + shown(v[2]) +
                " is not a whole number from 0 to 2147483647."};
    long maxResults = *count;
    // Only the values from the wildcard on are capped; credentials and the count are checked
    // above.
    for (std::size_t i = 3; i < v.size(); ++i)
        if (v[i].size() > limits_.maxPatternBytes)
            return {"8 A query value is longer than the " +
                    std::to_string(limits_.maxPatternBytes) + " characters this host accepts."};
    // An empty wildcard means '*'; of a longer one only the first character counts.
    char wildcard = v[3].empty() ? '*' : v[3][0];
    const std::string &name = v[4], &id = v[5], &className = v[6], &classId = v[7];
    const std::string &field = v[8], &op = v[9], &value = v[10];
    const std::string &follow = v[11], &connField = v[12], &connOp = v[13], &connValue = v[14];
    // An operator or a value without its field is no criterion, and neither is a wildcard or a
    // maximum.
    if (name.empty() && id.empty() && className.empty() && classId.empty() && field.empty() &&
        follow.empty() && connField.empty())
        return {"8 The query names no criteria."};

    // An empty field name holds for any object, and an empty operator means "=".
    auto fieldHolds = [&](const TarqObject& o, const std::string& f, const std::string& o2,
                          const std::string& val) {
        if (f.empty())
            return true;
        auto stored = store_.field(o.id, f);
        return stored && compareValue(stored->value, o2.empty() ? "=" : o2, val, wildcard);
    };
    std::optional<std::string> wantedClass;
    // An unknown class id finds nothing, with return code 0.
    if (!classId.empty()) {
        auto c = store_.findClassById(classId);
        if (!c)
            return {"0 " + objectList("TARQ query found:", {})};
        wantedClass = c->name;
    }
    std::vector<TarqObject> start;
    for (const auto& [o, stored] : store_.objectsWithField(field)) {
        // Name and class name match as patterns; the id must equal the object's id, letters
        // folded.
        if (!name.empty() && !wildcardMatch(name, o.name, wildcard))
            continue;
        if (!id.empty() && upper(id) != upper(o.id))
            continue;
        if (!className.empty() && !wildcardMatch(className, o.className, wildcard))
            continue;
        if (wantedClass && o.className != *wantedClass)
            continue;
        if (!field.empty() &&
            !(stored && compareValue(*stored, op.empty() ? "=" : op, value, wildcard)))
            continue;
        start.push_back(o);
    }
    std::vector<TarqObject> result;
    // With no field to follow, the result is the objects found. Otherwise it is the objects one
    // step away along that field, through links and id lists. The start objects are not in it
    // unless a step reaches them.
    if (follow.empty()) {
        result = start;
    } else {
        // One step along the field: its links, or the objects an id field names.
        std::set<std::string> seen;
        // seen is shared across all start objects, so an object reached twice is tested and listed
        // once. Ids that name no object are skipped.
        for (const auto& o : start) {
            std::vector<std::string> next;
            for (const auto& l : store_.links(o.id))
                if (l.field == follow)
                    next.push_back(l.otherId);
            if (auto f = store_.field(o.id, follow); f && isObjectIdType(f->type))
                for (const auto& w : words(f->value))
                    next.push_back(w);
            for (const auto& nid : next) {
                auto n = store_.findObject(nid);
                if (n && seen.insert(n->id).second && fieldHolds(*n, connField, connOp, connValue))
                    result.push_back(*n);
            }
        }
    }
    // A maximum of 0 means no limit; otherwise the first results in order are kept.
    if (maxResults > 0 && result.size() > static_cast<std::size_t>(maxResults))
        result.resize(static_cast<std::size_t>(maxResults));
    return {"0 " + objectList("TARQ query found:", result)};
}

// No logon. An unknown class gives 8 rather than an empty list.
Reply TarqRequests::children(std::string_view operands) {
    std::string className = trim(operands);
    if (!store_.findClass(className))
        return {"8 Class " + shown(className) + " is not known to TARQ."};
    return {"0 " +
            objectList("Objects of class " + className + ":", store_.objectsOfClass(className))};
}

// The five operands are user, password, object id, class name and maximum lines.
Reply TarqRequests::fields(std::string_view operands) {
    auto f = splitFields(operands, 5);
    std::string user = fromNull(f[0]);
    if (auto l = users_.logon(user, fromNull(f[1])); !l)
        return {tarqReply(12, 8, 12, l.message(user)), false, l.delay};
    auto count = readCount(f[4]);
    if (!count)
        return {tarqReply(0, 8, 20,
                          "Maximum lines " + shown(f[4]) +
                              " is not a whole number from 0 to 2147483647.")};
    long maxLines = *count;
    const std::string& id = f[2];
    // An empty id or "0" asks for the class report instead.
    if (!id.empty() && id != "0") {
        auto o = store_.findObject(id);
        if (!o)
            return {tarqReply(0, 8, 4, "Object " + shown(id) + " is not in TARQ.")};
        auto cls = store_.findClass(o->className);
        // An object whose class is unknown still gets a report, showing class id 000000.
        return {"0 " +
                objectReport(store_, o, cls.value_or(TarqClass{o->className, "000000"}), maxLines)};
    }
    std::string className = fromNull(f[3]);
    auto cls = store_.findClass(className);
    if (!cls)
        return {tarqReply(0, 8, 4, "Class " + shown(className) + " is not in TARQ.")};
    return {"0 " + objectReport(store_, std::nullopt, *cls, maxLines)};
}

// The six operands end with the quoted type and the value. The type sent is only checked for its
// quotes; the stored type decides.
Reply TarqRequests::setField(std::string_view operands) {
    auto f = splitFields(operands, 6);
    std::string user = fromNull(f[0]);
    if (auto l = users_.logon(user, fromNull(f[1])); !l)
        return {tarqReply(12, 8, 12, l.message(user)), false, l.delay};
    const std::string &id = f[3], &fieldName = f[4];
    // The rest is the quoted type (which may hold blanks), one blank and the value.
    std::string_view rest = f[5];
    std::string value;
    // "'CHARVAR' hello" has its closing quote at 8. The blank at 9 is dropped and the value is
    // "hello". Only one blank is dropped, and a closing quote at the very end leaves the value
    // empty.
    if (rest.size() >= 2 && rest.front() == '\'') {
        std::size_t close = rest.find('\'', 1);
        if (close != std::string_view::npos && close + 1 < rest.size())
            value = std::string(rest.substr(close + 1 + (rest[close + 1] == ' ' ? 1 : 0)));
        else if (close == std::string_view::npos)
            return {tarqReply(0, 8, 24, "The field type is not given in quotes.")};
    } else {
        return {tarqReply(0, 8, 24, "The field type is not given in quotes.")};
    }
    // The length is checked before any lookup.
    if (value.size() > limits_.maxFieldBytes)
        return {tarqReply(0, 8, 20,
                          "The value is longer than the " + std::to_string(limits_.maxFieldBytes) +
                              " bytes a field holds.")};
    auto o = store_.findObject(id);
    if (!o)
        return {tarqReply(0, 8, 4, "Object " + shown(id) + " is not in TARQ.")};
    auto stored = store_.field(o->id, fieldName);
    if (!stored)
        return {tarqReply(
            0, 8, 8, "Field " + shown(fieldName) + " is not defined for object " + o->name + ".")};
    if (!isEditableType(stored->type))
        return {tarqReply(
            0, 8, 16, "Field " + fieldName + " of type " + stored->type + " cannot be changed.")};
    const std::string& t = stored->type;
    // INTEGER takes 32-bit and SMALLINT 16-bit whole numbers, and FLOATING any finite number as
    // number reads it. The other editable types take any text.
    if ((t == "INTEGER" && !wholeNumberIn(value, -2147483648LL, 2147483647LL)) ||
        (t == "SMALLINT" && !wholeNumberIn(value, -32768, 32767)) ||
        (t == "FLOATING" && !number(value)))
        return {tarqReply(0, 8, 20,
                          "Value " + shown(value) + " is not valid for field " + fieldName +
                              " of type " + t + ".")};
    // The stored type is kept, whatever type the request named.
    store_.setField(o->id, {fieldName, t, value});
    return {tarqReply(0, 0, 0, "Field " + fieldName + " of object " + o->name + " set.")};
}

// No logon. The object is found first so the reply can name it; a false from the store also reads
// as not found.
Reply TarqRequests::deleteObject(std::string_view operands) {
    std::string id = trim(operands);
    auto o = store_.findObject(id);
    if (!o || !store_.deleteObject(id))
        return {"8 Object " + shown(id) + " is not in TARQ."};
    return {"0 Object " + o->name + " deleted from TARQ."};
}

// The reply codes are written out in the text as return code, TARQ return code and reason, with no
// message id.
Reply TarqRequests::unlink(std::string_view operands) {
    auto f = splitFields(operands, 6);
    std::string user = fromNull(f[0]);
    if (auto l = users_.logon(user, fromNull(f[1])); !l)
        return {"12 8 12 " + l.message(user), false, l.delay};
    auto own = store_.findObject(f[2]);
    // The other object's id and field are trimmed, but this object's are used as they came.
    auto other = store_.findObject(trim(f[4]));
    // When both objects are missing, the message names this one.
    if (!own || !other)
        return {"8 8 4 Object " + shown(own ? f[4] : f[2]) + " is not in TARQ."};
    // removeLink takes the link out in both directions; false means these two fields held no such
    // link.
    if (!store_.removeLink(own->id, f[3], other->id, trim(f[5])))
        return {"8 8 8 Objects " + own->name + " and " + other->name + " are not linked through " +
                shown(f[3]) + " and " + shown(trim(f[5])) + "."};
    return {"0 0 0 Objects " + own->name + " and " + other->name + " unlinked."};
}

} // namespace hostd
