/*
 * Turns a host field report into a doubly linked list of sFieldRow, sorted by name.
 * parseFieldReport cuts the body out between the separator line and the trailer, notes a
 * truncation count, then reads each field header and its value lines. storeField types the field
 * by its keyword and, for reference types, has parseObjectIds, parseObjectLinks or parseClassIds
 * build the row's item list. Rows and item cells are allocated with new; the caller frees the list
 * through freeFieldRows.
 */
#include "tarq/core/QKFieldReport.h"

#include "model/core/QKCardTypes.h"
#include "model/core/QKIds.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view separatorLine =
    "-   -   -   -   -   -   -   -   -   -   -   -   -   -   -   -   -   -   -   -\r ";
constexpr std::string_view truncatedMarker = "****Report Truncated****";
constexpr std::string_view trailerMessage = "MRQV68003I";
constexpr std::string_view lineEnd = "\r ";

// A moving position in a text. take() gives the text up to the next occurrence of a
// marker and moves past it; without one it gives the rest and moves to the end, so every
// later take gives nothing.
class Cursor {
public:
    explicit Cursor(std::string_view text) : text_(text) {}
    std::string_view take(std::string_view marker) {
        std::size_t at = text_.find(marker, pos_);
        std::string_view out;
        if (at == std::string_view::npos) {
            out = text_.substr(pos_);
            pos_ = text_.size();
        } else {
            out = text_.substr(pos_, at - pos_);
            pos_ = at + marker.size();
        }
        return out;
    }
    void skip(std::string_view marker) { take(marker); }
    std::string_view rest() const { return text_.substr(pos_); }
    bool atEnd() const { return pos_ >= text_.size(); }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

TsString text(std::string_view v) {
    return TsString(v);
}

struct Keyword {
    std::string_view word;
    unsigned char code;
};
constexpr Keyword keywords[] = {
    {"ANONYMOUSVAR", fieldAnonymousVar},
    {"BERVAR", fieldBerVar},
    {"CHARVAR", fieldCharVar},
    {"CLASSID", fieldClassId},
    {"CLASSIDLIST", fieldClassIdList},
    {"FLOATING", fieldFloating},
    {"INDEXLIST", fieldIndexList},
    {"INTEGER", fieldInteger},
    {"METHODSPEC", fieldMethodSpec},
    {"OBJECTID", fieldObjectId},
    {"OBJECTIDLIST", fieldObjectIdList},
    {"OBJECTLINK", fieldObjectLink},
    {"OBJECTLINKLIST", fieldObjectLinkList},
    {"OBJECTNAME", fieldObjectName},
    {"SHORTNAME", fieldShortName},
    {"SMALLINT", fieldSmallInt},
};

// Walks to the null next pointer, so new items go behind those the row already has.
sItemCell** itemTail(sFieldRow* row) {
    sItemCell** tail = &row->items;
    while (*tail)
        tail = &(*tail)->next;
    return tail;
}

// Appends at tail; returns the new tail.
sItemCell** appendItem(sItemCell** tail, sReportItem item) {
    // Cells belong to the row and are deleted by freeFieldRows.
    auto* cell = new sItemCell;
    cell->item = std::move(item);
    *tail = cell;
    return &cell->next;
}

std::string_view stripLeading(std::string_view v, char c) {
    // A view made of c alone gives an empty view.
    std::size_t i = v.find_first_not_of(c);
    return i == std::string_view::npos ? std::string_view() : v.substr(i);
}

std::string_view stripTrailing(std::string_view v, char c) {
    std::size_t i = v.find_last_not_of(c);
    return i == std::string_view::npos ? std::string_view() : v.substr(0, i + 1);
}

// The object name of an id item: its lines, each a quoted piece, joined without quotes.
TsString objectNameOf(std::string_view nameLines) {
    TsString name;
    Cursor lines(nameLines);
    while (!lines.atEnd()) {
        TsString line = text(lines.take("\n"));
        line.strip(' ').stripTrailing('\n');
        // Lines of one character or less are skipped; the others are cut to their inner text,
        // without the quotes.
        if (line.length() > 1)
            name += line.subString(2, line.length() - 2);
    }
    return name;
}

// Reads one "(OBJECTID) id / 'name' / (CLASSID) cid 'class'" item from the cursor. The
// parts are empty where the value lacks them.
struct ObjectRef {
    TsString id;
    TsString nameLines;
    TsString className;
    bool complete() const { return !id.isEmpty() && !nameLines.isEmpty() && !className.isEmpty(); }
    sReportItem item(sReportItem::Kind kind, const TsString& fieldId) const {
        sReportItem i;
        i.kind = kind;
        i.text = objectNameOf(nameLines.view());
        i.tarqClass = className;
        i.fieldId = fieldId;
        i.objectId = id;
        i.icon = iconResource;
        i.helpPanelId = helpPanelTarqObject;
        return i;
    }
};
// Takes the next item off the front of rest, leaving rest at the item after it. An item
// ends where the next "(OBJECTID)" begins: one that lacks a part takes nothing from its
// neighbour, which is then read whole. afterClass receives what the item holds behind
// its class (a link's field id).
ObjectRef takeObjectRef(std::string_view& rest, std::string_view* afterClass = nullptr) {
    constexpr std::string_view itemStart = "(OBJECTID)";
    // Trace: rest "(OBJECTID) X1\n'NAME'\n(CLASSID) C1 'CLS' (OBJECTID) X2 ..." gives id "X1",
    // nameLines "'NAME'\n", className "CLS", and leaves rest at "(OBJECTID) X2 ...". Text before
    // the first marker is dropped.
    Cursor c(rest);
    c.skip(itemStart);
    std::string_view item = c.rest();
    const std::size_t next = item.find(itemStart);
    // Without a further marker rest becomes empty, which ends the callers' loops.
    rest = next == std::string_view::npos ? std::string_view() : item.substr(next);
    Cursor i(item.substr(0, next));
    ObjectRef r;
    r.id = text(i.take("\n"));
    r.nameLines = text(i.take("(CLASSID)"));
    i.skip("'");
    r.className = text(i.take("'"));
    r.id.strip(' ').stripTrailing('\n');
    if (afterClass)
        *afterClass = i.rest();
    return r;
}

sFieldRow* storeField(std::string_view name, std::string_view typeKeyword, TsString value) {
    // An empty or overlong name drops the whole field.
    if (name.empty() || name.size() > maxFieldNameLength)
        return nullptr;
    auto* row = new sFieldRow;
    row->name = text(name);
    row->typeKeyword = text(typeKeyword);
    row->value = std::move(value);
    unsigned char code = fieldTypeOfKeyword(row->typeKeyword);
    switch (code) {
    case fieldCharVar:
    case fieldShortName:
    case fieldObjectName:
        // A quoted value that the host split over lines comes back as one piece.
        row->value.strip('\'');
        // Example: "'ABC'\n'DEF'" loses its outer quotes to "ABC'\n'DEF" and its line join to
        // "ABCDEF".
        row->value.change("'\n'", "");
        row->typeCode = code;
        break;
    case fieldObjectId:
    case fieldClassId:
        // MyID keeps its text and gets no items.
        if (row->name == "MyID") {
            row->typeCode = fieldOther;
            break;
        }
        [[fallthrough]];
    case fieldClassIdList:
    case fieldMethodSpec:
    case fieldObjectIdList:
    case fieldObjectLink:
    case fieldObjectLinkList:
        if (code == fieldClassId || code == fieldClassIdList)
            parseClassIds(row);
        else if (code == fieldObjectLink || code == fieldObjectLinkList)
            parseObjectLinks(row);
        else
            parseObjectIds(row);
        // A reference value that yields no complete item gets its own type code.
        row->typeCode = row->items ? code : static_cast<unsigned char>(fieldReferenceWithoutItems);
        break;
    default:
        row->typeCode = code;
        break;
    }
    return row;
}

} // namespace

