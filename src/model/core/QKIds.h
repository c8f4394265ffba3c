// Ids that several layers share: the window ids of the main window's parts (a card asks
// its container whether it is one of the two built trees; tests and the window dump find
// the parts by them), the frame ids of the windows (also the numbers of their titles,
// menus and keys), the command ids of every window, the ids of the menus that code picks,
// the help panels and table, and the pictures. Each number and its name stand once in res/:
// the help panels in res/help/Koralt.HLP (or res/ids/help.txt while the file lacks them),
// the others in res/ids; the build makes the enums from there and stops on a number or name
// given twice, or a menu item or key giving a number no command has, so code, res/ and tests
// cannot drift apart.
//
//   if (container->id() == resourceBuildTreeId) ...
//   QKMainWindow::tarqTreeId   // the same enumerators, seen from the window
//   TsTargetHandle(main).sendCommand(cmdHostUnavailable);
#pragma once

#include "res/QKResIds.h" // QKWindowId, QKFrameId, QKCommandId, QKMenuId, QKHelpPanel, QKHelpTableId, QKBitmapId, QKIconId
