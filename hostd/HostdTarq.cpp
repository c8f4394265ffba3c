#include "hostd/HostdTarq.h"

#include "hostd/HostdAuth.h"
#include "hostd/HostdOperands.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <set>

namespace hostd {

namespace {

std::string upper(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return out;
}

std::string trim(std::string_view s) {
    std::size_t b = s.find_first_not_of(" \t\r\n\f\v");
    if (b == std::string_view::npos)
        return {};
    std::size_t e = s.find_last_not_of(" \t\r\n\f\v");
    return std::string(s.substr(b, e - b + 1));
}

// A character value as the operator means it: without the quotes the report shows.
std::string unquoted(std::string_view s) {
    std::string t = trim(s);
    if (t.size() >= 2 && t.front() == '\'' && t.back() == '\'')
        return t.substr(1, t.size() - 2);
    return t;
}

std::optional<double> number(std::string_view s) {
    std::string t = trim(s);
    if (t.empty())
        return std::nullopt;
    char* end = nullptr;
    double v = std::strtod(t.c_str(), &end);
    if (end != t.c_str() + t.size())
        return std::nullopt;
    return v;
}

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

bool isLinkType(const std::string& t) {
    return t == "OBJECTLINK" || t == "OBJECTLINKLIST";
}
bool isObjectIdType(const std::string& t) {
    return t == "OBJECTID" || t == "OBJECTIDLIST" || t == "METHODSPEC";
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
    static const std::set<std::string> editable = {"ANONYMOUSVAR", "BERVAR",  "CHARVAR", "FLOATING",
                                                   "INDEXLIST",    "INTEGER", "SMALLINT"};
    return editable.count(t) > 0;
}

std::string tarqReply(int rc, int tarqRc, int reason, const std::string& text) {
    return std::to_string(rc) + " MRQV68001I " + std::to_string(tarqRc) + " " +
           std::to_string(reason) + " " + text;
}

std::string rejected(const std::string& user) {
    return "Logon rejected: user " + (user.empty() ? std::string("(none)") : user) +
           " or its password is not valid.";
}

// The value lines of a reference to one object, as the report shows them.
void objectItem(std::vector<std::string>& out, Store& store, const TarqObject& o) {
    auto cls = store.findClass(o.className);
    out.push_back("(OBJECTID) " + o.id);
    out.push_back("'" + o.name + "'");
    out.push_back("(CLASSID) " + (cls ? cls->classId : std::string("000000")) + " '" + o.className +
                  "'");
}

struct ReportField {
    std::string name;
    std::string type;
    std::vector<std::string> values;
};

} // namespace

bool wildcardMatch(std::string_view pattern, std::string_view text, char wildcard) {
    // Iterative matching with one back-track point: linear enough for the short names it
    // sees, and without recursion that a hostile pattern could deepen.
    std::size_t p = 0, t = 0, star = std::string_view::npos, mark = 0;
    auto same = [](char a, char b) {
        return std::toupper(static_cast<unsigned char>(a)) ==
               std::toupper(static_cast<unsigned char>(b));
    };
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == wildcard) {
            star = p++;
            mark = t;
        } else if (p < pattern.size() && same(pattern[p], text[t])) {
            ++p;
            ++t;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            t = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == wildcard)
        ++p;
    return p == pattern.size();
}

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

std::vector<std::string> quotedValues(std::string_view text) {
    std::vector<std::string> out;
    for (;;) {
        std::size_t open = text.find('"');
        if (open == std::string_view::npos)
            return out;
        std::size_t close = text.find('"', open + 1);
        if (close == std::string_view::npos)
            return out;
        out.emplace_back(text.substr(open + 1, close - open - 1));
        text.remove_prefix(close + 1);
    }
}

