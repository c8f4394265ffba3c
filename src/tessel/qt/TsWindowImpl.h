// The Qt side of a TsWindow, shared by the class library's own sources only.
#pragma once

#include "tessel/qt/TsWindow.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class TsWindowImpl {
public:
    QPointer<QWidget> widget;
    // Where the widgets of child windows go; the widget itself unless a derived class
    // says otherwise.
    QPointer<QWidget> inner;
    // Places a child's widget (a splitter adds it as a pane, a canvas just parents it).
    std::function<void(QWidget* child)> adopt;
    // Called on the GUI thread when the widget is about to be destroyed.
    TsWindow* self = nullptr;

    QWidget* w() const { return widget.data(); }
    static TsWindow* windowOf(const QWidget* w);
    static void tag(QWidget* w, TsWindow* self);
};

class QDialog;
class QPoint;
class QTreeView;
class TsCnrCtl;
class TsCnrObj;

// A container's tree view, on the GUI thread; null while it has none.
QTreeView* tsCnrViewOf(TsCnrCtl* container);
// The object of the row at a point of a container's view: a row's index carries it.
TsCnrObj* tsCnrObjectAt(QTreeView* view, const QPoint& viewportPos);

// Shows a dialog of the platform and returns once the operator has closed it. make builds
// it on the GUI thread, parented to the owner's top-level widget (null without an owner,
// or when the owner has closed by then: the owner is looked at only on the GUI thread);
// finished(dialog, result) runs there as it closes, while the dialog still exists. Shown
// from the GUI thread the dialog runs modally in a nested loop; shown from another thread
// it opens window-modal and blocks only that thread, which serves its own messages while
// it waits. Answers false when the dialog was closed unanswered: because the program is
// ending its jobs (a worker's wait gives up then), or because it went with its owner.
bool tsRunDialog(const TsWindowHandle& owner,
                 const std::function<QDialog*(QWidget* parent, bool onGui)>& make,
                 std::function<void(QDialog& dialog, int result)> finished);

// The menu resource a pop-up menu was made from, kept on its QMenu: the operator's view of
// an open pop-up (tsShownMenu) says which menu it is. Its actions carry their command ids
// as data.
inline constexpr char tsMenuIdProperty[] = "tsMenuId";

// Qt conversions.
#include <QColor>
#include <QFont>
#include <QString>

inline QString toQ(const TsString& s) {
    return QString::fromUtf8(s.data(), static_cast<int>(s.size()));
}
inline TsString fromQ(const QString& s) {
    return TsString(s.toUtf8().toStdString());
}
inline QColor toQ(const TsColor& c) {
    return QColor(c.red, c.green, c.blue);
}
