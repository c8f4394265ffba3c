/*
 * Builds context menus for containers. A TsPopupMenu loads a menu resource and flattens it into
 * items that can be removed, enabled or renamed. show deletes the menu object and builds a QMenu
 * on the GUI thread, whose actions post command events to the owning frame. Context-menu events on
 * an attached container's view reach MenuFilter, which finds the object at the pointer or at the
 * current row and sets requestedAt while the handler's makeMenu runs. Handlers are kept per
 * container in a mutex-guarded map with a window handle, pruned when the container is gone or the
 * handler is destroyed.
 */
#include "tessel/qt/TsCnrMenu.h"

#include "tessel/core/TsMenuResource.h"
#include "tessel/qt/TsCnrCtl.h"
#include "tessel/qt/TsFrameWindow.h"
#include "tessel/qt/TsWindowImpl.h"
#include "tessel/qt/TsWindowOps.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QMenu>
#include <QTreeView>
#include <QVariant>

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>

namespace {

// Where the operator asked for the menu that is being made (screen coordinates): the
// menu opens there, as the platform's do. Only the GUI thread reads and writes it.
std::optional<QPoint> requestedAt;

void flatten(const std::vector<TsMenuItemDef>& defs, std::vector<TsPopupMenu::Item>& out) {
    // Depth first, each item followed by its children: File (Open, Save) then Edit gives File,
    // Open, Save, Edit.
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

} // namespace

TsPopupMenu::TsPopupMenu(unsigned long menuId, TsWindow* owner)
    : menuId_(menuId), owner_(tsFrameOf(owner)) {
    flatten(TsMenuResource::loadMenu(menuId), items_);
}

TsPopupMenu::~TsPopupMenu() = default;

TsPopupMenu& TsPopupMenu::removeItem(unsigned long id) {
    // Removes every item with this id, duplicates included.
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

TsPopupMenu& TsPopupMenu::setItemText(unsigned long id, const TsString& text) {
    for (auto& i : items_)
        if (i.id == id && !i.separator)
            i.text = text;
    return *this;
}

void TsPopupMenu::show() {
    // Everything needed is copied to locals before delete this, because the queued lambda runs
    // later. The menu object must not be used after show.
    const std::vector<Item> items = items_;
    const unsigned long menuId = menuId_;
    TsFrameWindow* owner = owner_;
    delete this;
    tsOnGui([items, menuId, owner] {
        // The frame's child, so a menu still open when its frame goes goes with it.
        QWidget* parent = owner && owner->impl() ? owner->impl()->w() : nullptr;
        auto* menu = new QMenu(parent);
        // The QMenu deletes itself once closed.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->setProperty(tsMenuIdProperty, QVariant::fromValue<qulonglong>(menuId));
        // Checked in the action, so nothing is posted to a frame that has gone.
        const TsTargetHandle target(owner);
        for (const Item& i : items) {
            if (i.separator) {
                menu->addSeparator();
                continue;
            }
            QAction* a = menu->addAction(toQ(i.text));
            a->setEnabled(i.enabled);
            a->setData(QVariant::fromValue<qulonglong>(i.id));
            const unsigned long id = i.id;
            // Posted, so the command arrives after the menu has closed.
            QObject::connect(a, &QAction::triggered, menu, [owner, target, id] {
                if (target.alive() && !owner->isClosed())
                    target.post(TsEvent::command(id, 0));
            });
        }
        // Opens at the point requested for it when there is one, otherwise at the cursor.
        menu->popup(requestedAt ? *requestedAt : QCursor::pos());
    });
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
    // As with providerOf, a dead handle prunes the entry so that a new container at the same
    // address is not served.
    if (!it->second.container.alive()) {
        handlers().erase(it);
        return nullptr;
    }
    return it->second.handler;
}

class MenuFilter : public QObject {
public:
    MenuFilter(TsCnrCtl* cnr, QTreeView* view) : QObject(view), cnr_(cnr), view_(view) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::ContextMenu)
            return false;
        auto* ce = static_cast<QContextMenuEvent*>(e);
        QPoint pos = ce->pos();
        // A keyboard request places the menu at the current row's centre, and the object found
        // there becomes the menu's object.
        if (ce->reason() == QContextMenuEvent::Keyboard && view_->currentIndex().isValid())
            pos = view_->visualRect(view_->currentIndex()).center();
        TsCnrObj* obj = tsCnrObjectAt(view_, pos);
        if (TsCnrMenuHandler* h = handlerOf(cnr_)) {
            TsCnrMenuEvent event(cnr_, obj);
            requestedAt = view_->viewport()->mapToGlobal(pos);
            h->makeMenu(event);
            requestedAt.reset();
        }
        // Consumed even without a handler, so no other menu handles the request.
        return true;
    }

private:
    TsCnrCtl* cnr_;
    QTreeView* view_;
};

} // namespace

TsCnrMenuHandler* TsCnrMenuHandler::of(const TsCnrCtl* container) {
    return handlerOf(container);
}

TsCnrMenuHandler::~TsCnrMenuHandler() {
    std::lock_guard lock(handlersMutex);
    auto& m = handlers();
    // Erases every entry naming this handler, so handlerOf never returns a destroyed one.
    for (auto it = m.begin(); it != m.end();)
        it = it->second.handler == this ? m.erase(it) : std::next(it);
}

void TsCnrMenuHandler::handleEventsFor(TsCnrCtl* container) {
    if (!container)
        return;
    {
        std::lock_guard lock(handlersMutex);
        // The map entry is set at once; the filters are installed later on the GUI thread, once
        // per view thanks to the property flag.
        handlers()[container] = Attachment{this, TsWindowHandle(container)};
    }
    tsOnGui([container] {
        QTreeView* view = tsCnrViewOf(container);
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
    // Detaches only while this handler is still the attached one, so a handler that replaced it
    // stays.
    if (it != handlers().end() && it->second.handler == this)
        handlers().erase(it);
}
