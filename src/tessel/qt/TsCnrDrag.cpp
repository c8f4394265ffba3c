/*
 * Moves or copies container objects with the mouse, between tree-view containers or within one,
 * without the platform's drag and drop. TsCnrDrag::begin asks the source container's provider to
 * fill a TsDMSourceOperation with one item per dragged object. moveOver asks the target's provider
 * whether a drop is allowed there, and drop asks it for a target item per source item and calls
 * that item's targetDrop, by default standardDrop. Providers are found through one process-wide
 * map from container address to provider and window handle, guarded by a mutex. A filter on each
 * enabled viewport turns press, move and release into begin, moveOver or leave, and drop, with one
 * global drag, an Escape filter and an edge-scroll timer.
 */
#include "tessel/qt/TsCnrDrag.h"

#include "tessel/qt/TsCnrCtl.h"
#include "tessel/qt/TsWindowImpl.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>
#include <QTreeView>

#include <algorithm>

#include <functional>
#include <map>
#include <mutex>

// ---- events ----

unsigned long TsDMEnterEvent::operation() const {
    // Neither event keeps an operation of its own: reading or setting it goes to the drag's shared
    // TsDMSourceOperation. A provider that changes the operation during the enter check therefore
    // changes it for the later drop as well.
    return op_.operation();
}
void TsDMEnterEvent::setOperation(unsigned long op) {
    op_.setOperation(op);
}

unsigned long TsDMDropEvent::operation() const {
    return op_.operation();
}
void TsDMDropEvent::setOperation(unsigned long op) {
    op_.setOperation(op);
}

// ---- items ----

TsDMCnrItem::TsDMCnrItem(TsCnrCtl* sourceContainer, TsCnrObj* object)
    : source_(sourceContainer), object_(object) {}

TsDMCnrItem::~TsDMCnrItem() = default;

unsigned long TsDMCnrItem::supportedOperations() const {
    // provideEnterSupport tests these bits against the wanted operation, so a derived item that
    // clears tsDragMoveable makes every target refuse moving it.
    return tsDragCopyable | tsDragMoveable | tsDragLinkable;
}

// Returns true even when nothing was removed, for example when the object had already left the
// source. For that reason standardDrop checks afterwards whether the source still contains the
// object.
bool TsDMCnrItem::sourceDiscard(TsDMDiscardEvent& event) {
    if (source_ && event.object() && source_->containsObject(event.object()))
        source_->removeObject(event.object());
    return true;
}

bool TsDMCnrItem::targetDrop(TsDMDropEvent& event) {
    return standardDrop(event);
}

bool TsDMCnrItem::replaceSourceItems(TsDMSourceOperation& op) {
    TsCnrCtl* source = op.sourceContainer();
    if (!source)
        return false;
    // Parents before their children, as the tree shows them.
    std::vector<TsCnrObj*> selected;
    // Collects first and adds afterwards, so the operation gets its items in tree order.
    source->tree().forEach([&](TsCnrObj* o) {
        if (o->isSelected())
            selected.push_back(o);
    });
    for (auto* o : selected)
        op.addItem(std::make_unique<TsDMCnrItem>(source, o));
    // An empty selection adds nothing and returns false, which makes begin return null.
    return !selected.empty();
}

bool TsDMCnrItem::standardDrop(TsDMDropEvent& event) {
    TsDMCnrItem& item = event.sourceItem();
    TsCnrObj* obj = item.object();
    TsCnrCtl* target = event.targetContainer();
    TsCnrCtl* source = item.sourceContainer();
    TsCnrObj* onto = event.objectUnderPointer();
    // The checks run in this order: the object must still be in its source, any object under the
    // pointer must belong to the target, and a drop onto the object itself is refused.
    if (!obj || !target || !source || !source->containsObject(obj))
        return false;
    if (onto && !target->containsObject(onto))
        return false;
    if (onto == obj)
        return false;
    if (event.operation() == tsDragMove) {
        // A subtree cannot go inside itself.
        if (target == source && onto && source->tree().isDescendant(onto, obj))
            return false;
        // Within one container the object is only repositioned under onto (at the top level when
        // onto is null), and no discard is asked for.
        if (target == source) {
            target->moveObject(obj, onto);
            return true;
        }
        // Between containers the source item is asked to discard first. The object is added to the
        // target only if the source really let go of it, so a sourceDiscard that keeps the object
        // turns the move into a refusal.
        TsDMDiscardEvent discard(event.sourceOperation(), obj);
        if (!item.sourceDiscard(discard) || source->containsObject(obj))
            return false;
        target->addObject(obj, onto);
        return true;
    }
    // A copy succeeds when copyObject returns a new object. Any other operation, such as a link,
    // is refused here even though the base item reports it as supported.
    if (event.operation() == tsDragCopy)
        return target->copyObject(obj, onto) != nullptr;
    return false;
}

