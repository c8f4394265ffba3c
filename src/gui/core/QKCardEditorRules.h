// The rules of the card editor that need no window: how operand values are cleaned up
// when the editor is confirmed, how a Spin operand's choices become list entries, and
// how large the editor may be.
//
//   normalizeOperandValue("  A B ")      // "'A B'"
//   normalizeOperandValue("x,MONITOR")   // "'x,MONITOR'"
//   splitChoices("X|\"\"|Y")             // {"X", "", "Y"}
//   choiceListRows(3)                    // 4
#pragma once

#include "model/core/QKCardTypes.h" // cardTreeText
#include "model/core/QKSourceReader.h"
#include "tessel/core/TsString.h"

#include <string_view>
#include <vector>

// Operand kinds of a card's control definition.
constexpr int kKindText = 0;
constexpr int kKindTextRO = 1;
constexpr int kKindSpin = 2;
constexpr int kKindCheckbox = 3;

// Strips blanks at both ends; a value with a blank inside that is not already enclosed
// in a pair of single or of double quotes is enclosed in single quotes (in double quotes
// when single ones would not read back), and so is any other value that KORALT source
// could not carry back as it stands (a comma outside quotes or parentheses, the
// concatenation character twice at the end). Two double quotes, the source's empty
// value, become empty.
TsString normalizeOperandValue(const TsString& value,
                               std::string_view separator = kDefaultSeparator);

// The value an operand takes when the editor is confirmed, and whether it may: the value
// from its control (operandValueFromControl), normalized, upper-cased where the source
// upper-cases it (TYPE), and refused when the source cannot carry it even in quotes (a
// line break in it, for one).
struct sOperandAcceptance {
    TsString value;
    bool accepted = true;
};
sOperandAcceptance acceptOperandValue(int kind, const TsString& operandKeyword,
                                      const TsString& oldValue, const TsString& controlText,
                                      bool checked, std::string_view separator);

// The list entries of a Spin operand: pieces between '|', empty pieces skipped, a piece
// of two double quotes standing for an empty entry.
std::vector<TsString> splitChoices(const TsString& choices);

// Rows of the drop-down list: one more than the entries below 5 entries, else 7.
int choiceListRows(int entries);

// A card's name, the first operand's text, must not be blank.
bool operandNameValid(const TsString& firstOperandText);

// The new value of an operand from its input control, before normalizing: the text for
// Text and Spin, "Y" or empty for a Checkbox, the old value for a read-only operand.
TsString operandValueFromControl(int kind, const TsString& oldValue, const TsString& controlText,
                                 bool checked);

struct sEditorSize {
    int width = 0;
    int height = 0;
    bool operator==(const sEditorSize&) const = default;
};

// The client size of the editor: room for the grid, the rule under it and the button
// row, but never more than the desktop less 60 in either direction; when the height is
// cut, the width grows by a scroll bar's room. A rule drawn thicker than one line, or a
// scroll bar wider than 25, is given its own room, or the last row would be cut off.
sEditorSize editorClientSize(sEditorSize gridMinimum, int buttonRowHeight, sEditorSize desktop,
                             int ruleHeight = 1, int scrollBarWidth = 25);
