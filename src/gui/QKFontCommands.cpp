// The Settings menu's fonts: the operator picks the font of the dialogs, the trees or the
// output windows, or goes back to the defaults. A window that shows output is told when
// its font changed.
#include "gui/QKCommands.h"
#include "gui/QKMainWindow.h"
#include "gui/QKSettings.h"
#include "gui/core/QKCommandTable.h"
#include "model/core/QKIds.h"

namespace {

void tellTransactionWindowFontChanged(QKMainWindow& w) {
    if (TsWindow* log = w.openWindows().get(QKOpenWindow::transactionLog))
        TsTargetHandle(log).sendCommand(cmdFontChanged);
}

bool fontDialogs(QKMainWindow& w) {
    chooseFont(w.settings(), &QKSettings::mainFont, w.statusCombo());
    tellTransactionWindowFontChanged(w);
    return true;
}
bool fontContainers(QKMainWindow& w) {
    chooseFont(w.settings(), &QKSettings::containerFont, &w.panes().koraltPane);
    w.panes().rightPane.setFont(w.settings().get(&QKSettings::containerFont));
    w.panes().tarqPane.setFont(w.settings().get(&QKSettings::containerFont));
    return true;
}
bool fontOutput(QKMainWindow& w) {
    chooseFont(w.settings(), &QKSettings::outputFont, nullptr);
    tellTransactionWindowFontChanged(w);
    return true;
}
bool fontReset(QKMainWindow& w) {
    applyDefaultFonts(w);
    saveSettings(w, QKSettingsGroups::fontsOnly());
    return true;
}

} // namespace

void addFontCommands(QKCommandTable& t, QKMainWindow& w) {
    using R = QKEnableRule;
    t.add(cmdFontDialogs, R::always, [&w] { return fontDialogs(w); });
    t.add(cmdFontContainers, R::always, [&w] { return fontContainers(w); });
    t.add(cmdFontOutput, R::always, [&w] { return fontOutput(w); });
    t.add(cmdFontReset, R::always, [&w] { return fontReset(w); });
}
