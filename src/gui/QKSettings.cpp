#include "gui/QKSettings.h"

#include "gui/QKMainWindow.h"
#include "gui/QKPasswordStore.h"
#include "model/core/QKIds.h"
#include "model/core/QKTextIds.h"
#include "tessel/core/TsEventTarget.h"
#include "tessel/core/TsStringTable.h"
#include "tessel/qt/TsFontDialog.h"

#include <iostream>

namespace {

// The panes that show the container font. The built-trees pane is named besides the
// KORALT pane around it: the font command gives it a font of its own, which a font set
// on the KORALT pane alone would no longer reach.
void showContainerFont(QKMainWindow& w) {
    const TsFont font = w.settings().get(&QKSettings::containerFont);
    w.panes().koraltPane.setFont(font);
    w.panes().rightPane.setFont(font);
    w.panes().tarqPane.setFont(font);
}

// The main window's own font-bearing parts: the status line and client take the main
// font, the panes the container font.
void showFonts(QKMainWindow& w) {
    const TsFont font = w.settings().get(&QKSettings::mainFont);
    w.panes().clientCanvas.setFont(font);
    w.statusCombo()->setFont(font);
    showContainerFont(w);
}

} // namespace

void loadSettings(QKMainWindow& w) {
    const TsString path = koraltProfilePath();
    QKPasswordStore store(path, w.settings().keyring());
    TsString failure;
    w.settings().load(path, store, &failure);
    if (!failure.isEmpty())
        std::cerr << "koralt: settings not read, first-run values used: " << failure << '\n';
    w.showSplitShares();
    showFonts(w);
}

void saveSettings(QKMainWindow& w, QKSettingsGroups groups) {
    const TsString path = koraltProfilePath();
    QKPasswordStore store(path, w.settings().keyring());
    // The operator may have moved the splitters since the shares were stored.
    w.settings().change([&](QKWindowSettings& s) {
        s.mainSplitPercentage = w.currentMainSplitPercentage();
        s.aggSplitPercentage = w.currentAggSplitPercentage();
    });
    TsString failure;
    if (!w.settings().save(path, store, groups, &failure))
        std::cerr << "koralt: settings not saved: " << failure << '\n';
}

void applyDefaultFonts(QKMainWindow& w) {
    w.settings().resetFonts();
    w.statusCombo()->setFont(w.settings().get(&QKSettings::mainFont));
    showContainerFont(w);
    if (TsWindow* log = w.openWindows().get(QKOpenWindow::transactionLog))
        TsTargetHandle(log).sendCommand(cmdFontChanged);
}

bool chooseFont(QKSettingsStore& settings, TsFont QKSettings::*font, TsWindow* window) {
    TsFont copy = settings.get(font);
    if (!TsFontDialog::choose(copy, TsStringTable::get(textSetFontTitle)))
        return false;
    if (window)
        window->setFont(copy);
    settings.set(font, copy);
    return true;
}
