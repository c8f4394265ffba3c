/*
 * Builds Qt actions from menu item definitions and keeps a map from item id to action, plus the
 * widget each item was added to. Through these maps, later calls find, enable, check, read, remove
 * or trigger items by id. fill clears both maps and rebuilds them recursively, so only ids from
 * the latest fill are found. Items with id 0 are added but cannot be addressed, and a repeated id
 * leaves only its last item reachable. All Qt work runs on the GUI thread via tsOnGui.
 */
#include "tessel/qt/TsMenu.h"

#include "tessel/core/TsMenuResource.h"
#include "tessel/qt/TsWindowImpl.h"

#include <QAction>
#include <QMenu>
#include <QSignalBlocker>

#include <algorithm>
#include <map>

struct TsMenu::Impl {
    std::map<unsigned long, QAction*> actions;
    // QPointer becomes null once that menu widget is destroyed, and removeItem checks for this
    // before detaching.
    std::map<unsigned long, QPointer<QWidget>> owners; // the menu each item sits in

    QAction* find(unsigned long id) const {
        auto it = actions.find(id);
        return it == actions.end() ? nullptr : it->second;
    }
};

TsMenu::TsMenu() : d_(std::make_unique<Impl>()) {}

TsMenu::~TsMenu() = default;

void TsMenu::fill(void* into, const std::vector<TsMenuItemDef>& items,
                  std::function<void(unsigned long)> fire) {
    tsOnGui([&] {
        d_->actions.clear();
        d_->owners.clear();
        std::function<void(QWidget*, const std::vector<TsMenuItemDef>&)> add =
            [&](QWidget* w, const std::vector<TsMenuItemDef>& defs) {
                for (const auto& def : defs) {
                    QAction* a = nullptr;
                    if (def.kind == TsMenuItemDef::Submenu) {
                        QMenu* sub = new QMenu(toQ(def.text), w);
                        // The submenu's own action stands for it in the parent menu and in the
                        // maps, and its children are added into the submenu recursively.
                        a = sub->menuAction();
                        w->addAction(a);
                        if (def.id) {
                            d_->actions[def.id] = a;
                            d_->owners[def.id] = w;
                        }
                        add(sub, def.children);
                        continue;
                    }
                    a = new QAction(w);
                    if (def.kind == TsMenuItemDef::Separator) {
                        a->setSeparator(true);
                    } else {
                        a->setText(toQ(def.text));
                        a->setCheckable(def.kind == TsMenuItemDef::Check);
                        unsigned long id = def.id;
                        // The program sets a check mark itself, in its handler; the
                        // item does not flip its own first.
                        QObject::connect(a, &QAction::triggered, a, [a, fire, id](bool checked) {
                            // Qt has already toggled the item, so it is put back quietly, with no
                            // toggled signal, before fire runs. For example, clicking an unchecked
                            // item leaves it unchecked until the handler calls checkItem(id,
                            // true).
                            if (a->isCheckable()) {
                                QSignalBlocker quiet(a);
                                a->setChecked(!checked);
                            }
                            fire(id);
                        });
                    }
                    w->addAction(a);
                    if (def.id) {
                        d_->actions[def.id] = a;
                        d_->owners[def.id] = w;
                    }
                }
            };
        add(static_cast<QWidget*>(into), items);
    });
}

bool TsMenu::hasItem(unsigned long id) const {
    return tsOnGui([&] { return d_->find(id) != nullptr; });
}

TsMenu& TsMenu::enableItem(unsigned long id, bool enable) {
    tsOnGui([&] {
        if (auto* a = d_->find(id))
            a->setEnabled(enable);
    });
    return *this;
}

bool TsMenu::isItemEnabled(unsigned long id) const {
    return tsOnGui([&] {
        auto* a = d_->find(id);
        return a && a->isEnabled();
    });
}

TsMenu& TsMenu::checkItem(unsigned long id, bool check) {
    tsOnGui([&] {
        if (auto* a = d_->find(id)) {
            // Any item can take a check mark this way, even one defined as a plain command.
            a->setCheckable(true);
            a->setChecked(check);
        }
    });
    return *this;
}

bool TsMenu::isItemChecked(unsigned long id) const {
    return tsOnGui([&] {
        auto* a = d_->find(id);
        return a && a->isChecked();
    });
}

TsString TsMenu::itemText(unsigned long id) const {
    return tsOnGui([&] {
        auto* a = d_->find(id);
        return a ? fromQ(a->text()) : TsString();
    });
}

TsMenu& TsMenu::removeItem(unsigned long id) {
    tsOnGui([&] {
        auto* a = d_->find(id);
        if (!a)
            return;
        if (QWidget* owner = d_->owners[id])
            owner->removeAction(a);
        // A submenu takes its items with it.
        std::vector<unsigned long> gone{id};
        // gone grows while it is scanned, collecting every item nested below a removed submenu.
        // Removing submenu 10, which holds 11 and submenu 12 with item 13, gives {10, 11, 12, 13}.
        for (std::size_t i = 0; i < gone.size(); ++i) {
            QAction* g = d_->find(gone[i]);
            if (QMenu* sub = g ? g->menu() : nullptr)
                for (auto& [childId, owner] : d_->owners)
                    if (owner == sub)
                        gone.push_back(childId);
        }
        // Deleting the submenu takes its child actions with it, since they were created as its
        // children. deleteLater defers the deletion to the Qt event loop.
        if (a->menu())
            a->menu()->deleteLater();
        else
            a->deleteLater();
        for (auto g : gone) {
            d_->actions.erase(g);
            d_->owners.erase(g);
        }
    });
    return *this;
}

bool TsMenu::selectItem(unsigned long id) {
    QAction* a = tsOnGui([&]() -> QAction* {
        auto* a = d_->find(id);
        // Only enabled plain or check items can be selected; submenus and separators answer false.
        return a && a->isEnabled() && !a->menu() && !a->isSeparator() ? a : nullptr;
    });
    if (!a)
        return false;
    // Triggering runs the same handler as a click, so check marks are restored and the command
    // fires just as it does from the menu.
    tsOnGui([&] { a->trigger(); });
    return true;
}
