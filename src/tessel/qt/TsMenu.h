// Menus: the items of a menu bar or a pop-up menu, addressed by command id.
//
// Menus are filled from menu resources (res/menus/<id>.txt, see
// tessel/core/TsMenuResource.h). Choosing an item sends its id as a command event to the
// frame window the menu belongs to. A submenu is addressed by its own id, and a
// separator that the resource gives an id can be removed like an item.
//
//   menu.disableItem(4161);
//   menu.checkItem(4201, flag != 0);
//   menu.removeItem(4023);
//
// Every operation may be called from any thread.
#pragma once

#include "tessel/core/TsString.h"

#include <functional>
#include <memory>
#include <vector>

struct TsMenuItemDef;

class TsMenu {
public:
    virtual ~TsMenu();
    TsMenu(const TsMenu&) = delete;
    TsMenu& operator=(const TsMenu&) = delete;

    bool hasItem(unsigned long id) const;
    TsMenu& enableItem(unsigned long id, bool enable = true);
    TsMenu& disableItem(unsigned long id) { return enableItem(id, false); }
    bool isItemEnabled(unsigned long id) const;
    TsMenu& checkItem(unsigned long id, bool check = true);
    TsMenu& uncheckItem(unsigned long id) { return checkItem(id, false); }
    bool isItemChecked(unsigned long id) const;
    TsString itemText(unsigned long id) const;
    TsMenu& removeItem(unsigned long id);
    // Issues the item's command as if chosen; false when it is missing or disabled.
    bool selectItem(unsigned long id);

    struct Impl;

protected:
    TsMenu();
    // Fills the Qt menu or menu bar `into` (a QWidget*) with the resource's items; fire
    // is called on the GUI thread with the id of a chosen item.
    void fill(void* into, const std::vector<TsMenuItemDef>& items,
              std::function<void(unsigned long)> fire);
    std::unique_ptr<Impl> d_;
};
