/*
 * Editor rules without windows: an operand value is taken from its control, stripped, quoted until
 * operandValueCarried accepts it and upper-cased where the source does; Spin choices become list
 * entries; the client size is clamped to the desktop. TsString positions are 1-based here, as
 * charAt(1) for the first character shows.
 */
#include "gui/core/QKCardEditorRules.h"

#include "model/core/QKSourceRules.h"

#include <algorithm>

namespace {
bool enclosedIn(const TsString& v, char q) {
    // A lone quote is not enclosed, since two characters are required.
    return v.length() >= 2 && v.charAt(1) == q && v.charAt(v.length()) == q;
}
} // namespace

TsString normalizeOperandValue(const TsString& value, std::string_view separator) {
    TsString v = value;
    v.strip(' ');
    if (v == "\"\"")
        return TsString();
    const std::string_view sep = separator.empty() ? kDefaultSeparator : separator;
    // Single quotes win unless only the doubled form is carried; if neither is carried, the
    // single-quoted value is returned for acceptOperandValue to refuse.
    if (v.includes(" ") && !enclosedIn(v, '\'') && !enclosedIn(v, '"')) {
        const TsString single = "'" + v + "'";
        const TsString doubled = "\"" + v + "\"";
        return operandValueCarried(single.view(), sep) || !operandValueCarried(doubled.view(), sep)
                   ? single
                   : doubled;
    }
    // A comma, or the concatenation character twice at the end, would cut the value or
    // take the next operand with it; quoted, the source carries it.
    if (!operandValueCarried(v.view(), sep)) {
        // An empty result means quoting cannot help, and the stripped value then goes back
        // unchanged.
        std::string carried = carriedOperandValue(v.view(), sep);
        if (!carried.empty())
            return TsString(std::move(carried));
    }
    return v;
}

sOperandAcceptance acceptOperandValue(int kind, const TsString& operandKeyword,
                                      const TsString& oldValue, const TsString& controlText,
                                      bool checked, std::string_view separator) {
    sOperandAcceptance a;
    a.value = normalizeOperandValue(operandValueFromControl(kind, oldValue, controlText, checked),
                                    separator);
    // This runs after normalizing, so letters inside added quotes change too; only ASCII a to z
    // are touched.
    if (kind != kKindCheckbox && sourceUpperCasesValue(operandKeyword.view()))
        for (char& c : a.value.str())
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
    a.accepted = operandValueCarried(a.value.view(), separator);
    return a;
}

std::vector<TsString> splitChoices(const TsString& choices) {
    std::vector<TsString> entries;
    std::size_t start = 1;
    // For X|""|Y (length 6), the bar at 2 gives X and the bar at 5 gives the empty entry. Then
    // indexOf gives 0, end becomes 7 and Y is taken.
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
    // 4 entries give 5 rows; 5 or more give 7.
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

sEditorSize editorClientSize(sEditorSize grid, int buttonRowHeight, sEditorSize desktop,
                             int ruleHeight, int scrollBarWidth) {
    // With a 400x700 grid, a button row of 30, a 1024x768 desktop and the defaults, height 731 is
    // cut to 708, so width 405 grows to 430.
    sEditorSize s{5 + grid.width, buttonRowHeight + std::max(1, ruleHeight) + grid.height};
    if (s.height > desktop.height - 60) {
        s.height = desktop.height - 60;
        s.width += std::max(25, scrollBarWidth);
    }
    if (s.width > desktop.width - 60)
        s.width = desktop.width - 60;
    return s;
}