// ---- the source operation ----

TsDMSourceOperation::TsDMSourceOperation(TsCnrCtl* source, unsigned long operation)
    : source_(source), operation_(operation) {}

TsDMSourceOperation::~TsDMSourceOperation() = default;

// Items are numbered from 1: with three items, numbers 1 to 3 map to indices 0 to 2, and 0 or 4
// give null.
TsDMCnrItem* TsDMSourceOperation::item(std::size_t i) const {
    return i >= 1 && i <= items_.size() ? items_[i - 1].get() : nullptr;
}

void TsDMSourceOperation::addItem(std::unique_ptr<TsDMCnrItem> item) {
    items_.push_back(std::move(item));
}

void TsDMSourceOperation::replaceItem(std::size_t i, std::unique_ptr<TsDMCnrItem> item) {
    // An out-of-range number is ignored, and the passed item is then destroyed with its
    // unique_ptr.
    if (i >= 1 && i <= items_.size())
        items_[i - 1] = std::move(item);
}

// Only stores the values. It returns the operation so that calls can be chained.
TsDMSourceOperation& TsDMSourceOperation::setImageOptions(int style, int offsetX, int offsetY) {
    imageStyle_ = style;
    imageOffsetX_ = offsetX;
    imageOffsetY_ = offsetY;
    return *this;
}

// ---- providers ----

namespace {
struct Attachment {
    TsDMItemProvider* provider;
    // The map key is only an address, so the handle is what tells a live container apart from a
    // later one at the same address.
    TsWindowHandle container; // so that a new container at the same address is not served
};
// Guards the map for attaching, lookup, pruning and provider destruction.
std::mutex providersMutex;
std::map<const TsCnrCtl*, Attachment>& providers() {
    // Never destroyed: providers and handlers that live until exit still find it.
    static auto* m = new std::map<const TsCnrCtl*, Attachment>;
    return *m;
}
} // namespace

// Erases every entry that names this provider, so providerOf never hands out a destroyed provider.
// erase returns the next iterator, which keeps the loop valid while entries go.
TsDMItemProvider::~TsDMItemProvider() {
    std::lock_guard lock(providersMutex);
    auto& m = providers();
    for (auto it = m.begin(); it != m.end();)
        it = it->second.provider == this ? m.erase(it) : std::next(it);
}

bool TsDMItemProvider::provideSourceItems(TsDMSourceOperation& op) {
    return TsDMCnrItem::replaceSourceItems(op);
}

bool TsDMItemProvider::provideEnterSupport(TsDMEnterEvent& event) {
    // Copy needs the copyable bit and any other operation needs the moveable bit. Every item must
    // have it, and no item may be the object under the pointer. Example: with three items where
    // the second is the pointed object, the loop stops at i = 2 with ok false. A drag with no
    // items is refused.
    const unsigned long need = event.operation() == tsDragCopy ? tsDragCopyable : tsDragMoveable;
    bool ok = event.sourceOperation().numberOfItems() > 0;
    for (std::size_t i = 1; ok && i <= event.sourceOperation().numberOfItems(); ++i) {
        TsDMCnrItem* item = event.sourceOperation().item(i);
        ok = (item->supportedOperations() & need) && item->object() != event.objectUnderPointer();
    }
    // The decision travels in the event. The base always returns true, meaning it decided.
    event.setDropAllowed(ok);
    return true;
}

std::unique_ptr<TsDMCnrItem> TsDMItemProvider::provideTargetItem(const TsDMCnrItem& arriving) {
    // Copies the arriving item, so the target item has the same source and object. A derived
    // provider can return a subclass instead.
    return std::make_unique<TsDMCnrItem>(arriving);
}

void TsDMItemProvider::attachTo(TsCnrCtl* container) {
    if (!container)
        return;
    std::lock_guard lock(providersMutex);
    // Assignment replaces an earlier provider of the same container.
    providers()[container] = Attachment{this, TsWindowHandle(container)};
}

TsDMItemProvider* TsDMItemProvider::providerOf(const TsCnrCtl* container) {
    std::lock_guard lock(providersMutex);
    auto it = providers().find(container);
    if (it == providers().end())
        return nullptr;
    // A dead handle means the container at this address is gone. Its entry is removed here, so a
    // new container at that address finds no provider until one is attached to it.
    if (!it->second.container.alive()) {
        providers().erase(it);
        return nullptr;
    }
    return it->second.provider;
}

