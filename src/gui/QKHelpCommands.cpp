// The Help menu: the help window's panels, or the message that help is unavailable, and
// the product information box.
#include "gui/QKCommands.h"
#include "gui/QKHelp.h"
#include "gui/QKMainWindow.h"
#include "gui/QKProductInfo.h"
#include "gui/core/QKCommandTable.h"
#include "model/core/QKIds.h"
#include "tessel/qt/TsHelpWindow.h"

namespace {

// Runs show on the help window when availableHelp gives one; otherwise it shows the unavailable
// message owned by the main window. Either way the command counts as handled, so the four Help
// items share one fallback and never go unanswered.
bool showHelpOr(QKMainWindow& w, void (*show)(TsHelpWindow&)) {
    if (TsHelpWindow* h = availableHelp(&w))
        show(*h);
    else
        w.showHelpUnavailable(&w);
    return true;
}

bool helpContents(QKMainWindow& w) {
    return showHelpOr(w, [](TsHelpWindow& h) { h.showContents(); });
}
bool helpUsing(QKMainWindow& w) {
    return showHelpOr(w, [](TsHelpWindow& h) { h.showPanel(helpPanelUsing); });
}
bool helpIndex(QKMainWindow& w) {
    return showHelpOr(w, [](TsHelpWindow& h) { h.showIndex(); });
}
bool generalHelp(QKMainWindow& w) {
    return showHelpOr(w, [](TsHelpWindow& h) { h.showGeneralHelp(); });
}

// The box lives on this stack frame, so it is gone once the command returns.
bool productInfo(QKMainWindow& w) {
    QKProductInfoDialog box(&w);
    box.showModally();
    return true;
}

} // namespace

// Every Help item stays enabled: when help is missing, choosing an item shows the unavailable
// message through showHelpOr instead of the item being greyed.
void addHelpCommands(QKCommandTable& t, QKMainWindow& w) {
    using R = QKEnableRule;
    t.add(cmdHelpContents, R::always, [&w] { return helpContents(w); });
    t.add(cmdHelpUsing, R::always, [&w] { return helpUsing(w); });
    t.add(cmdHelpIndex, R::always, [&w] { return helpIndex(w); });
    t.add(cmdGeneralHelp, R::always, [&w] { return generalHelp(w); });
    t.add(cmdProductInfo, R::always, [&w] { return productInfo(w); });
}
