// The pop-up menus of the trees: which menu an object gets, and what it is about.
//
// One handler is attached to each of the main window's four trees; the fields window
// attaches its own to its item containers. When the operator asks for a menu, the
// handler chooses it from the tree and from the object's type and TARQ data (the table is
// chooseTreeMenu() in gui/core/QKMenuRules.h), adjusts a few items, makes the tree and
// the object the main window's current container and object, and shows the menu at the
// pointer. The chosen item's command then reaches the frame that owns the tree, which
// carries it out on the current object.
//
//   QKTreeMenuHandler menus(main);
//   menus.handleEventsFor(main->resourceBuildTree());
#pragma once

#include "tessel/qt/TsCnrMenu.h"

class QKMainWindow;

class QKTreeMenuHandler : public TsCnrMenuHandler {
public:
    // Null once the main window has gone (a fields window may outlive it): the menus
    // then make nobody's object current.
    explicit QKTreeMenuHandler(QKMainWindow* owner);
    bool makeMenu(TsCnrMenuEvent& event) override;
    // A card that asks for work (children, fields) becomes the main window's current
    // object in the container, and the window runs the command, which this waits for.
    bool openObject(TsCnrCtl* container, TsCnrObj* obj) override;

private:
    QKMainWindow* owner_ = nullptr;
};
