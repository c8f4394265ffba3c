#include "gui/core/QKCardEditorRules.h"

namespace {
bool enclosedIn(const TsString& v, char q) {
    return v.length() >= 2 && v.charAt(1) == q && v.charAt(v.length()) == q;
}
} // namespace

TsString normalizeOperandValue(const TsString& value) {
    TsString v = value;
    v.strip(' ');
    if (v.includes(" ") && !enclosedIn(v, '\'') && !enclosedIn(v, '"'))
        v = "'" + v + "'";
    return v;
}

std::vector<TsString> splitChoices(const TsString& choices) {
    std::vector<TsString> entries;
    std::size_t start = 1;
    while (start <= choices.length() + 1) {
        std::size_t bar = choices.indexOf('|', start);
        std::size_t end = bar ? bar : choices.length() + 1;
        TsString piece = choices.subString(start, end - start);
        if (piece == "\"\"")
            entries.push_back(TsString());
        else if (!piece.isEmpty())
            entries.push_back(piece);
        start = end + 1;
    }
    return entries;
}

int choiceListRows(int entries) {
    return entries < 5 ? entries + 1 : 7;
}

bool operandNameValid(const TsString& firstOperandText) {
    return !TsString(firstOperandText).strip(' ').isEmpty();
}

TsString operandValueFromControl(int kind, const TsString& oldValue, const TsString& controlText,
                                 bool checked) {
    switch (kind) {
    case kKindTextRO:
        return oldValue;
    case kKindCheckbox:
        return checked ? TsString("Y") : TsString();
    default:
        return controlText;
    }
}

TsString cardTreeText(const TsString& description, const TsString& name) {
    return name.isEmpty() ? description : description + " - " + name;
}

sEditorSize editorClientSize(sEditorSize grid, int buttonRowHeight, sEditorSize desktop) {
    sEditorSize s{5 + grid.width, buttonRowHeight + 1 + grid.height};
    if (s.height > desktop.height - 60) {
        s.height = desktop.height - 60;
        s.width += 25;
    }
    if (s.width > desktop.width - 60)
        s.width = desktop.width - 60;
    return s;
}
