// Ids that several layers share: the window ids of the main window's parts (a card asks
// its container whether it is one of the two built trees; tests and the window dump find
// the parts by them), the command ids of every window, and the ids of the menus that code
// picks. Each number and its name stand once in res/ids (windows.txt, commands.txt,
// menus.txt), beside the menu and key files that use the same numbers; the build makes
// the enums from there and stops on a number or name given twice, so code, res/ and tests
// cannot drift apart.
//
//   if (container->id() == resourceBuildTreeId) ...
//   QKMainWindow::tarqTreeId   // the same enumerators, seen from the window
//   TsTargetHandle(mainWindow).sendCommand(cmdHostUnavailable);
#pragma once

#include "res/QKResIds.h" // enum QKWindowId, QKCommandId, QKMenuId
