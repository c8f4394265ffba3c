// The Settings menu's host communications dialog and its two prompt switches (the fonts
// are gui/QKFontCommands.cpp). Without sockets there is no host to talk to, so the
// dialog cannot be chosen.
#include "gui/QKCommands.h"
#include "gui/QKMainWindow.h"
#include "gui/QKMainWindowSites.h"
#include "gui/core/QKCommandTable.h"
#include "host/QKHostSettingsDialog.h"
#include "model/core/QKIds.h"

namespace {

// At most one settings dialog: a second request gives the open one the focus.
bool hostCommunications(QKMainWindow& w) {
    if (auto* open =
            dynamic_cast<TsFrameWindow*>(w.openWindows().get(QKOpenWindow::hostSettings))) {
        open->activate();
        return true;
    }
    QKMainWindowSites& sites = mainWindowSites(&w);
    QKHostSettingsDialog dialog(sites.hostWindows, sites.host);
    return true;
}

// A prompt switch: its check mark flips, and the setting follows the mark.
bool flipPrompt(QKMainWindow& w, unsigned long item, bool QKWindowSettings::*flag) {
    bool checked = !w.menuBar()->isItemChecked(item);
    w.menuBar()->checkItem(item, checked);
    w.settings().set(flag, checked);
    return true;
}
bool remindAtStartup(QKMainWindow& w) {
    return flipPrompt(w, cmdRemindAtStartup, &QKWindowSettings::remindAtStartup);
}
bool promptOnExit(QKMainWindow& w) {
    return flipPrompt(w, cmdPromptOnExit, &QKWindowSettings::promptOnExit);
}

} // namespace

void addSettingsCommands(QKCommandTable& t, QKMainWindow& w) {
    using R = QKEnableRule;
    t.add(cmdHostCommunications, R::withSockets, [&w] { return hostCommunications(w); });
    t.add(cmdRemindAtStartup, R::always, [&w] { return remindAtStartup(w); });
    t.add(cmdPromptOnExit, R::always, [&w] { return promptOnExit(w); });
}