std::string objectList(const std::string& header, const std::vector<TarqObject>& objects) {
    std::string out = "'" + header + "' " + std::to_string(objects.size());
    for (const auto& o : objects) {
        out += " " + o.id + " '" + o.display + "' '" + o.name + "' '" + o.className + "' '" +
               o.type + "' '" + o.aggChildType + "' '" + o.keyword + "'";
    }
    return out;
}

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
        std::map<std::string, std::vector<TarqLink>> linksByField;
        for (auto& l : store.links(object->id))
            linksByField[l.field].push_back(l);
        for (const auto& f : store.fields(object->id)) {
            ReportField rf{f.name, f.type, {}};
            if (isLinkType(f.type)) {
                continue; // shown from the links below, declared or not
            } else if (isObjectIdType(f.type)) {
                for (const auto& id : words(f.value))
                    if (auto o = store.findObject(id))
                        objectItem(rf.values, store, *o);
            } else if (isClassIdType(f.type)) {
                for (const auto& id : words(f.value))
                    if (auto c = store.findClassById(id))
                        rf.values.push_back(c->classId + " '" + c->name + "'");
            } else if (isQuotedType(f.type)) {
                std::string v = f.value;
                rf.values.push_back(
                    v.size() >= 2 && v.front() == '\'' && v.back() == '\'' ? v : "'" + v + "'");
            } else {
                for (const auto& line : lines(f.value))
                    if (!trim(line).empty())
                        rf.values.push_back(trim(line));
            }
            fields.push_back(std::move(rf));
        }
        for (const auto& [name, links] : linksByField) {
            auto declared = store.field(object->id, name);
            ReportField rf{name, declared ? declared->type : "OBJECTLINKLIST", {}};
            for (const auto& l : links) {
                if (auto o = store.findObject(l.otherId)) {
                    objectItem(rf.values, store, *o);
                    rf.values.push_back("(FIELDID) '" + l.otherField + "'");
                }
            }
            fields.push_back(std::move(rf));
        }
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
    for (const auto& f : fields) {
        body.push_back(f.name + " (" + f.type + ")");
        for (const auto& v : f.values)
            body.push_back("   " + v);
        body.push_back("");
    }
    std::string out = "MRQV68001I 0 0 " + title + "\r ";
    for (int i = 0; i < 20; ++i)
        out += i ? "   -" : "-";
    out += "\r ";
    std::size_t shown = maxLines > 0 ? std::min<std::size_t>(body.size(), maxLines) : body.size();
    for (std::size_t i = 0; i < shown; ++i)
        out += body[i] + "\r ";
    if (shown < body.size())
        out += "****Report Truncated**** Returned Lines: " + std::to_string(shown) +
               " Total Lines: " + std::to_string(body.size()) + "\r ";
    out += "MRQV68003I TARQView display ended.";
    return out;
}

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

Reply TarqRequests::locate(std::string_view operands) {
    auto f = splitFields(operands, 2);
    const std::string& field = f[0];
    std::string value = trim(f[1]);
    if (field.empty() || value.empty())
        return {"8 Locate needs a field name and a value."};
    std::vector<TarqObject> found;
    for (const auto& [o, stored] : store_.objectsWithField(field)) {
        // An object that does not carry the field is found by its name, which is what the
        // default field holds.
        if (stored ? compareValue(*stored, "=", value)
                   : field == "DisplayResourceName" && compareValue(o.name, "=", value))
            found.push_back(o);
    }
    return {"0 " + objectList("TARQ objects found:", found)};
}

