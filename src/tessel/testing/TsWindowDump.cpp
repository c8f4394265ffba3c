/*
 * Renders a window and everything inside it as text, one line per window, in a depth-first walk.
 * tsDumpWindowTree starts dump at depth zero. dump writes each window's line, taking the type name
 * from kindOf and passing every text value through quoted, then descends into the children.
 */
#include "tessel/testing/TsWindowDump.h"

#include "tessel/qt/TsCanvas.h"
#include "tessel/qt/TsCnrCtl.h"
#include "tessel/qt/TsControls.h"
#include "tessel/qt/TsFrameWindow.h"

#include <typeinfo>

namespace {

// Quotes and backslashes get a backslash before them, and a newline becomes the two characters \n,
// so each value stays on its window's line; a"b becomes "a\"b".
TsString quoted(const TsString& s) {
    TsString out("\"");
    for (char c : s.str()) {
        if (c == '"' || c == '\\')
            out += '\\';
        if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out + "\"";
}

// The first cast that matches wins, so a window matching several of these classes gets the
// earliest name listed. A window matching none is named TsWindow.
const char* kindOf(TsWindow* w) {
    if (dynamic_cast<TsCnrCtl*>(w))
        return "TsCnrCtl";
    if (dynamic_cast<TsFrameWindow*>(w))
        return "TsFrameWindow";
    if (dynamic_cast<TsMultiCellCanvas*>(w))
        return "TsMultiCellCanvas";
    if (dynamic_cast<TsSplitCanvas*>(w))
        return "TsSplitCanvas";
    if (dynamic_cast<TsSetCanvas*>(w))
        return "TsSetCanvas";
    if (dynamic_cast<TsComboBox*>(w))
        return "TsComboBox";
    if (dynamic_cast<TsStaticText*>(w))
        return "TsStaticText";
    if (dynamic_cast<TsGroupBox*>(w))
        return "TsGroupBox";
    if (dynamic_cast<TsEntryField*>(w))
        return "TsEntryField";
    if (dynamic_cast<TsPushButton*>(w))
        return "TsPushButton";
    if (dynamic_cast<TsCheckBox*>(w))
        return "TsCheckBox";
    if (dynamic_cast<TsRadioButton*>(w))
        return "TsRadioButton";
    if (dynamic_cast<TsMultiLineEdit*>(w))
        return "TsMultiLineEdit";
    return "TsWindow";
}

void dump(TsWindow* w, int depth, TsString& out) {
    // Two blanks per level, so a window at depth 2 starts with four spaces.
    out += TsString(std::string(std::size_t(depth) * 2, ' '));
    out += "id=" + TsString(w->id()) + " kind=" + kindOf(w) +
           " visible=" + TsString(w->isVisible() ? 1 : 0) + " text=" + quoted(w->text());
    if (auto* c = dynamic_cast<TsCnrCtl*>(w))
        out += " title=" + quoted(c->title());
    if (auto* c = dynamic_cast<TsComboBox*>(w))
        for (const auto& item : c->items())
            out += " item=" + quoted(item);
    out += "\n";
    // Children follow their parent's line, so each subtree comes right after its root.
    for (auto* c : w->children())
        dump(c, depth + 1, out);
}

} // namespace

TsString tsDumpWindowTree(TsWindow* top) {
    TsString out;
    // A null top gives an empty string.
    if (top)
        dump(top, 0, out);
    return out;
}
