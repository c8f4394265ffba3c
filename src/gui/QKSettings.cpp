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
    w.koraltPane()->setFont(containerFont);
    w.rightPane()->setFont(containerFont);
    w.tarqPane()->setFont(containerFont);
}

// The main window's own font-bearing parts: the status line and client take the main
// font, the panes the container font.
void showFonts(QKMainWindow& w) {
    w.clientCanvas()->setFont(mainFont);
    w.statusCombo()->setFont(mainFont);
    showContainerFont(w);
}

} // namespace

QKSettings collectSettings(QKMainWindow& w) {
    QKSettings s;
    static_cast<QKWindowSettings&>(s) = w.settings();
    s.mainSplitPercentage = w.currentMainSplitPercentage();
    s.aggSplitPercentage = w.currentAggSplitPercentage();
    s.mainFont = mainFont;
    s.containerFont = containerFont;
    s.outputFont = outputFont;
    s.histories = QKSearchHistories::fromGlobals();
    return s;
}

void distributeSettings(const QKSettings& s, QKMainWindow& w) {
    w.setSettings(s);
    mainFont = s.mainFont;
    containerFont = s.containerFont;
    outputFont = s.outputFont;
    s.histories.toGlobals();
}

void loadSettings(QKMainWindow& w) {
    const TsString path = koraltProfilePath();
    QKPasswordStore store(path);
    QKSettings s = collectSettings(w);
    // The window's start values, not what its split windows happen to show before the
    // first layout.
    s.mainSplitPercentage = w.mainSplitPercentage();
    s.aggSplitPercentage = w.aggSplitPercentage();
    TsString failure;
    loadSettings(path, s, store, &failure);
    if (!failure.isEmpty())
        std::cerr << "koralt: settings not read, first-run values used: " << failure << '\n';
    distributeSettings(s, w);
    showFonts(w);
}

void saveSettings(QKMainWindow& w, QKSettingsGroups groups) {
    const TsString path = koraltProfilePath();
    QKPasswordStore store(path);
    TsString failure;
    if (!saveSettings(path, collectSettings(w), store, groups, &failure))
        std::cerr << "koralt: settings not saved: " << failure << '\n';
}

void applyDefaultFonts(QKMainWindow& w) {
    mainFont = defaultMainFont();
    containerFont = defaultContainerFont();
    outputFont = defaultOutputFont();
    w.statusCombo()->setFont(mainFont);
    showContainerFont(w);
    if (TsWindow* log = w.transactionLogWindow())
        TsTargetHandle(log).sendCommand(cmdFontChanged);
}

bool chooseFont([[maybe_unused]] QKMainWindow& owner, TsFont& font, TsWindow* window) {
    TsFont copy = font;
    if (!TsFontDialog::choose(copy, TsStringTable::get(textSetFontTitle)))
        return false;
    if (window)
        window->setFont(copy);
    font = copy;
    return true;
}
