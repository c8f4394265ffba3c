#include "tessel/qt/TsCnrMenu.h"

#include "tessel/core/TsMenuResource.h"
#include "tessel/qt/TsCnrCtl.h"
#include "tessel/qt/TsFrameWindow.h"
#include "tessel/qt/TsWindowImpl.h"
#include "tessel/qt/TsWindowOps.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QTreeWidget>

#include <algorithm>
#include <map>
#include <mutex>

namespace {

std::mutex shownMutex;
TsPopupMenu::Shown lastMenu;

void flatten(const std::vector<TsMenuItemDef>& defs, std::vector<TsPopupMenu::Item>& out) {
    for (const auto& d : defs) {
        TsPopupMenu::Item item;
        item.id = d.id;
        item.text = d.text;
        item.separator = d.kind == TsMenuItemDef::Separator;
        out.push_back(item);
        // Pop-up menus of the program have no submenus; their items are listed flat.
        flatten(d.children, out);
    }
}

void issue(TsFrameWindow* owner, unsigned long id) {
    if (!owner || owner->isClosed())
        return;
    TsTargetHandle(owner).post(TsEvent::command(id, 0));
}

} // namespace

TsPopupMenu::TsPopupMenu(unsigned long menuId, TsWindow* owner)
    : menuId_(menuId), owner_(tsFrameOf(owner)) {
    flatten(TsMenuResource::loadMenu(menuId), items_);
}

TsPopupMenu::~TsPopupMenu() = default;

bool TsPopupMenu::hasItem(unsigned long id) const {
    return std::any_of(items_.begin(), items_.end(), [id](const Item& i) { return i.id == id; });
}

TsPopupMenu& TsPopupMenu::removeItem(unsigned long id) {
    items_.erase(
        std::remove_if(items_.begin(), items_.end(), [id](const Item& i) { return i.id == id; }),
        items_.end());
    return *this;
}

TsPopupMenu& TsPopupMenu::enableItem(unsigned long id, bool enable) {
    for (auto& i : items_)
        if (i.id == id)
            i.enabled = enable;
    return *this;
}

bool TsPopupMenu::isItemEnabled(unsigned long id) const {
    for (const auto& i : items_)
        if (i.id == id)
            return i.enabled;
    return false;
}

TsPopupMenu& TsPopupMenu::setItemText(unsigned long id, const TsString& text) {
    for (auto& i : items_)
        if (i.id == id && !i.separator)
            i.text = text;
    return *this;
}

TsString TsPopupMenu::itemText(unsigned long id) const {
    for (const auto& i : items_)
        if (i.id == id)
            return i.text;
    return TsString();
}

void TsPopupMenu::show() {
    {
        std::lock_guard lock(shownMutex);
        lastMenu = Shown{menuId_, items_, owner_};
    }
    const std::vector<Item> items = items_;
    TsFrameWindow* owner = owner_;
    delete this;
    tsOnGui([items, owner] {
        // Without a screen a menu cannot be shown; the record above is all there is.
        if (QGuiApplication::platformName() == "offscreen")
            return;
        auto* menu = new QMenu();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        for (const Item& i : items) {
            if (i.separator) {
                menu->addSeparator();
                continue;
            }
            QAction* a = menu->addAction(toQ(i.text));
            a->setEnabled(i.enabled);
            const unsigned long id = i.id;
            // Queued, so the command arrives after the menu has closed.
            QObject::connect(a, &QAction::triggered, menu, [owner, id] { issue(owner, id); });
        }
        menu->popup(QCursor::pos());
    });
}

TsPopupMenu::Shown TsPopupMenu::lastShown() {
    std::lock_guard lock(shownMutex);
    return lastMenu;
}

void TsPopupMenu::clearLastShown() {
    std::lock_guard lock(shownMutex);
    lastMenu = Shown{};
}

bool TsPopupMenu::chooseFromLastShown(unsigned long id) {
    Shown s = lastShown();
    for (const Item& i : s.items)
        if (i.id == id && !i.separator && i.enabled) {
            if (!s.owner || s.owner->isClosed())
                return false;
            TsEvent e = TsEvent::command(id, 0);
            return TsTargetHandle(s.owner).send(e);
        }
    return false;
}

// ---- container menu handlers ----

namespace {

struct Attachment {
    TsCnrMenuHandler* handler;
    TsWindowHandle container;
};
std::mutex handlersMutex;
std::map<const TsCnrCtl*, Attachment>& handlers() {
    // Never destroyed: providers and handlers that live until exit still find it.
    static auto* m = new std::map<const TsCnrCtl*, Attachment>;
    return *m;
}

TsCnrMenuHandler* handlerOf(const TsCnrCtl* c) {
    std::lock_guard lock(handlersMutex);
    auto it = handlers().find(c);
    if (it == handlers().end())
        return nullptr;
    if (!it->second.container.alive()) {
        handlers().erase(it);
        return nullptr;
    }
    return it->second.handler;
}

class MenuFilter : public QObject {
public:
    MenuFilter(TsCnrCtl* cnr, QTreeWidget* view) : QObject(view), cnr_(cnr), view_(view) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::ContextMenu)
            return false;
        auto* ce = static_cast<QContextMenuEvent*>(e);
        QPoint pos = ce->pos();
        if (ce->reason() == QContextMenuEvent::Keyboard && view_->currentItem())
            pos = view_->visualItemRect(view_->currentItem()).center();
        QTreeWidgetItem* it = view_->itemAt(pos);
        auto* obj =
            it ? reinterpret_cast<TsCnrObj*>(it->data(0, Qt::UserRole).value<quintptr>()) : nullptr;
        TsCnrMenuHandler::requestMenu(cnr_, obj);
        return true;
    }

private:
    TsCnrCtl* cnr_;
    QTreeWidget* view_;
};

} // namespace

TsCnrMenuHandler::~TsCnrMenuHandler() {
    std::lock_guard lock(handlersMutex);
    auto& m = handlers();
    for (auto it = m.begin(); it != m.end();)
        it = it->second.handler == this ? m.erase(it) : std::next(it);
}

void TsCnrMenuHandler::handleEventsFor(TsCnrCtl* container) {
    if (!container)
        return;
    {
        std::lock_guard lock(handlersMutex);
        handlers()[container] = Attachment{this, TsWindowHandle(container)};
    }
    tsOnGui([container] {
        QWidget* w = container->impl() ? container->impl()->w() : nullptr;
        auto* view = w ? qobject_cast<QTreeWidget*>(w) : nullptr;
        if (w && !view)
            view = w->findChild<QTreeWidget*>();
        if (!view || view->property("koraltMenus").toBool())
            return;
        view->setProperty("koraltMenus", true);
        view->setContextMenuPolicy(Qt::DefaultContextMenu);
        // The mouse asks on the viewport; the keyboard (menu key, Shift+F10) asks the view
        // itself, which has the focus.
        auto* filter = new MenuFilter(container, view);
        view->viewport()->installEventFilter(filter);
        view->installEventFilter(filter);
    });
}

void TsCnrMenuHandler::stopHandlingEventsFor(TsCnrCtl* container) {
    std::lock_guard lock(handlersMutex);
    auto it = handlers().find(container);
    if (it != handlers().end() && it->second.handler == this)
        handlers().erase(it);
}

bool TsCnrMenuHandler::requestMenu(TsCnrCtl* container, TsCnrObj* object) {
    TsCnrMenuHandler* h = handlerOf(container);
    if (!h)
        return false;
    TsCnrMenuEvent event(container, object);
    return h->makeMenu(event);
}
