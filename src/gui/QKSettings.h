// The main window's side of the settings profile: what it loads at start-up, what it
// writes at exit, its default fonts and the font dialog.
//
// The rules of the profile live in gui/core/QKSettingsProfile.h, and the main window keeps
// its part of the record (QKWindowSettings) as its own store; this file only adds the live
// split shares, the global fonts and histories, and the windows that show the fonts.
//
//   QKMainWindow::QKMainWindow(...)   applyDefaultFonts(*this); ... loadSettings(*this);
//   closeApplication                  saveSettings(*this, QKSettingsGroups::all());
//   cmdFontReset                      applyDefaultFonts(*this);
//                                     saveSettings(*this, QKSettingsGroups::fontsOnly());
//   cmdFontDialogs                    chooseFont(*this, mainFont, statusCombo);
#pragma once

#include "gui/core/QKSettingsProfile.h"

class QKMainWindow;
class TsWindow;

// The settings as the window holds them now; the split shares are read from the live
// split windows, the fonts and histories from the globals.
QKSettings collectSettings(QKMainWindow& window);
// Makes settings the window's store and puts the fonts and histories into the globals.
void distributeSettings(const QKSettings& settings, QKMainWindow& window);

// Reads Koralt.INI into the window; never fails (missing keys take their defaults).
void loadSettings(QKMainWindow& window);
// Writes the chosen groups to Koralt.INI; a failing profile ends the save silently.
void saveSettings(QKMainWindow& window, QKSettingsGroups groups);

// Sets the three global fonts to their defaults and shows them in the main window; an
// open transaction window is told to take the output font again (cmdFontChanged).
void applyDefaultFonts(QKMainWindow& window);

// The font dialog on a copy of font, titled "Set Font". On OK the copy is applied to
// window (when given) and becomes font; on Cancel nothing changes. Answers OK.
bool chooseFont(QKMainWindow& owner, TsFont& font, TsWindow* window);