TsString& stripWhiteSpace(TsString& t) {
    return t.strip();
}

unsigned char fieldTypeOfKeyword(const TsString& keyword) {
    // Exact, case-sensitive match; unknown keywords are fieldOther.
    for (const auto& k : keywords)
        if (keyword.view() == k.word)
            return k.code;
    return fieldOther;
}

bool isReferenceFieldType(unsigned char code) {
    // Every code from fieldMethodSpec through fieldObjectLinkList counts, so the order of those
    // codes matters.
    return code == fieldClassId || code == fieldClassIdList ||
           (code >= fieldMethodSpec && code <= fieldObjectLinkList);
}

sFieldReport parseFieldReport(const TsString& report) {
    sFieldReport parsed;
    const std::string_view all = report.view();

    Cursor cut(all);
    cut.skip(separatorLine);
    // Everything up to the truncation marker; without a marker the cursor reaches the end and note
    // comes back empty.
    std::string_view body = cut.take(truncatedMarker);
    std::string_view note = cut.take(trailerMessage);
    if (note.empty()) {
        // No truncation note: the body runs from the separator to the trailer instead.
        Cursor again(all);
        again.skip(separatorLine);
        body = again.take(trailerMessage);
    } else {
        Cursor n(note);
        // The note reads as "Returned Lines: n Total Lines: m" ended by a carriage return; both
        // counts are kept as stripped text.
        n.skip("Returned Lines: ");
        TsString returned = text(n.take(" Total Lines: "));
        TsString total = text(n.take("\r"));
        parsed.truncated = true;
        parsed.returnedLines = stripWhiteSpace(returned);
        parsed.totalLines = stripWhiteSpace(total);
    }

    std::vector<sFieldRow*> found;
    enum { header, value, done } state = header;
    std::string_view name;
    TsString typeText;
    std::string fieldValue;
    while (state != done) {
        if (state == header) {
            Cursor h(body);
            // A header is "name (TYPE)" followed by carriage return and space; the type is
            // stripped of blanks and a trailing ')'.
            name = h.take(" (");
            typeText = text(h.take(")\r "));
            body = h.rest();
            stripWhiteSpace(typeText).stripTrailing(')');
            fieldValue.clear();
            state = value;
            continue;
        }
        Cursor v(body);
        std::string_view raw = v.take(lineEnd);
        body = v.rest();
        // Reading ends once the last line has been taken, but that line is still read below.
        if (body.empty())
            state = done;
        TsString line;
        if (!raw.empty()) {
            std::size_t at = raw.find("   ");
            // The value starts after the first three consecutive spaces; a line without them
            // contributes nothing.
            line = at == std::string_view::npos ? TsString() : text(raw.substr(at + 3));
            stripWhiteSpace(line);
            if (fieldValue.empty()) {
                fieldValue = line.str();
            } else if (!line.isEmpty()) {
                // Continuation lines join with '\n'; empty lines add nothing.
                fieldValue += '\n';
                fieldValue += line.str();
            }
        }
        if (line.isEmpty() || state == done) {
            // A blank line ends the field only when the next line does not begin with a space;
            // otherwise the value goes on, so a value may hold blank lines.
            bool complete = body.empty() || body.front() != ' ';
            if (complete) {
                if (!body.empty())
                    state = header;
                // A field whose name storeField refuses is dropped; the loop still goes on to the
                // next header.
                if (sFieldRow* row = storeField(name, typeText.view(), TsString(fieldValue)))
                    found.push_back(row);
            }
        }
    }

    // Name order, byte-wise; equal names keep their report order.
    std::stable_sort(found.begin(), found.end(), [](const sFieldRow* a, const sFieldRow* b) {
        return a->name.view() < b->name.view();
    });
    sFieldRow* prev = nullptr;
    for (sFieldRow* r : found) {
        // Links the sorted rows both ways; the first row heads the list, null when no field was
        // stored.
        r->prev = prev;
        if (prev)
            prev->next = r;
        prev = r;
    }
    parsed.rows = found.empty() ? nullptr : found.front();
    return parsed;
}

