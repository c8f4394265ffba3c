// The host's report of one TARQ object's fields, and its parser.
//
// A show-fields reply carries the object's fields as TARQView's display command prints
// them: a preamble, a line of dashes, then per field a header "NAME (TYPE)" and indented
// value lines, each line ended by a carriage return and a blank; the report ends with a
// truncation note or the trailer message. parseFieldReport turns it into field rows
// (sFieldRow) sorted by name, each with its type code and, for the reference types, the
// objects or classes it points to (sItemCell), ready for the fields window to show:
//
//   sFieldRow* rows = nullptr;
//   TsString total, returned;
//   parseFieldReport(reply, rows, total, returned);
//   for (sFieldRow* r = rows; r; r = r->next) ...
//   freeFieldRows(rows);
//
// The parser never fails: text that does not fit the format gives fewer rows, or rows
// that show their value as read-only text. It keeps no state and runs on any thread.
//
// Items are plain records here. The fields window makes the container card of each item
// when it shows it (sItemCell::card), so this module needs no tree or window.
#pragma once

#include "tessel/core/TsString.h"

#include <cstdint>

class QKControlCard;
class TsWindow;

// Type codes of a field row, from the type keyword of its header.
enum QKFieldType : unsigned char {
    fieldAnonymousVar = 0,
    fieldBerVar = 1,
    fieldCharVar = 2,
    fieldClassId = 3,
    fieldClassIdList = 4,
    fieldFloating = 5,
    fieldIndexList = 6,
    fieldInteger = 7,
    fieldMethodSpec = 8,
    fieldObjectId = 9,
    fieldObjectIdList = 10,
    fieldObjectLink = 11,
    fieldObjectLinkList = 12,
    fieldObjectName = 13,
    fieldShortName = 14,
    fieldSmallInt = 15,
    // A reference type whose value named no complete item.
    fieldReferenceWithoutItems = 16,
    // Any other keyword, and the object's own id ("MyID").
    fieldOther = 17,
};

// The value control a fields window gives a row.
enum QKFieldControlKind : unsigned char {
    fieldControlNone = 0,
    fieldControlEntry = 1,
    fieldControlContainer = 2,
    fieldControlMultiLine = 3,
};

// One object or class that a reference field points to: what its container card shows
// and carries.
struct sReportItem {
    enum Kind : unsigned char { objectItem, linkedObjectItem, classItem };
    Kind kind = objectItem;
    TsString text; // the object name or class name: item text and description
    TsString tarqClass;
    TsString fieldId;  // linked objects only: the other object's link field
    TsString objectId; // empty for classes
    unsigned long icon = 0;
    unsigned long helpPanelId = 0;
};

struct sItemCell {
    sReportItem item;
    QKControlCard* card = nullptr; // made by the fields window; the container owns it
    sItemCell* next = nullptr;
};

struct sFieldRow {
    sFieldRow* next = nullptr;
    sFieldRow* prev = nullptr;
    TsString name;
    TsString typeKeyword;
    unsigned char typeCode = fieldOther;
    unsigned char controlKind = fieldControlNone;
    TsString value; // value lines joined by "\n", cleaned per type
    sItemCell* items = nullptr;
    TsWindow* labelControl = nullptr;
    TsWindow* valueControl = nullptr;
    std::int32_t gridRow = 0;
};

// Longest field name a row takes; longer ones are dropped with their value.
constexpr std::size_t maxFieldNameLength = 64;

// A report taken apart: the head of a new list (null when the report holds no field),
// which the caller frees with freeFieldRows, and the two numbers of a truncation note
// without surrounding white space (empty, and truncated false, when there was none).
struct sFieldReport {
    sFieldRow* rows = nullptr;
    bool truncated = false;
    TsString totalLines;
    TsString returnedLines;
};

sFieldReport parseFieldReport(const TsString& report);

// Append one cell per complete item named in the row's value; the value is not changed.
void parseObjectIds(sFieldRow* row);
void parseObjectLinks(sFieldRow* row);
void parseClassIds(sFieldRow* row);

// Removes blanks, tabs, line feeds, vertical tabs, form feeds and carriage returns from
// both ends, in place.
TsString& stripWhiteSpace(TsString& text);

// The type code that a type keyword gives before its value is looked at.
unsigned char fieldTypeOfKeyword(const TsString& keyword);
// Whether a type code shows a container of items.
bool isReferenceFieldType(unsigned char typeCode);

// Frees the rows and their item cells; item cards are the containers' to free.
void freeFieldRows(sFieldRow* rows);