// ---- a drag ----

TsCnrDrag::TsCnrDrag(TsCnrCtl* source, unsigned long operation) : op_(source, operation) {}

TsCnrDrag::~TsCnrDrag() {
    // Clears any drop emphasis still shown, so a drag destroyed midway leaves no highlighted
    // object.
    setEmphasis(nullptr, nullptr);
}

std::unique_ptr<TsCnrDrag> TsCnrDrag::begin(TsCnrCtl* source, TsCnrObj* object,
                                            unsigned long operation) {
    TsDMItemProvider* provider = TsDMItemProvider::providerOf(source);
    // attachTo ignores null, so a null source finds no provider and the drag is refused.
    if (!source || !provider)
        return nullptr;
    // Pressing on an unselected object makes it the only selection, so the drag carries it and not
    // the earlier selection. Pressing on a selected object keeps the whole selection.
    if (object && source->containsObject(object) && !object->isSelected())
        source->selectOnly(object);
    // Plain new, because the constructor is private and make_unique cannot reach it.
    std::unique_ptr<TsCnrDrag> drag(new TsCnrDrag(source, operation));
    if (!provider->provideSourceItems(drag->op_) || drag->op_.numberOfItems() == 0)
        return nullptr;
    return drag;
}

void TsCnrDrag::setEmphasis(TsCnrCtl* target, TsCnrObj* object) {
    auto* shown = static_cast<TsCnrCtl*>(emphasisCnr_.get());
    // The old emphasis is removed only while its container still exists and still holds the
    // object, since its window may have closed during the drag.
    if (emphasisObj_ && shown && shown->containsObject(emphasisObj_))
        shown->setDropEmphasis(emphasisObj_, false);
    emphasisCnr_ = TsWindowHandle(target);
    emphasisObj_ = object;
    if (object && target)
        target->setDropEmphasis(object, true);
}

bool TsCnrDrag::moveOver(TsCnrCtl* target, TsCnrObj* object) {
    if (done_)
        return false;
    // The same container and object give the cached answer, so the enter check runs once per place
    // rather than on every mouse move.
    if (entered_ && target == target_ && object == over_)
        return allowed_;
    entered_ = true;
    target_ = target;
    over_ = object;
    // Reset before asking, so a target without a provider refuses the drop.
    allowed_ = false;
    if (TsDMItemProvider* provider = TsDMItemProvider::providerOf(target)) {
        TsDMEnterEvent event(op_, target, object);
        provider->provideEnterSupport(event);
        allowed_ = event.isDropAllowed();
    }
    setEmphasis(allowed_ ? target : nullptr, allowed_ ? object : nullptr);
    return allowed_;
}

void TsCnrDrag::leave() {
    // Forgets the place, so the next moveOver runs the enter check even over the place just left.
    entered_ = false;
    target_ = nullptr;
    over_ = nullptr;
    allowed_ = false;
    setEmphasis(nullptr, nullptr);
}

bool TsCnrDrag::drop() {
    if (done_ || !allowed_ || !target_)
        return false;
    // done_ is set before the provider lookup, so a drag drops at most once, even when the target
    // lost its provider and the result is false.
    done_ = true;
    setEmphasis(nullptr, nullptr);
    TsDMItemProvider* provider = TsDMItemProvider::providerOf(target_);
    if (!provider)
        return false;
    bool result = true;
    // Every item is dropped even after an earlier one failed. The result is false if any target
    // item was missing or its targetDrop failed.
    for (std::size_t i = 1; i <= op_.numberOfItems(); ++i) {
        TsDMCnrItem* sourceItem = op_.item(i);
        // The target item lives only for its own targetDrop call. The event carries the source
        // item, which standardDrop reads.
        std::unique_ptr<TsDMCnrItem> targetItem = provider->provideTargetItem(*sourceItem);
        TsDMDropEvent event(op_, *sourceItem, target_, over_);
        if (!targetItem || !targetItem->targetDrop(event))
            result = false;
    }
    return result;
}

// ---- the mouse ----

