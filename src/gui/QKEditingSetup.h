// Connects the editing windows to the main window: dragging on the resource tree and the
// two built trees, the pop-up menus of all four trees, and the card editor that opening
// or dropping a card opens.
//
// The main window's constructor calls it once its trees exist:
//
//   attachEditing(this);
//
// The providers and handlers it makes live as long as the program (the main window lives
// for the whole run); attaching again, for another main window, replaces them.
#pragma once

class QKMainWindow;

void attachEditing(QKMainWindow* main);
