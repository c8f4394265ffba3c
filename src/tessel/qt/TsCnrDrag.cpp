#include "tessel/qt/TsCnrDrag.h"

#include "tessel/qt/TsCnrCtl.h"
#include "tessel/qt/TsWindowImpl.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTreeWidget>

#include <map>
#include <mutex>

// ---- events ----

TsCnrCtl* TsDMEnterEvent::sourceContainer() const {
    return op_.sourceContainer();
}
unsigned long TsDMEnterEvent::operation() const {
    return op_.operation();
}
void TsDMEnterEvent::setOperation(unsigned long op) {
    op_.setOperation(op);
}

TsCnrCtl* TsDMDropEvent::sourceContainer() const {
    return op_.sourceContainer();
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
    return tsDragCopyable | tsDragMoveable | tsDragLinkable;
}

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
    source->tree().forEach([&](TsCnrObj* o) {
        if (o->isSelected())
            selected.push_back(o);
    });
    for (auto* o : selected)
        op.addItem(std::make_unique<TsDMCnrItem>(source, o));
    return !selected.empty();
}

bool TsDMCnrItem::standardDrop(TsDMDropEvent& event) {
    TsDMCnrItem& item = event.sourceItem();
    TsCnrObj* obj = item.object();
    TsCnrCtl* target = event.targetContainer();
    TsCnrCtl* source = item.sourceContainer();
    TsCnrObj* onto = event.objectUnderPointer();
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
        if (target == source) {
            target->moveObject(obj, onto);
            return true;
        }
        TsDMDiscardEvent discard(event.sourceOperation(), obj);
        if (!item.sourceDiscard(discard) || source->containsObject(obj))
            return false;
        target->addObject(obj, onto);
        return true;
    }
    if (event.operation() == tsDragCopy)
        return target->copyObject(obj, onto) != nullptr;
    return false;
}

// ---- the source operation ----

TsDMSourceOperation::TsDMSourceOperation(TsCnrCtl* source, unsigned long operation)
    : source_(source), operation_(operation) {}

TsDMSourceOperation::~TsDMSourceOperation() = default;

TsDMCnrItem* TsDMSourceOperation::item(std::size_t i) const {
    return i >= 1 && i <= items_.size() ? items_[i - 1].get() : nullptr;
}

void TsDMSourceOperation::addItem(std::unique_ptr<TsDMCnrItem> item) {
    items_.push_back(std::move(item));
}

void TsDMSourceOperation::replaceItem(std::size_t i, std::unique_ptr<TsDMCnrItem> item) {
    if (i >= 1 && i <= items_.size())
        items_[i - 1] = std::move(item);
}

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
    TsWindowHandle container; // so that a new container at the same address is not served
};
std::mutex providersMutex;
std::map<const TsCnrCtl*, Attachment>& providers() {
    // Never destroyed: providers and handlers that live until exit still find it.
    static auto* m = new std::map<const TsCnrCtl*, Attachment>;
    return *m;
}
} // namespace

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
    const unsigned long need = event.operation() == tsDragCopy ? tsDragCopyable : tsDragMoveable;
    bool ok = event.sourceOperation().numberOfItems() > 0;
    for (std::size_t i = 1; ok && i <= event.sourceOperation().numberOfItems(); ++i) {
        TsDMCnrItem* item = event.sourceOperation().item(i);
        ok = (item->supportedOperations() & need) && item->object() != event.objectUnderPointer();
    }
    event.setDropAllowed(ok);
    return true;
}

std::unique_ptr<TsDMCnrItem> TsDMItemProvider::provideTargetItem(const TsDMCnrItem& arriving) {
    return std::make_unique<TsDMCnrItem>(arriving);
}

void TsDMItemProvider::attachTo(TsCnrCtl* container) {
    if (!container)
        return;
    std::lock_guard lock(providersMutex);
    providers()[container] = Attachment{this, TsWindowHandle(container)};
}