Reply TarqRequests::query(std::string_view operands) {
    auto v = quotedValues(operands);
    v.resize(15);
    if (!users_.check(v[0], v[1]))
        return {"12 " + rejected(v[0])};
    long maxResults = 0;
    if (auto n = number(v[2]))
        maxResults = static_cast<long>(*n);
    char wildcard = v[3].empty() ? '*' : v[3][0];
    const std::string &name = v[4], &id = v[5], &className = v[6], &classId = v[7];
    const std::string &field = v[8], &op = v[9], &value = v[10];
    const std::string &follow = v[11], &connField = v[12], &connOp = v[13], &connValue = v[14];
    if (name.empty() && id.empty() && className.empty() && classId.empty() && field.empty() &&
        follow.empty() && connField.empty())
        return {"8 The query names no criteria."};

    auto fieldHolds = [&](const TarqObject& o, const std::string& f, const std::string& o2,
                          const std::string& val) {
        if (f.empty())
            return true;
        auto stored = store_.field(o.id, f);
        return stored && compareValue(stored->value, o2.empty() ? "=" : o2, val, wildcard);
    };
    std::optional<std::string> wantedClass;
    if (!classId.empty()) {
        auto c = store_.findClassById(classId);
        if (!c)
            return {"0 " + objectList("TARQ query found:", {})};
        wantedClass = c->name;
    }
    std::vector<TarqObject> start;
    for (const auto& [o, stored] : store_.objectsWithField(field)) {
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
    if (follow.empty()) {
        result = start;
    } else {
        // One step along the field: its links, or the objects an id field names.
        std::set<std::string> seen;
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
    if (maxResults > 0 && result.size() > static_cast<std::size_t>(maxResults))
        result.resize(static_cast<std::size_t>(maxResults));
    return {"0 " + objectList("TARQ query found:", result)};
}

Reply TarqRequests::children(std::string_view operands) {
    std::string className = trim(operands);
    if (!store_.findClass(className))
        return {"8 Class " + className + " is not known to TARQ."};
    return {"0 " +
            objectList("Objects of class " + className + ":", store_.objectsOfClass(className))};
}

Reply TarqRequests::fields(std::string_view operands) {
    auto f = splitFields(operands, 5);
    std::string user = fromNull(f[0]);
    if (!users_.check(user, fromNull(f[1])))
        return {tarqReply(12, 8, 12, rejected(user))};
    long maxLines = 0;
    if (auto n = number(f[4]))
        maxLines = static_cast<long>(*n);
    const std::string& id = f[2];
    if (!id.empty() && id != "0") {
        auto o = store_.findObject(id);
        if (!o)
            return {tarqReply(0, 8, 4, "Object " + id + " is not in TARQ.")};
        auto cls = store_.findClass(o->className);
        return {"0 " +
                objectReport(store_, o, cls.value_or(TarqClass{o->className, "000000"}), maxLines)};
    }
    std::string className = fromNull(f[3]);
    auto cls = store_.findClass(className);
    if (!cls)
        return {tarqReply(0, 8, 4, "Class " + className + " is not in TARQ.")};
    return {"0 " + objectReport(store_, std::nullopt, *cls, maxLines)};
}

Reply TarqRequests::setField(std::string_view operands) {
    auto f = splitFields(operands, 6);
    std::string user = fromNull(f[0]);
    if (!users_.check(user, fromNull(f[1])))
        return {tarqReply(12, 8, 12, rejected(user))};
    const std::string &id = f[3], &fieldName = f[4];
    // The rest is the quoted type (which may hold blanks), one blank and the value.
    std::string_view rest = f[5];
    std::string value;
    if (rest.size() >= 2 && rest.front() == '\'') {
        std::size_t close = rest.find('\'', 1);
        if (close != std::string_view::npos && close + 1 < rest.size())
            value = std::string(rest.substr(close + 1 + (rest[close + 1] == ' ' ? 1 : 0)));
        else if (close == std::string_view::npos)
            return {tarqReply(0, 8, 24, "The field type is not given in quotes.")};
    } else {
        return {tarqReply(0, 8, 24, "The field type is not given in quotes.")};
    }
    auto o = store_.findObject(id);
    if (!o)
        return {tarqReply(0, 8, 4, "Object " + id + " is not in TARQ.")};
    auto stored = store_.field(o->id, fieldName);
    if (!stored)
        return {tarqReply(0, 8, 8,
                          "Field " + fieldName + " is not defined for object " + o->name + ".")};
    if (!isEditableType(stored->type))
        return {tarqReply(
            0, 8, 16, "Field " + fieldName + " of type " + stored->type + " cannot be changed.")};
    const std::string& t = stored->type;
    auto n = number(value);
    bool integral = n && *n == static_cast<double>(static_cast<long long>(*n)) &&
                    trim(value).find_first_of(".eE") == std::string::npos;
    if ((t == "INTEGER" && !(integral && *n >= -2147483648.0 && *n <= 2147483647.0)) ||
        (t == "SMALLINT" && !(integral && *n >= -32768 && *n <= 32767)) || (t == "FLOATING" && !n))
        return {tarqReply(0, 8, 20,
                          "Value " + value + " is not valid for field " + fieldName + " of type " +
                              t + ".")};
    store_.setField(o->id, {fieldName, t, value});
    return {tarqReply(0, 0, 0, "Field " + fieldName + " of object " + o->name + " set.")};
}

Reply TarqRequests::deleteObject(std::string_view operands) {
    std::string id = trim(operands);
    auto o = store_.findObject(id);
    if (!o || !store_.deleteObject(id))
        return {"8 Object " + id + " is not in TARQ."};
    return {"0 Object " + o->name + " deleted from TARQ."};
}

Reply TarqRequests::unlink(std::string_view operands) {
    auto f = splitFields(operands, 6);
    std::string user = fromNull(f[0]);
    if (!users_.check(user, fromNull(f[1])))
        return {"12 8 12 " + rejected(user)};
    auto own = store_.findObject(f[2]);
    auto other = store_.findObject(trim(f[4]));
    if (!own || !other)
        return {"8 8 4 Object " + (own ? f[4] : f[2]) + " is not in TARQ."};
    if (!store_.removeLink(own->id, f[3], other->id, trim(f[5])))
        return {"8 8 8 Objects " + own->name + " and " + other->name + " are not linked through " +
                f[3] + " and " + trim(f[5]) + "."};
    return {"0 0 0 Objects " + own->name + " and " + other->name + " unlinked."};
}

} // namespace hostd
