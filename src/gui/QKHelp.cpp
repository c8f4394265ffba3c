/*
 * Decides whether help can be shown. When it can, it hands windows and panels to the main window's
 * help window; otherwise it shows the unavailable message, except with a null main window, which
 * gets neither.
 */
#include "gui/QKHelp.h"

#include "gui/QKMainWindow.h"
#include "tessel/qt/TsHelpWindow.h"

TsHelpWindow* availableHelp(const QKMainWindow* main) {
    return main && main->helpAvailable() ? main->helpWindow() : nullptr;
}

void associateHelp(TsWindow* window, const QKMainWindow* main) {
    if (TsHelpWindow* help = availableHelp(main))
        help->associateWindow(window);
}

void showHelp(TsWindow* owner, unsigned long panel, QKMainWindow* main) {
    if (TsHelpWindow* help = availableHelp(main))
        help->showPanel(panel);
    else if (main)
        main->showHelpUnavailable(owner);
}