void TsDMItemProvider::detachFrom(TsCnrCtl* container) {
    std::lock_guard lock(providersMutex);
    auto it = providers().find(container);
    if (it != providers().end() && it->second.provider == this)
        providers().erase(it);
}

TsDMItemProvider* TsDMItemProvider::providerOf(const TsCnrCtl* container) {
    std::lock_guard lock(providersMutex);
    auto it = providers().find(container);
    if (it == providers().end())
        return nullptr;
    if (!it->second.container.alive()) {
        providers().erase(it);
        return nullptr;
    }
    return it->second.provider;
}

// ---- a drag ----

TsCnrDrag::TsCnrDrag(TsCnrCtl* source, unsigned long operation) : op_(source, operation) {}

TsCnrDrag::~TsCnrDrag() {
    setEmphasis(nullptr, nullptr);
}

std::unique_ptr<TsCnrDrag> TsCnrDrag::begin(TsCnrCtl* source, TsCnrObj* object,
                                            unsigned long operation) {
    TsDMItemProvider* provider = TsDMItemProvider::providerOf(source);
    if (!source || !provider)
        return nullptr;
    if (object && source->containsObject(object) && !object->isSelected())
        source->selectOnly(object);
    std::unique_ptr<TsCnrDrag> drag(new TsCnrDrag(source, operation));
    if (!provider->provideSourceItems(drag->op_) || drag->op_.numberOfItems() == 0)
        return nullptr;
    return drag;
}

void TsCnrDrag::setEmphasis(TsCnrCtl* target, TsCnrObj* object) {
    if (emphasisObj_ && emphasisCnr_ && emphasisCnr_->containsObject(emphasisObj_))
        emphasisCnr_->setDropEmphasis(emphasisObj_, false);
    emphasisCnr_ = target;
    emphasisObj_ = object;
    if (object && target)
        target->setDropEmphasis(object, true);
}

bool TsCnrDrag::moveOver(TsCnrCtl* target, TsCnrObj* object) {
    if (done_)
        return false;
    if (entered_ && target == target_ && object == over_)
        return allowed_;
    entered_ = true;
    target_ = target;
    over_ = object;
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
    entered_ = false;
    target_ = nullptr;
    over_ = nullptr;
    allowed_ = false;
    setEmphasis(nullptr, nullptr);
}

bool TsCnrDrag::drop() {
    if (done_ || !allowed_ || !target_)
        return false;
    done_ = true;
    setEmphasis(nullptr, nullptr);
    TsDMItemProvider* provider = TsDMItemProvider::providerOf(target_);
    if (!provider)
        return false;
    bool result = true;
    for (std::size_t i = 1; i <= op_.numberOfItems(); ++i) {
        TsDMCnrItem* sourceItem = op_.item(i);
        std::unique_ptr<TsDMCnrItem> targetItem = provider->provideTargetItem(*sourceItem);
        TsDMDropEvent event(op_, *sourceItem, target_, over_);
        if (!targetItem || !targetItem->targetDrop(event))
            result = false;
    }
    return result;
}

TsCnrDrag::Outcome TsCnrDrag::dragAndDrop(TsCnrCtl* source, TsCnrObj* object, TsCnrCtl* target,
                                          TsCnrObj* onto, unsigned long operation) {
    Outcome out;
    auto drag = begin(source, object, operation);
    if (!drag || !drag->moveOver(target, onto))
        return out;
    out.result = drag->drop();
    out.operation = drag->operation();
    return out;
}

// ---- the mouse ----