void parseObjectIds(sFieldRow* row) {
    sItemCell** tail = itemTail(row);
    std::string_view rest = row->value.view();
    while (!rest.empty()) {
        ObjectRef r = takeObjectRef(rest);
        if (r.complete())
            tail = appendItem(tail, r.item(sReportItem::objectItem, TsString()));
        // Spaces and newlines around what is left are trimmed before the next item is read.
        rest = stripTrailing(stripTrailing(stripLeading(stripLeading(rest, ' '), '\n'), ' '), '\n');
    }
}

void parseObjectLinks(sFieldRow* row) {
    sItemCell** tail = itemTail(row);
    std::string_view rest = row->value.view();
    while (!rest.empty()) {
        // The field id belongs to this link only: a link without one must not take its
        // neighbour's and swallow that link.
        std::string_view afterClass;
        ObjectRef r = takeObjectRef(rest, &afterClass);
        Cursor f(afterClass);
        f.skip("(FIELDID)");
        f.skip("'");
        TsString fieldId = text(f.take("'"));
        if (r.complete() && !fieldId.isEmpty())
            tail = appendItem(tail, r.item(sReportItem::linkedObjectItem, fieldId));
        // Only trailing spaces are trimmed here; takeObjectRef has already left rest at the next
        // marker.
        rest = stripTrailing(rest, ' ');
    }
}

void parseClassIds(sFieldRow* row) {
    sItemCell** tail = itemTail(row);
    std::string_view rest = row->value.view();
    while (!rest.empty()) {
        Cursor c(rest);
        // Trace: "C1 'CLS' C2 'OTH'" gives classId "C1 ", name "CLS" and leaves " C2 'OTH'",
        // trimmed to "C2 'OTH'" for the next turn.
        std::string_view classId = c.take("'");
        std::string_view className = c.take("'");
        rest = c.rest();
        // A pair lacking either part adds no item.
        if (!classId.empty() && !className.empty()) {
            sReportItem item;
            item.kind = sReportItem::classItem;
            item.text = text(className);
            item.tarqClass = item.text;
            item.icon = iconTarqClass;
            item.helpPanelId = helpPanelResourceTypesTree;
            tail = appendItem(tail, std::move(item));
        }
        rest = stripTrailing(stripTrailing(stripLeading(rest, ' '), ' '), '\n');
    }
}

void freeFieldRows(sFieldRow* rows) {
    while (rows) {
        sFieldRow* next = rows->next;
        // Each row's item cells go before the row itself; pass the list head, as rows are only
        // followed through next.
        for (sItemCell* c = rows->items; c;) {
            sItemCell* n = c->next;
            delete c;
            c = n;
        }
        delete rows;
        rows = next;
    }
}
