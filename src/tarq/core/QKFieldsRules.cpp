/*
 * Derives the fields window's layout from type codes: fieldControlSpec is the one table, and
 * editability, grid rows and so what gets sent all follow from its kind and editable flags.
 */
#include "tarq/core/QKFieldsRules.h"

#include "model/core/QKIds.h"
#include "tarq/core/QKFieldReport.h"

sFieldControlSpec fieldControlSpec(unsigned char code) {
    sFieldControlSpec s;
    switch (code) {
    case fieldAnonymousVar:
        return {fieldControlEntry, true, 32767, true, helpPanelFieldAnonymousVar};
    case fieldBerVar:
        return {fieldControlEntry, true, 32768, true, helpPanelFieldBerVar};
    case fieldCharVar:
        return {fieldControlEntry, true, 32767, true, helpPanelFieldCharVar};
    case fieldFloating:
        return {fieldControlEntry, true, 16, true, helpPanelFieldFloating};
    case fieldIndexList:
        return {fieldControlMultiLine, true, -1, true, helpPanelFieldIndexList};
    case fieldInteger:
        return {fieldControlEntry, true, 16, true, helpPanelFieldInteger};
    case fieldObjectName:
        return {fieldControlEntry, false, 256, false, helpPanelFieldObjectName};
    case fieldShortName:
        return {fieldControlEntry, false, 64, false, helpPanelFieldShortName};
    case fieldSmallInt:
        return {fieldControlEntry, true, 16, true, helpPanelFieldSmallInt};
    case fieldReferenceWithoutItems:
        return {fieldControlEntry, false, -1, false, helpPanelFieldOther};
    default:
        // Reference types with items get a read-only container; every other code, fieldOther
        // included, gets read-only multi-line text.
        if (isReferenceFieldType(code))
            return {fieldControlContainer, false, -1, true, 0};
        return {fieldControlMultiLine, false, -1, false, helpPanelFieldOther};
    }
    return s;
}

bool isEditableFieldType(unsigned char code) {
    return code <= fieldSmallInt && fieldControlSpec(code).editable;
}

std::vector<int> fieldGridRows(const std::vector<bool>& twoRows, int* spacerRow) {
    std::vector<int> rows;
    int a = 2;
    for (std::size_t i = 0; i < twoRows.size(); ++i) {
        // A field's row is taken before a grows, so a two-row field pushes only the fields after
        // it: flags {true, false, true} give rows 2, 5, 7 and a spacer at 4 + 6 - 1 = 9.
        rows.push_back(a + 2 * static_cast<int>(i));
        if (twoRows[i])
            ++a;
    }
    if (spacerRow)
        *spacerRow = a + 2 * static_cast<int>(twoRows.size()) - 1;
    return rows;
}

sSize fieldsWindowSize(sSize buttons, sSize grid, sSize desktop) {
    sSize s{5, buttons.height + 101};
    s.width += grid.width;
    s.height += grid.height;
    // Example: buttons 30 high, grid 400 by 900 and desktop 1024 by 768 give 405 by 1031, cut to
    // 608 high and widened to 430.
    if (s.height > desktop.height - 160) {
        s.height = desktop.height - 160;
        s.width += 25; // room for the vertical scroll bar
    }
    if (s.width > desktop.width - 60)
        s.width = desktop.width - 60;
    return s;
}

TsString fromEditText(const TsString& text) {
    TsString t = text;
    // CR LF goes first so each pair becomes one blank; if LF went first, the CR would stay in
    // front of the blank.
    t.change("\r\n", " ");
    t.change("\n", " ");
    return t;
}