namespace {

const char* const dragMime = "application/x-koralt-container-drag";

// The drag that the mouse started; only one at a time exists.
TsCnrDrag* mouseDrag = nullptr;

// Container items carry their object in the user-role data of column 0.
TsCnrObj* objectAt(QTreeWidget* view, const QPoint& viewportPos) {
    QTreeWidgetItem* it = view->itemAt(viewportPos);
    return it ? reinterpret_cast<TsCnrObj*>(it->data(0, Qt::UserRole).value<quintptr>()) : nullptr;
}

Qt::DropAction toQt(unsigned long op) {
    return op == tsDragCopy ? Qt::CopyAction : Qt::MoveAction;
}

class DragFilter : public QObject {
public:
    DragFilter(TsCnrCtl* cnr, QTreeWidget* view) : QObject(view), cnr_(cnr), view_(view) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        switch (e->type()) {
        case QEvent::MouseButtonPress: {
            auto* me = static_cast<QMouseEvent*>(e);
            if (me->button() == Qt::LeftButton) {
                pressPos_ = me->position().toPoint();
                pressObj_ = objectAt(view_, pressPos_);
            } else {
                pressObj_ = nullptr;
            }
            return false;
        }
        case QEvent::MouseMove: {
            auto* me = static_cast<QMouseEvent*>(e);
            if (!(me->buttons() & Qt::LeftButton) || !pressObj_ || mouseDrag)
                return false;
            if ((me->position().toPoint() - pressPos_).manhattanLength() <
                QApplication::startDragDistance())
                return false;
            startDrag(me->modifiers());
            return true;
        }
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* de = static_cast<QDragMoveEvent*>(e);
            if (!mouseDrag || !de->mimeData()->hasFormat(dragMime)) {
                de->ignore();
                return true;
            }
            if (mouseDrag->moveOver(cnr_, objectAt(view_, de->position().toPoint()))) {
                de->setDropAction(toQt(mouseDrag->operation()));
                de->accept();
            } else {
                de->ignore();
            }
            return true;
        }
        case QEvent::DragLeave:
            if (mouseDrag)
                mouseDrag->leave();
            return true;
        case QEvent::Drop: {
            auto* de = static_cast<QDropEvent*>(e);
            if (!mouseDrag || !de->mimeData()->hasFormat(dragMime)) {
                de->ignore();
                return true;
            }
            mouseDrag->moveOver(cnr_, objectAt(view_, de->position().toPoint()));
            const unsigned long op = mouseDrag->operation();
            mouseDrag->drop();
            de->setDropAction(toQt(op));
            de->accept();
            return true;
        }
        default:
            return false;
        }
    }

private:
    void startDrag(Qt::KeyboardModifiers mods) {
        const unsigned long asked = (mods & Qt::ControlModifier) ? tsDragCopy : tsDragMove;
        auto drag = TsCnrDrag::begin(cnr_, pressObj_, asked);
        pressObj_ = nullptr;
        if (!drag)
            return;
        mouseDrag = drag.get();
        auto* qdrag = new QDrag(view_);
        auto* mime = new QMimeData;
        mime->setData(dragMime, QByteArray());
        qdrag->setMimeData(mime);
        const auto& op = drag->sourceOperation();
        if (QTreeWidgetItem* it = view_->currentItem(); it && !it->icon(0).isNull()) {
            qdrag->setPixmap(it->icon(0).pixmap(32, 32));
            qdrag->setHotSpot(QPoint(op.imageOffsetX(), op.imageOffsetY()));
        }
        qdrag->exec(Qt::CopyAction | Qt::MoveAction, toQt(asked));
        mouseDrag = nullptr;
    }

    TsCnrCtl* cnr_;
    QTreeWidget* view_;
    QPoint pressPos_;
    TsCnrObj* pressObj_ = nullptr;
};

} // namespace

void TsCnrDrag::enableMouse(TsCnrCtl* container) {
    if (!container)
        return;
    tsOnGui([container] {
        QWidget* w = container->impl() ? container->impl()->w() : nullptr;
        if (!w)
            return;
        auto* view = qobject_cast<QTreeWidget*>(w);
        if (!view)
            view = w->findChild<QTreeWidget*>();
        if (!view || view->property("koraltDrag").toBool())
            return;
        view->setProperty("koraltDrag", true);
        view->viewport()->setAcceptDrops(true);
        view->viewport()->installEventFilter(new DragFilter(container, view));
    });
}
