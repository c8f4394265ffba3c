// The operator's keyboard and mouse, for tests that drive the program as a person would.
//
// Keys go where the keyboard sends them: to the open pop-up (a menu or a drop-down list)
// when there is one, else to the control that has the input focus in the active window,
// through the platform's own path, so shortcuts, accelerators, modality and disabled
// commands act on them as they do on a real key. A window that a modal window blocks
// cannot be typed into; its keys go to whatever has the focus instead.
//
//   tsPressKey("Ctrl+O");              // names as in the accelerator tables
//   tsPressKey(findField, "Enter");    // into that control
//   tsTypeText("campus");
//   tsClick(*tree, 20, 12, true);      // right button
//   tsClickObject(*tree, card, TsClick::doubleLeft);
//   tsDragObject(*templates, card, *built, nullptr, "Ctrl");   // a copy onto the empty area
//   tsShownMenu().items;               // the pop-up menu that opened
//   tsChooseMenuItem(4007);            // arrows to the item, then Enter
//
// Call on the GUI thread (the tests' own thread), after the windows have been shown.
#pragma once

#include "tessel/qt/TsCnrDrag.h"
#include "tessel/qt/TsWindow.h"

#include <vector>

// Presses and releases a key with its modifiers, e.g. "Esc", "F3", "Ctrl+O", "Shift+F10",
// "Alt+Down", "Menu". Returns false when the name is not a key.
bool tsPressKey(const TsString& keys);
// Clicks into the window, then presses the key: the window's frame becomes the active
// window and the window takes the focus (a frame keeps the control that has it). A
// window that a modal window blocks gets no focus; the key goes where the keyboard sends
// it. Can be called from any thread.
bool tsPressKey(TsWindow& window, const TsString& keys);

// Types the text, character by character, where the keyboard goes.
void tsTypeText(const TsString& text);

// Clicks the window at a point of its own (from its top left corner); the right button
// when right is set. Double clicks with doubleClick.
void tsClick(TsWindow& window, int x, int y, bool right = false, bool doubleClick = false);

// Presses the left button at one point of the window, moves to another and lets go there,
// as when a split bar is dragged.
void tsDrag(TsWindow& window, int fromX, int fromY, int toX, int toY);

// The window of the program that has the input focus (the control itself), or null.
TsWindow* tsFocusWindow();

// Whether a pop-up (a menu or the list of a combination box) is open.
bool tsPopupOpen();
// Whether a modal window (a dialog, a message box, a file dialog) is open and active, so
// that the keyboard goes to it. Can be called from any thread.
bool tsModalOpen();

// The open pop-up menu as the operator sees it: its items top to bottom, with the command
// each gives, and the menu resource it was made from. Empty (menuId 0, no items) when no
// pop-up menu is open.
struct TsShownMenu {
    struct Item {
        unsigned long command = 0; // 0 for a separator
        TsString text;             // with its mnemonic marked by "&"
        bool separator = false;
        bool enabled = true;
    };
    unsigned long menuId = 0;
    std::vector<Item> items;
};
TsShownMenu tsShownMenu();

// Chooses the open pop-up menu's item that gives the command, as the keyboard does: the
// arrow keys move the highlight to it and Enter chooses it. False (the menu stays open)
// when no menu is open or the item is not there or cannot be chosen.
bool tsChooseMenuItem(unsigned long command);
// The same with the mouse: a click on the item's place.
bool tsClickMenuItem(unsigned long command);

// Makes the frame the active window, as clicking its title bar would; false when a modal
// window blocks it.
bool tsActivate(TsWindow& frame);

// The operator's mouse on a container object's row (null: the empty area below the rows),
// scrolled into sight first, pressed and released through the top-level window as the
// pointer would, so that whatever lies over the row takes it. False when the row does not
// show. Can be called from any thread.
enum class TsClick { left, right, doubleLeft };
bool tsClickObject(TsCnrCtl& container, TsCnrObj* obj, TsClick how = TsClick::left);

// The operator drags a container object with the mouse: presses on its row, moves past
// the drag distance and over the row onto (null: the empty area) of the target container,
// and lets go there, holding the keys of modifiers ("Ctrl", "Shift", "Ctrl+Shift" or
// empty) all the while. Answers what the drop did (see TsCnrDrag::lastMouseDrop); none
// when a row does not show or no drag began. Can be called from any thread.
TsCnrDrag::Outcome tsDragObject(TsCnrCtl& source, TsCnrObj* obj, TsCnrCtl& target, TsCnrObj* onto,
                                const TsString& modifiers = "");
