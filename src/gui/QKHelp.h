// The program's help: the one help window, and the rule every window follows before it
// shows a help panel.
//
// The main window creates its help window at start-up; when the help file cannot be found
// there is none and the main window's help-available flag is 0. Windows then show the
// message that help is unavailable instead of a panel:
//
//   showHelp(this, helpPanelStatementSettings, main_);   // the card editor's Help button
#pragma once

class QKMainWindow;
class TsHelpWindow;
class TsWindow;

// The help window when the main window has help on and the help file was found, else null.
TsHelpWindow* availableHelp(const QKMainWindow* main);
// Ties the window to the help window when help is available, so that F1 shows its panels.
void associateHelp(TsWindow* window, const QKMainWindow* main);
// Shows the panel when help is available, else the message that it is not, owned by owner.
void showHelp(TsWindow* owner, unsigned long panel, QKMainWindow* main);
