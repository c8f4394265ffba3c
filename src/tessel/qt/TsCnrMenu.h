// Pop-up menus, and the container's hook that shows one when the operator asks for it.
//
// A TsPopupMenu is made from a menu resource (res/menus/<id>.txt), adjusted (items
// removed, disabled or renamed) and shown at the pointer. The chosen item's command goes
// to the menu's owner frame as a command event, after the menu has closed. The menu
// object deletes itself once it has been dismissed.
//
// A TsCnrMenuHandler attached to a container is asked for a menu whenever the operator
// requests one in it (right button, or the menu key) over an object or over the empty
// area; its makeMenu() builds and shows the menu, or answers false for none.
//
//   class TreeMenus : public TsCnrMenuHandler {
//       bool makeMenu(TsCnrMenuEvent& e) override {
//           auto* m = new TsPopupMenu(4010, e.container());
//           m->show();
//           return true;
//       }
//   };
//   menus.handleEventsFor(&tree);
//
// Everything here runs on the GUI thread.
#pragma once

#include "tessel/core/TsCnrObj.h"
#include "tessel/core/TsString.h"

#include <memory>
#include <vector>

class TsCnrCtl;
class TsWindow;
class TsFrameWindow;

class TsPopupMenu {
public:
    struct Item {
        unsigned long id = 0; // 0 for a separator without an id
        TsString text;
        bool separator = false;
        bool enabled = true;
        bool operator==(const Item&) const = default;
    };

    // Loads menu `menuId`; commands go to the frame that holds `owner` (or owner itself).
    TsPopupMenu(unsigned long menuId, TsWindow* owner);
    ~TsPopupMenu();
    TsPopupMenu(const TsPopupMenu&) = delete;
    TsPopupMenu& operator=(const TsPopupMenu&) = delete;

    unsigned long menuId() const { return menuId_; }
    const std::vector<Item>& items() const { return items_; }
    TsPopupMenu& removeItem(unsigned long id);
    TsPopupMenu& enableItem(unsigned long id, bool enable = true);
    TsPopupMenu& disableItem(unsigned long id) { return enableItem(id, false); }
    TsPopupMenu& setItemText(unsigned long id, const TsString& text);

    // Opens the menu where the operator asked for it (at the pointer when shown otherwise)
    // and returns at once; the object is gone then, the open menu lives until dismissed.
    void show();

private:
    unsigned long menuId_;
    TsFrameWindow* owner_;
    std::vector<Item> items_;
};

class TsCnrMenuEvent {
public:
    TsCnrMenuEvent(TsCnrCtl* container, TsCnrObj* object)
        : container_(container), object_(object) {}
    TsCnrCtl* container() const { return container_; }
    // The object the menu is about; null over the empty area.
    TsCnrObj* object() const { return object_; }

private:
    TsCnrCtl* container_;
    TsCnrObj* object_;
};

class TsCnrMenuHandler {
public:
    TsCnrMenuHandler() = default;
    TsCnrMenuHandler(const TsCnrMenuHandler&) = delete;
    TsCnrMenuHandler& operator=(const TsCnrMenuHandler&) = delete;
    virtual ~TsCnrMenuHandler();

    // Serves the container's menu requests (one handler per container).
    void handleEventsFor(TsCnrCtl* container);
    void stopHandlingEventsFor(TsCnrCtl* container);

    // Builds and shows the menu for the event; false when there is none.
    virtual bool makeMenu(TsCnrMenuEvent& event) = 0;
    // The operator opened the object (Enter, a double click): true when the handler
    // carried it out, false to leave it to the object's own openObject.
    virtual bool openObject(TsCnrCtl*, TsCnrObj*) { return false; }

    // The handler that serves the container, or null.
    static TsCnrMenuHandler* of(const TsCnrCtl* container);
};
