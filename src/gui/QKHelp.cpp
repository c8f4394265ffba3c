#include "gui/QKHelp.h"

#include "gui/QKMainWindow.h"
#include "tessel/qt/TsHelpWindow.h"

TsHelpWindow* helpWindow = nullptr;

void showHelpPanel(TsWindow* owner, unsigned long panel) {
    if (mainWindow && mainWindow->helpAvailable() && helpWindow)
        helpWindow->showPanel(panel);
    else if (mainWindow)
        mainWindow->showHelpUnavailable(owner);
}
