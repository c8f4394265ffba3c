// Drag and drop of container objects: within one container and between containers.
//
// A drag moves or copies the objects of one container (TsCnrCtl) to another or to a new
// place in the same one. The program takes part through an item provider attached to
// each container that joins in:
//
//   - when a drag begins, the source's provider supplies one drag item per dragged object
//     (TsDMCnrItem, or a class derived from it);
//   - whenever the pointer enters a container or moves onto another object during the
//     drag, the target's provider decides whether a drop is allowed there and which
//     operation it is (copy 1 or move 2);
//   - on the drop the target's provider makes a target item for each arriving item and
//     calls its targetDrop(); the base targetDrop is the container's standard drop.
//
//   class CardItem : public TsDMCnrItem { ... bool targetDrop(TsDMDropEvent&) override; };
//   TsDMItemProviderFor<CardItem> provider(&tree);     // or provider.attachTo(&tree)
//
// The mouse drives drags in the program (TsCnrDrag::enableMouse) through these steps:
//
//   auto drag = TsCnrDrag::begin(&source, card);
//   if (drag->moveOver(&target, nullptr))               // the empty area
//       drag->drop();
//
// Everything here runs on the GUI thread.
#pragma once

#include "tessel/core/TsCnrObj.h"
#include "tessel/core/TsIds.h"
#include "tessel/qt/TsWindow.h"

#include <cstddef>
#include <memory>
#include <vector>

class TsCnrCtl;
class TsDMSourceOperation;

// Bits of TsDMCnrItem::supportedOperations.
enum : unsigned long { tsDragCopyable = 1, tsDragMoveable = 2, tsDragLinkable = 4 };

class TsDMCnrItem;

// The pointer entered a container, or moved onto another object in it.
class TsDMEnterEvent {
public:
    TsDMEnterEvent(TsDMSourceOperation& op, TsCnrCtl* target, TsCnrObj* object)
        : op_(op), target_(target), object_(object) {}
    TsDMSourceOperation& sourceOperation() const { return op_; }
    TsCnrCtl* targetContainer() const { return target_; }
    // The object under the pointer; null over the container's empty area.
    TsCnrObj* objectUnderPointer() const { return object_; }
    unsigned long operation() const;
    void setOperation(unsigned long op);
    void setDropAllowed(bool allowed) { allowed_ = allowed; }
    bool isDropAllowed() const { return allowed_; }

private:
    TsDMSourceOperation& op_;
    TsCnrCtl* target_;
    TsCnrObj* object_;
    bool allowed_ = false;
};

// The drop of one item. sourceItem is the item the source supplied for it.
class TsDMDropEvent {
public:
    TsDMDropEvent(TsDMSourceOperation& op, TsDMCnrItem& sourceItem, TsCnrCtl* target,
                  TsCnrObj* object)
        : op_(op), sourceItem_(sourceItem), target_(target), object_(object) {}
    TsDMSourceOperation& sourceOperation() const { return op_; }
    TsDMCnrItem& sourceItem() const { return sourceItem_; }
    TsCnrCtl* targetContainer() const { return target_; }
    TsCnrObj* objectUnderPointer() const { return object_; }
    unsigned long operation() const;
    void setOperation(unsigned long op);

private:
    TsDMSourceOperation& op_;
    TsDMCnrItem& sourceItem_;
    TsCnrCtl* target_;
    TsCnrObj* object_;
};

// The source is asked to give up a moved object.
class TsDMDiscardEvent {
public:
    TsDMDiscardEvent(TsDMSourceOperation& op, TsCnrObj* object) : op_(op), object_(object) {}
    TsDMSourceOperation& sourceOperation() const { return op_; }
    TsCnrObj* object() const { return object_; }

private:
    TsDMSourceOperation& op_;
    TsCnrObj* object_;
};

// One dragged container object: where it came from and what may be done with it.
class TsDMCnrItem {
public:
    TsDMCnrItem(TsCnrCtl* sourceContainer, TsCnrObj* object);
    // A target item for an arriving one: the same object and source.
    TsDMCnrItem(const TsDMCnrItem& arriving) = default;
    TsDMCnrItem& operator=(const TsDMCnrItem&) = delete;
    virtual ~TsDMCnrItem();

    TsCnrCtl* sourceContainer() const { return source_; }
    TsCnrObj* object() const { return object_; }

    // tsDragCopyable | tsDragMoveable | tsDragLinkable for the base.
    virtual unsigned long supportedOperations() const;
    // Takes the object out of its source container (it is not deleted); true.
    virtual bool sourceDiscard(TsDMDiscardEvent& event);
    // The container's standard drop (see standardDrop).
    virtual bool targetDrop(TsDMDropEvent& event);

    // One default item per selected object of the source container, in the order of the
    // tree. Returns false when nothing is selected.
    static bool replaceSourceItems(TsDMSourceOperation& op);

    // The container's own drop: nothing onto the object itself or into its own subtree;
    // a move puts the object with its children under the object under the pointer (the
    // top level over the empty area) of the target container, asking the source to give
    // it up first when the containers differ; a copy adds objectCopy() of it there.
    static bool standardDrop(TsDMDropEvent& event);

private:
    TsCnrCtl* source_;
    TsCnrObj* object_;
};

