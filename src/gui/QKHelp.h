// The program's help: the one help window, and the rule every window follows before it
// shows a help panel.
//
// The main window creates `helpWindow` at start-up; when the help file cannot be found it
// stays null and the main window's help-available flag is 0. Windows then show the
// message that help is unavailable instead of a panel:
//
//   showHelpPanel(this, 105);     // the card editor's Help button
#pragma once

class TsHelpWindow;
class TsWindow;

extern TsHelpWindow* helpWindow;

// Shows the panel when help is available, else the message that it is not, owned by owner.
void showHelpPanel(TsWindow* owner, unsigned long panel);