namespace {

// The drag that the mouse is making; only one at a time exists.
std::unique_ptr<TsCnrDrag> mouseDrag;
// Read by lastMouseDrop. A left press in an enabled container resets it, and only a drop at an
// allowed place sets it.
TsCnrDrag::Outcome lastMouseOutcome;

// The viewport property that points back to its DragFilter. containerAt uses it to find
// containers, and enableMouse uses it to avoid installing a second filter.
const char* const filterProperty = "koraltDragFilter";

// The pointer's shape says what a drop there would do.
void showPointer(const TsCnrDrag* drag) {
    // Example: no drag or a refused place gives the forbidden shape; a copy gives the copy shape;
    // every other operation gives the move shape.
    const Qt::CursorShape shape = !drag || !drag->isDropAllowed()   ? Qt::ForbiddenCursor
                                  : drag->operation() == tsDragCopy ? Qt::DragCopyCursor
                                                                    : Qt::DragMoveCursor;
    // Changes the cursor pushed by startDrag instead of pushing another, so the single restore in
    // endDrag undoes it.
    QGuiApplication::changeOverrideCursor(QCursor(shape));
}

class DragFilter;
// The container where the mouse's drag began.
DragFilter* dragOwner = nullptr;

// Escape ends a drag without a drop, wherever the keyboard goes.
class EscapeFilter : public QObject {
public:
    explicit EscapeFilter(std::function<void()> cancel) : cancel_(std::move(cancel)) {}

protected:
    // Installed on the application, so it sees key presses for every widget. Escape is consumed so
    // that it ends only the drag, and all other events pass on.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(e)->key() != Qt::Key_Escape)
            return false;
        cancel_();
        return true;
    }

private:
    std::function<void()> cancel_;
};

// The program's containers keep drags among themselves, so the drag follows the mouse
// itself rather than going through the platform's drag and drop: the container where the
// button went down holds the pointer until the button comes up (as the platform's implicit
// grab has it) and finds the container under the pointer on each move.
class DragFilter : public QObject {
public:
    // Parented to the view, so it is destroyed with it. Its destructor ends the drag it owns,
    // without a drop.
    DragFilter(TsCnrCtl* cnr, QTreeView* view) : QObject(view), cnr_(cnr), view_(view) {}
    ~DragFilter() override { endDrag(false, QPoint()); }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        switch (e->type()) {
        case QEvent::MouseButtonPress: {
            auto* me = static_cast<QMouseEvent*>(e);
            // A drag whose button-up never came (another window took it) ends here.
            if (dragOwner)
                dragOwner->endDrag(false, QPoint());
            pressObj_ = nullptr;
            if (me->button() == Qt::LeftButton) {
                // Each left press clears the last outcome and records where it went down and on
                // which object. A press between rows records null, and no drag starts from it.
                lastMouseOutcome = {};
                pressPos_ = me->position().toPoint();
                pressObj_ = tsCnrObjectAt(view_, pressPos_);
            }
            // The press passes on, so the view still selects as usual.
            return false;
        }
        case QEvent::MouseMove: {
            auto* me = static_cast<QMouseEvent*>(e);
            // While this filter owns the drag, every move goes to follow and is consumed, so the
            // view does not act on it.
            if (dragOwner == this) {
                follow(me->globalPosition().toPoint());
                return true;
            }
            if (!(me->buttons() & Qt::LeftButton) || !pressObj_)
                return false;
            // The drag starts only after moving at least startDragDistance in Manhattan length.
            // With a distance of 10, moving 6 right and 3 down (9) is ignored, and 6 and 4 (10)
            // starts it.
            if ((me->position().toPoint() - pressPos_).manhattanLength() <
                QApplication::startDragDistance())
                return false;
            startDrag(me->modifiers(), me->globalPosition().toPoint());
            // Consumes the move only when a drag really began; if begin refused, the view gets the
            // move.
            return dragOwner == this;
        }
        case QEvent::MouseButtonRelease:
            pressObj_ = nullptr;
            // Releases in views that do not own a drag pass on untouched.
            if (dragOwner != this)
                return false;
            endDrag(true, static_cast<QMouseEvent*>(e)->globalPosition().toPoint());
            return true;
        default:
            return false;
        }
    }

