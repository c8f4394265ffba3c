// The main window's side of the settings: the profile it loads at start-up and writes at
// exit, the fonts it shows and the font dialog.
//
// The rules of the profile live in gui/core/QKSettingsProfile.h and the values in the
// window's QKSettingsStore; this file adds the profile's place and password guard, the
// live split shares, and the windows that show the fonts.
//
//   QKMainWindow::QKMainWindow(...)   loadSettings(*this);
//   closeApplication                  saveSettings(*this, QKSettingsGroups::all());
//   cmdFontReset                      applyDefaultFonts(*this);
//                                     saveSettings(*this, QKSettingsGroups::fontsOnly());
//   cmdFontDialogs                    chooseFont(settings, &QKSettings::mainFont, statusCombo);
#pragma once

#include "gui/core/QKSettingsStore.h"

class QKMainWindow;
class TsWindow;

// Reads Koralt.INI into the window's settings and shows them; never fails (missing keys
// take their defaults).
void loadSettings(QKMainWindow& window);
// Writes the chosen groups of the window's settings to Koralt.INI, with the split shares
// the window shows now; a failing profile ends the save silently.
void saveSettings(QKMainWindow& window, QKSettingsGroups groups);

// Sets the three fonts to their defaults and shows them in the main window; an open
// transaction window is told to take the output font again (cmdFontChanged).
void applyDefaultFonts(QKMainWindow& window);

// The font dialog on a copy of one of the settings' fonts, titled "Set Font". On OK the
// copy is applied to window (when given) and becomes the setting; on Cancel nothing
// changes. Answers OK.
bool chooseFont(QKSettingsStore& settings, TsFont QKSettings::*font, TsWindow* window);
