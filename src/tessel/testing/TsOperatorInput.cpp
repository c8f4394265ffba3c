#include "tessel/testing/TsOperatorInput.h"

#include "tessel/core/TsThread.h"
#include "tessel/qt/TsCnrCtl.h"
#include "tessel/qt/TsCnrDrag.h"
#include "tessel/qt/TsWindowImpl.h"

#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <optional>

namespace {

// Where a key goes: the open pop-up, else the focus control of the active window.
QWidget* keyboardTarget() {
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup->focusWidget() ? popup->focusWidget() : popup;
    if (QWidget* focus = QApplication::focusWidget())
        return focus;
    return QApplication::activeWindow();
}

// Where the container shows a point of an object's row (null: of the empty area below the
// rows), in the container's own widget; none when the row does not show.
std::optional<QPoint> pointOnRow(TsCnrCtl& container, TsCnrObj* obj) {
    if (obj)
        container.scrollToObject(obj);
    const TsRect r = container.rowRect(obj);
    if (r.isEmpty())
        return std::nullopt;
    // On the icon and the start of the text, where the operator points at an object.
    return obj ? QPoint(r.x + std::min(r.width / 2, 20), r.y + r.height / 2)
               : QPoint(r.x + r.width / 2, r.y + r.height / 2);
}

// A mouse event at a point of w as the platform delivers it: to the top-level window of
// grab (w's own unless a button held down elsewhere keeps the pointer), which passes it to
// the widget under the pointer, or to the one that holds the pressed button.
void sendMouse(QWidget* w, QPoint at, QEvent::Type type, Qt::MouseButton button,
               Qt::MouseButtons held, Qt::KeyboardModifiers mods = Qt::NoModifier,
               QWidget* grab = nullptr) {
    QWidget* top = (grab ? grab : w)->window();
    QWindow* window = top->windowHandle();
    if (!window)
        return;
    const QPointF global = w->mapToGlobal(at);
    const QPointF local = top->mapFromGlobal(global);
    QMouseEvent e(type, local, local, global, button, held, mods);
    QApplication::sendEvent(window, &e);
}

QMenu* openMenu() {
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

unsigned long commandOf(const QAction* a) {
    return static_cast<unsigned long>(a->data().toULongLong());
}

QAction* actionFor(QMenu* menu, unsigned long command) {
    for (QAction* a : menu->actions())
        if (!a->isSeparator() && a->isVisible() && commandOf(a) == command)
            return a;
    return nullptr;
}

} // namespace

bool tsPressKey(const TsString& keys) {
    const QKeySequence seq = QKeySequence::fromString(toQ(keys), QKeySequence::PortableText);
    if (seq.isEmpty())
        return false;
    const QKeyCombination combo = seq[0];
    QWidget* target = keyboardTarget();
    if (!target)
        return false;
    // "Enter" is the keyboard's main Enter key, which the platform reports as Return; the
    // keypad's has no name of its own in the accelerator tables.
    const Qt::Key key = combo.key() == Qt::Key_Enter ? Qt::Key_Return : combo.key();
    QTest::keyClick(target, key, combo.keyboardModifiers());
    QApplication::processEvents();
    return true;
}

bool tsPressKey(TsWindow& window, const TsString& keys) {
    return tsOnGui([&] {
        QWidget* w = window.impl()->w();
        if (!w)
            return false;
        // The operator clicks into the window first: its frame becomes the active window and
        // the window takes the focus unless the focus already is inside it.
        tsActivate(window);
        QWidget* focus = w->window()->focusWidget();
        if (w != w->window() && !(focus && (focus == w || w->isAncestorOf(focus))) &&
            w->focusPolicy() != Qt::NoFocus)
            w->setFocus(Qt::MouseFocusReason);
        return tsPressKey(keys);
    });
}

void tsTypeText(const TsString& text) {
    const QString q = toQ(text);
    for (const QChar c : q) {
        QWidget* target = keyboardTarget();
        if (!target)
            return;
        QTest::keyClick(target, c.toLatin1() ? c.toLatin1() : ' ');
    }
    QApplication::processEvents();
}

void tsClick(TsWindow& window, int x, int y, bool right, bool doubleClick) {
    QWidget* w = window.impl()->w();
    if (!w)
        return;
    // A press lands on the innermost widget at that point, as the mouse's would.
    QWidget* target = w->childAt(x, y);
    QPoint at(x, y);
    if (target)
        at = target->mapFrom(w, at);
    else
        target = w;
    const Qt::MouseButton button = right ? Qt::RightButton : Qt::LeftButton;
    if (doubleClick)
        QTest::mouseDClick(target, button, Qt::NoModifier, at);
    else
        QTest::mouseClick(target, button, Qt::NoModifier, at);
    if (right) {
        // The context menu follows the right button's release on the platform.
        QContextMenuEvent menu(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
        QApplication::sendEvent(target, &menu);
    }
    QApplication::processEvents();
}

void tsDrag(TsWindow& window, int fromX, int fromY, int toX, int toY) {
    QWidget* w = window.impl()->w();
    if (!w)
        return;
    QWidget* target = w->childAt(fromX, fromY);
    if (!target)
        target = w;
    // The button stays down while the mouse moves: the events say so, as the platform's
    // do, each placed where the pressed widget is at that moment (a split bar moves along).
    const QPoint fromGlobal = w->mapToGlobal(QPoint(fromX, fromY));
    const QPoint toGlobal = w->mapToGlobal(QPoint(toX, toY));
    auto send = [target](QEvent::Type type, QPoint global, Qt::MouseButton button,
                         Qt::MouseButtons held) {
        QMouseEvent e(type, QPointF(target->mapFromGlobal(global)), QPointF(global), button, held,
                      Qt::NoModifier);
        QApplication::sendEvent(target, &e);
    };
    send(QEvent::MouseButtonPress, fromGlobal, Qt::LeftButton, Qt::LeftButton);
    const int steps = 5;
    for (int i = 1; i <= steps; ++i)
        send(QEvent::MouseMove, fromGlobal + (toGlobal - fromGlobal) * i / steps, Qt::NoButton,
             Qt::LeftButton);
    send(QEvent::MouseButtonRelease, toGlobal, Qt::LeftButton, Qt::NoButton);
    QApplication::processEvents();
}

TsWindow* tsFocusWindow() {
    QWidget* w = keyboardTarget();
    return w ? TsWindowImpl::windowOf(w) : nullptr;
}

bool tsPopupOpen() {
    return QApplication::activePopupWidget() != nullptr;
}

bool tsModalOpen() {
    return tsOnGui([] {
        QWidget* modal = QApplication::activeModalWidget();
        return modal && QApplication::activeWindow() == modal;
    });
}

bool tsActivate(TsWindow& frame) {
    QWidget* w = frame.impl()->w();
    if (!w)
        return false;
    w = w->window();
    if (QApplication::activeModalWidget() && QApplication::activeModalWidget() != w &&
        !QApplication::activeModalWidget()->isAncestorOf(w))
        return false;
    w->activateWindow();
    QApplication::setActiveWindow(w);
    QApplication::processEvents();
    return QApplication::activeWindow() == w;
}

bool tsClickObject(TsCnrCtl& container, TsCnrObj* obj, TsClick how) {
    return tsOnGui([&] {
        QWidget* w = container.impl()->w();
        if (!w || !w->window()->windowHandle())
            return false;
        const std::optional<QPoint> at = pointOnRow(container, obj);
        if (!at)
            return false;
        const Qt::MouseButton button = how == TsClick::right ? Qt::RightButton : Qt::LeftButton;
        sendMouse(w, *at, QEvent::MouseButtonPress, button, button);
        sendMouse(w, *at, QEvent::MouseButtonRelease, button, Qt::NoButton);
        if (how == TsClick::doubleLeft) {
            sendMouse(w, *at, QEvent::MouseButtonDblClick, button, button);
            sendMouse(w, *at, QEvent::MouseButtonRelease, button, Qt::NoButton);
        }
        return true;
    });
}

TsCnrDrag::Outcome tsDragObject(TsCnrCtl& source, TsCnrObj* obj, TsCnrCtl& target, TsCnrObj* onto,
                                const TsString& modifiers) {
    return tsOnGui([&] {
        QWidget* from = source.impl()->w();
        QWidget* to = target.impl()->w();
        if (!from || !to || !obj || !from->window()->windowHandle())
            return TsCnrDrag::Outcome{};
        const std::optional<QPoint> start = pointOnRow(source, obj);
        if (!start)
            return TsCnrDrag::Outcome{};
        const QPoint at = *start;
        Qt::KeyboardModifiers mods;
        const QString keys = toQ(modifiers);
        if (keys.contains("Ctrl"))
            mods |= Qt::ControlModifier;
        if (keys.contains("Shift"))
            mods |= Qt::ShiftModifier;
        sendMouse(from, at, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, mods);
        // Past the drag distance along the row, then over the target.
        sendMouse(from, at + QPoint(QApplication::startDragDistance() + 1, 0), QEvent::MouseMove,
                  Qt::NoButton, Qt::LeftButton, mods);
        const std::optional<QPoint> dropAt = pointOnRow(target, onto);
        if (!dropAt) {
            // The operator gives up: Escape, then the button comes up.
            QTest::keyClick(keyboardTarget() ? keyboardTarget() : from, Qt::Key_Escape);
            sendMouse(from, at, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, mods);
            return TsCnrDrag::Outcome{};
        }
        sendMouse(to, *dropAt, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, mods, from);
        sendMouse(to, *dropAt, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, mods,
                  from);
        QApplication::processEvents();
        return TsCnrDrag::lastMouseDrop();
    });
}

TsShownMenu tsShownMenu() {
    TsShownMenu shown;
    QMenu* menu = openMenu();
    if (!menu)
        return shown;
    shown.menuId = static_cast<unsigned long>(menu->property(tsMenuIdProperty).toULongLong());
    for (const QAction* a : menu->actions()) {
        if (!a->isVisible())
            continue;
        TsShownMenu::Item item;
        item.separator = a->isSeparator();
        if (!item.separator) {
            item.command = commandOf(a);
            item.text = fromQ(a->text());
            item.enabled = a->isEnabled();
        }
        shown.items.push_back(item);
    }
    return shown;
}

bool tsChooseMenuItem(unsigned long command) {
    QPointer<QMenu> menu = openMenu();
    QPointer<QAction> wanted = menu ? actionFor(menu, command) : nullptr;
    if (!wanted || !wanted->isEnabled())
        return false;
    // Down from wherever the highlight is (a menu just opened has none), skipping what
    // cannot be chosen, as far as there are items. A key can close the menu and the window
    // can free it, so it is looked at again after each.
    for (qsizetype i = 0;
         menu && wanted && i <= menu->actions().size() && menu->activeAction() != wanted; ++i)
        tsPressKey("Down");
    if (!menu || !wanted || menu->activeAction() != wanted)
        return false;
    return tsPressKey("Enter");
}

bool tsClickMenuItem(unsigned long command) {
    QMenu* menu = openMenu();
    QAction* wanted = menu ? actionFor(menu, command) : nullptr;
    if (!wanted || !wanted->isEnabled())
        return false;
    const QPoint at = menu->actionGeometry(wanted).center();
    // The pointer comes to the item before the button goes down, as a hand's does.
    QTest::mouseMove(menu, at);
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, at);
    QApplication::processEvents();
    return true;
}