// The items of one drag and its operation.
class TsDMSourceOperation {
public:
    TsDMSourceOperation(TsCnrCtl* source, unsigned long operation);
    ~TsDMSourceOperation();
    TsCnrCtl* sourceContainer() const { return source_; }
    std::size_t numberOfItems() const { return items_.size(); }
    // Item number i, counted from 1.
    TsDMCnrItem* item(std::size_t i) const;
    void addItem(std::unique_ptr<TsDMCnrItem> item);
    // Puts item in place of item number i (counted from 1); the old one is destroyed.
    void replaceItem(std::size_t i, std::unique_ptr<TsDMCnrItem> item);
    unsigned long operation() const { return operation_; }
    void setOperation(unsigned long op) { operation_ = op; }
    // How the drag image is drawn: a style and the pointer's offset into the image.
    TsDMSourceOperation& setImageOptions(int style, int offsetX, int offsetY);
    int imageStyle() const { return imageStyle_; }
    int imageOffsetX() const { return imageOffsetX_; }
    int imageOffsetY() const { return imageOffsetY_; }

private:
    TsCnrCtl* source_;
    unsigned long operation_;
    std::vector<std::unique_ptr<TsDMCnrItem>> items_;
    int imageStyle_ = 0, imageOffsetX_ = 0, imageOffsetY_ = 0;
};

// What a container contributes to drags: its source items, the enter check and the
// target items. One provider may serve several containers.
class TsDMItemProvider {
public:
    TsDMItemProvider() = default;
    TsDMItemProvider(const TsDMItemProvider&) = delete;
    TsDMItemProvider& operator=(const TsDMItemProvider&) = delete;
    // Detaches from every container it serves.
    virtual ~TsDMItemProvider();

    // Fills the items of a drag that starts in an attached container.
    virtual bool provideSourceItems(TsDMSourceOperation& op);
    // The base allows a drop of objects whose items support the operation, except onto
    // a dragged object itself. Returns true when it decided.
    virtual bool provideEnterSupport(TsDMEnterEvent& event);
    // The target item for an arriving item.
    virtual std::unique_ptr<TsDMCnrItem> provideTargetItem(const TsDMCnrItem& arriving);

    // Makes this the container's provider (replacing any other); null does nothing.
    void attachTo(TsCnrCtl* container);
    static TsDMItemProvider* providerOf(const TsCnrCtl* container);
};

// A provider whose items are of class T: T has the constructor T(const TsDMCnrItem&) and
// a static bool T::replaceSourceItems(TsDMSourceOperation&).
template <class T> class TsDMItemProviderFor : public TsDMItemProvider {
public:
    bool provideSourceItems(TsDMSourceOperation& op) override { return T::replaceSourceItems(op); }
    std::unique_ptr<TsDMCnrItem> provideTargetItem(const TsDMCnrItem& arriving) override {
        return std::make_unique<T>(arriving);
    }
};

// One drag in progress.
class TsCnrDrag {
public:
    // Starts a drag of the source's selected objects; object (when given and not
    // selected) becomes the selection first. Null when the source has no provider or the
    // provider supplies no items. operation is what the operator's keys ask for.
    static std::unique_ptr<TsCnrDrag> begin(TsCnrCtl* source, TsCnrObj* object,
                                            unsigned long operation = tsDragMove);
    ~TsCnrDrag();

    // The pointer is over target, on object (null: the empty area). The enter check runs
    // when the container or the object changed since the last call. Answers whether a
    // drop is allowed there; the object under the pointer gets drop emphasis then.
    bool moveOver(TsCnrCtl* target, TsCnrObj* object);
    // The pointer left every container.
    void leave();
    bool isDropAllowed() const { return allowed_; }
    unsigned long operation() const { return op_.operation(); }
    TsDMSourceOperation& sourceOperation() { return op_; }

    // Drops at the pointer's place, when allowed: answers whether every item's drop
    // succeeded. The drag is over afterwards.
    bool drop();

    // What the mouse's last drag dropped: the operation (none when the drop was refused or
    // the drag ended without one) and whether every item's drop succeeded. Cleared when
    // the left button goes down in a container that takes part in drags.
    struct Outcome {
        unsigned long operation = tsDragNone;
        bool result = false;
    };
    static Outcome lastMouseDrop();

    // Lets the operator drag objects out of and into the container with the mouse: the left
    // button pressed on an object and moved drags it (copies it with Ctrl held), and lets
    // go over a container that takes part, or Escape ends the drag without a drop.
    static void enableMouse(TsCnrCtl* container);

private:
    TsCnrDrag(TsCnrCtl* source, unsigned long operation);
    void setEmphasis(TsCnrCtl* target, TsCnrObj* object);

    TsDMSourceOperation op_;
    TsCnrCtl* target_ = nullptr;
    TsCnrObj* over_ = nullptr;
    bool entered_ = false;
    bool allowed_ = false;
    // The container may go while the drag is over it (its window closes): the handle says so
    // before its object is touched.
    TsWindowHandle emphasisCnr_;
    TsCnrObj* emphasisObj_ = nullptr;
    bool done_ = false;
};
