// The rules of the fields window that need no window: which control shows a field of a
// given type, which fields count as changed, where each field stands in the grid, how
// large the window opens, and how a multi-line value is sent.
//
//   sFieldControlSpec spec = fieldControlSpec(row->typeCode);
//   std::vector<int> rows = fieldGridRows(twoRowFlags, &spacer);
//   TsSize outer = fieldsWindowSize(buttons, grid, desktop);
#pragma once

#include "tessel/core/TsString.h"

#include <vector>

struct sFieldControlSpec {
    unsigned char kind = 0; // QKFieldControlKind: 1 entry field, 2 container, 3 multi-line
    bool editable = false;
    long limit = -1;          // text limit; -1 leaves the control's own
    bool white = true;        // white, else pale gray
    unsigned long helpId = 0; // 0: none
    bool twoRows() const { return kind != 1; }
};

sFieldControlSpec fieldControlSpec(unsigned char typeCode);
// Types whose control the operator edits, so whose change is sent.
bool isEditableFieldType(unsigned char typeCode);

// The first grid row of each field, in list order, given whether each field's control
// spans two rows: field i starts at a + 2i, a starting at 2 and growing by 1 after each
// two-row field. spacerRow receives the row after the last field (a + 2n - 1).
std::vector<int> fieldGridRows(const std::vector<bool>& twoRows, int* spacerRow = nullptr);

struct sSize {
    int width = 0;
    int height = 0;
    bool operator==(const sSize&) const = default;
};
// The outer size the fields window opens with, from the minimum sizes of its button row
// and its grid and the desktop's size.
sSize fieldsWindowSize(sSize buttons, sSize grid, sSize desktop);

// A multi-line edit's text as the set-field request sends it: every line end (CR LF, or
// the class library's own LF) becomes one blank.
TsString fromEditText(const TsString& text);