private:
    void startDrag(Qt::KeyboardModifiers mods, QPoint global) {
        // Ctrl is read once, when the drag starts; pressing or releasing it later does not switch
        // the operation.
        const unsigned long asked = (mods & Qt::ControlModifier) ? tsDragCopy : tsDragMove;
        TsCnrObj* obj = pressObj_;
        // Cleared, so a start that begin refuses is not retried on every following move.
        pressObj_ = nullptr;
        mouseDrag = TsCnrDrag::begin(cnr_, obj, asked);
        if (!mouseDrag)
            return;
        dragOwner = this;
        // Starts as forbidden; the follow call below sets the real shape.
        QGuiApplication::setOverrideCursor(QCursor(Qt::ForbiddenCursor));
        escape_ = std::make_unique<EscapeFilter>([this] { endDrag(false, QPoint()); });
        qApp->installEventFilter(escape_.get());
        // Repeats follow at the last position every 50 ms, so edge scrolling goes on and the place
        // is checked again while the mouse rests.
        edgeTimer_ = std::make_unique<QTimer>();
        QObject::connect(edgeTimer_.get(), &QTimer::timeout, [this] { follow(lastGlobal_); });
        edgeTimer_->start(50);
        follow(global);
    }

    struct Place {
        TsCnrCtl* container = nullptr;
        TsCnrObj* obj = nullptr; // null between rows
    };

    // The container under the pointer and the object there; no container outside every
    // container that takes part, and over one that is locked.
    static Place containerAt(QPoint global) {
        // Walks from the widget under the pointer up through its parents to the first one carrying
        // the filter property. A locked container gives an empty place, so the drag leaves it.
        for (QWidget* w = QApplication::widgetAt(global); w; w = w->parentWidget()) {
            auto* f = dynamic_cast<DragFilter*>(w->property(filterProperty).value<QObject*>());
            if (!f)
                continue;
            if (f->cnr_->isOperatorLocked())
                return {};
            return {f->cnr_, tsCnrObjectAt(f->view_, f->view_->viewport()->mapFromGlobal(global))};
        }
        return {};
    }

    // A drag near the top or bottom edge of a container scrolls it a step, and on while it
    // stays there, so that rows out of sight can be reached.
    static void scrollNearEdge(QPoint global) {
        for (QWidget* w = QApplication::widgetAt(global); w; w = w->parentWidget()) {
            auto* f = dynamic_cast<DragFilter*>(w->property(filterProperty).value<QObject*>());
            if (!f)
                continue;
            const QWidget* vp = f->view_->viewport();
            const int y = vp->mapFromGlobal(global).y();
            // The margin is the larger of 8 pixels and one line height. With a 15-pixel line, the
            // top and bottom 15 pixels each scroll by one single step per call.
            const int margin = std::max(8, f->view_->fontMetrics().height());
            QScrollBar* bar = f->view_->verticalScrollBar();
            if (y < margin)
                bar->setValue(bar->value() - bar->singleStep());
            else if (y >= vp->height() - margin)
                bar->setValue(bar->value() + bar->singleStep());
            return;
        }
    }

    void follow(QPoint global) {
        lastGlobal_ = global;
        // Scrolls before finding the place, so the object is looked up in the scrolled view.
        scrollNearEdge(global);
        if (Place place = containerAt(global); place.container)
            mouseDrag->moveOver(place.container, place.obj);
        else
            mouseDrag->leave();
        showPointer(mouseDrag.get());
    }

    // Drops at the pointer when drop is set and the place allows it; else the drag ends
    // without a drop.
    void endDrag(bool drop, QPoint global) {
        // Does nothing unless this filter owns the drag, so a second call, from the destructor or
        // from Escape after the drag has ended, is harmless.
        if (dragOwner != this)
            return;
        if (drop)
            follow(global);
        dragOwner = nullptr;
        escape_.reset();
        edgeTimer_.reset();
        QGuiApplication::restoreOverrideCursor();
        // The global is emptied here, and the local destroys the drag when this returns.
        const std::unique_ptr<TsCnrDrag> drag = std::move(mouseDrag);
        // A cancel or a refused place leaves the outcome as the press reset it, with no operation.
        if (!drop || !drag->isDropAllowed())
            return;
        const unsigned long op = drag->operation();
        lastMouseOutcome = {op, drag->drop()};
    }

    TsCnrCtl* cnr_;
    QTreeView* view_;
    QPoint pressPos_;
    TsCnrObj* pressObj_ = nullptr;
    std::unique_ptr<EscapeFilter> escape_;
    std::unique_ptr<QTimer> edgeTimer_;
    QPoint lastGlobal_;
};

} // namespace

TsCnrDrag::Outcome TsCnrDrag::lastMouseDrop() {
    return lastMouseOutcome;
}

void TsCnrDrag::enableMouse(TsCnrCtl* container) {
    if (!container)
        return;
    // Runs on the GUI thread. The property check makes repeated calls install only one filter per
    // viewport.
    tsOnGui([container] {
        QTreeView* view = tsCnrViewOf(container);
        if (!view || view->viewport()->property(filterProperty).isValid())
            return;
        auto* filter = new DragFilter(container, view);
        // Stored as a QObject*, so containerAt and scrollNearEdge can cast it back to DragFilter.
        view->viewport()->setProperty(filterProperty, QVariant::fromValue<QObject*>(filter));
        view->viewport()->installEventFilter(filter);
    });
}
