/*
 * Carries out the program's side of dragging cards between trees. A provider answers each
 * drag-enter by building a context from both trees, the dragged card and the object under the
 * pointer. It asks the drag rules for an operation and stores it on the card. The target item's
 * targetDrop reads that operation back, applies the aggregate-child and editor rules, and then
 * either copies the card itself or leaves the drop to the base class.
 */
#include "gui/QKDragDrop.h"

#include "gui/core/QKDocument.h"
#include "gui/core/QKDragRules.h"
#include "model/QKControlCard.h"
#include "tessel/qt/TsCnrCtl.h"

namespace {

// Null for anything in a tree that is not a card, and for a null object.
QKControlCard* cardOf(TsCnrObj* obj) {
    return dynamic_cast<QKControlCard*>(obj);
}

// What the rules need to know about a drag at this point.
sDragContext contextOf(TsCnrCtl* source, TsCnrCtl* target, QKControlCard* card, TsCnrObj* onto) {
    sDragContext c;
    c.sourceTree = source ? source->id() : 0;
    c.targetTree = target ? target->id() : 0;
    c.sourceType = card ? card->objType().type : 0;
    c.overObject = onto != nullptr;
    QKControlCard* ontoCard = cardOf(onto);
    c.targetType = ontoCard ? ontoCard->objType().type : 0;
    c.agg = dragAggAllowed(card != nullptr, card ? card->aggChildType() : TsString());
    c.self = onto && onto == card;
    return c;
}

TsString firstOperandValue(const QKControlCard* card) {
    return card->firstControl() ? card->firstControl()->value() : TsString();
}

} // namespace

QKCardDragItem::QKCardDragItem(const TsDMCnrItem& item, QKDocument* document)
    : TsDMCnrItem(item), document_(document) {}

QKCardDragItem::~QKCardDragItem() = default;

QKControlCard* QKCardDragItem::card() const {
    return cardOf(object());
}

unsigned long QKCardDragItem::supportedOperations() const {
    // Only copy and move survive from whatever the base allows.
    return TsDMCnrItem::supportedOperations() & (tsDragCopyable | tsDragMoveable);
}

bool QKCardDragItem::sourceDiscard(TsDMDiscardEvent& event) {
    // A card no longer in its source tree is left alone; success is reported either way.
    if (sourceContainer() && sourceContainer()->containsObject(object()))
        sourceContainer()->removeObject(object());
    return true;
}

bool QKCardDragItem::replaceSourceItems(TsDMSourceOperation& op) {
    const bool result = TsDMCnrItem::replaceSourceItems(op);
    // Items are numbered from 1; each replacement wraps the same item and carries no document.
    for (std::size_t i = 1; i <= op.numberOfItems(); ++i)
        op.replaceItem(i, std::make_unique<QKCardDragItem>(*op.item(i)));
    op.setImageOptions(0, 25, 25);
    return result;
}

bool QKCardDragItem::targetDrop(TsDMDropEvent& event) {
    QKControlCard* dragged = card();
    TsCnrCtl* target = event.targetContainer();
    TsCnrObj* onto = event.objectUnderPointer();
    if (!dragged || !target)
        return false;
    // The operation chosen at drag-enter and stored on the card overrides the event's own.
    event.setOperation(dragged->dragOperation());
    const sDragContext c = contextOf(sourceContainer(), target, dragged, onto);

    bool changedCard = false;
    // A move makes the aggregate child at once and clears the copy flag; a copy only sets the
    // flag.
    if (dropMakesAggregateChild(c)) {
        if (event.operation() == tsDragMove) {
            dragged->makeAggregateChild(firstOperandValue(dragged));
            dragged->setMakeAggregateChildOnCopy(false);
            changedCard = true;
        } else {
            dragged->setMakeAggregateChildOnCopy(true);
        }
    }
    if (dropOpensEditor(c.sourceTree, dragged->objType().subtype)) {
        dragged->setOpenEditorOnCopy(true);
        dragged->setDropContainer(target);
    }

    bool result;
    // The program's own copy succeeds only when the tree returns a new object.
    if (dropCopiedByProgram(c))
        result = target->copyObject(dragged, onto) != nullptr;
    else
        result = TsDMCnrItem::targetDrop(event);
    // A drop that was turned down changed nothing, so the built trees stay as saved.
    if ((result || changedCard) && document_)
        document_->setModified(true);
    return result;
}

QKCardDragProvider::QKCardDragProvider(QKDocument& document, TsCnrCtl* tree) : document_(document) {
    if (tree)
        attachTo(tree);
}

QKCardDragProvider::~QKCardDragProvider() = default;

// Each item arriving at this tree gets the document, so its drop can mark it changed.
std::unique_ptr<TsDMCnrItem> QKCardDragProvider::provideTargetItem(const TsDMCnrItem& arriving) {
    return std::make_unique<QKCardDragItem>(arriving, &document_);
}

void QKCardDragProvider::attachTo(TsCnrCtl* tree) {
    TsDMItemProvider::attachTo(tree);
    TsCnrDrag::enableMouse(tree);
}

bool QKCardDragProvider::checkDragEnter(TsDMEnterEvent& event) {
    TsDMItemProvider::provideEnterSupport(event);
    TsDMSourceOperation& op = event.sourceOperation();
    // Only the first item decides; with no items, or a non-card first item, the drag is refused.
    QKControlCard* card = op.numberOfItems() ? cardOf(op.item(1)->object()) : nullptr;
    const int operation = dragEnterOperation(
        contextOf(op.sourceContainer(), event.targetContainer(), card, event.objectUnderPointer()));
    if (operation == tsDragNone || !card) {
        event.setDropAllowed(false);
        return true;
    }
    // Stored on the card so that targetDrop applies the same operation.
    card->setDragOperation(operation);
    event.setOperation(operation);
    event.setDropAllowed(true);
    return true;
}
