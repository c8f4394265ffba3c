// Container objects and the tree that a container shows.
//
// A TsCnrObj is one node: a text, an icon id, and its place in a TsCnrTree (parent,
// children in order, expansion, selection, in-use and drop emphasis). The tree owns its
// objects: removing an object from a tree with deleteObject() deletes it and its
// children. The tree is plain data, so models and parsers are tested without widgets; a
// TsCnrCtl (the control) shows one through a view and reports its changes to it.
//
// The tree is not locked: like every window it is changed on the GUI thread only
// (TsCnrCtl carries calls from workers there).
//
//   TsCnrTree tree;
//   auto* root = tree.add(new TsCnrObj("Resource Types", 139));
//   tree.add(new TsCnrObj("Router"), root);
//   for (TsCnrCursor c(tree); c.current(); c.next()) ...
#pragma once

#include "TsString.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

class TsCnrCtl;
class TsCnrTree;

// An object's own text: a short one in place, a longer one on the heap. Objects that keep
// a text mostly keep a short one, and a tree of them is freed without a visit to each text.
class TsCnrText {
public:
    TsCnrText() = default;
    explicit TsCnrText(std::string_view text) { assign(text); }
    TsCnrText(const TsCnrText&) = delete;
    TsCnrText& operator=(const TsCnrText&) = delete;
    ~TsCnrText() {
        if (size_ == kOnHeap)
            delete onHeap();
    }

    TsString get() const {
        return size_ == kOnHeap ? *onHeap() : TsString(std::string_view(inPlace_, size_));
    }
    void assign(std::string_view text);
    void clear();

private:
    static constexpr std::size_t kInPlace = 9;
    static constexpr unsigned char kOnHeap = 0xFF;
    TsString* onHeap() const {
        TsString* text = nullptr;
        std::memcpy(&text, inPlace_, sizeof text);
        return text;
    }
    // Holds the text itself, or the address of its heap copy.
    char inPlace_[kInPlace] = {};
    unsigned char size_ = 0; // of the text in place, or kOnHeap
};

class TsCnrObj {
public:
    explicit TsCnrObj(const TsString& text = TsString(), unsigned long iconId = 0)
        : iconId_(static_cast<std::uint32_t>(iconId)), text_(text) {}
    // Copies text and icon only; the copy belongs to no tree and keeps the text as its own.
    TsCnrObj(const TsCnrObj& other) : iconId_(other.iconId_), text_(other.iconText()) {}
    TsCnrObj& operator=(const TsCnrObj&) = delete;
    virtual ~TsCnrObj();

    TsString iconText() const { return textDerived_ ? derivedIconText() : keptText(); }
    TsCnrObj& setIconText(const TsString& text);
    unsigned long iconId() const { return iconId_; }
    TsCnrObj& setIconId(unsigned long id);
    // A number that tells this object from one made later at its address, once it has
    // been freed: a set of objects that may outlive some of them keeps serials, not
    // addresses. Serials repeat only after 2^32 objects have been made.
    unsigned serial() const { return serial_; }

    TsCnrObj* parent() const { return parent_; }
    const std::vector<TsCnrObj*>& children() const { return children_; }
    TsCnrTree* tree() const; // null when in none
    bool isExpanded() const { return expanded_; }
    bool isSelected() const { return selected_; }
    bool isInUse() const { return inUse_; }
    bool hasDropEmphasis() const { return dropEmphasis_; }

    // The container's open action (double click or Enter). The base marks the object in
    // use, as the class library does.
    virtual void openObject(TsCnrCtl* container);
    // Help panel of the node; 0 for none.
    virtual unsigned long helpPanelId() const { return 0; }
    // Called when the object is copied into a container; the result belongs to the caller.
    virtual TsCnrObj* objectCopy() { return new TsCnrObj(*this); }

protected:
    // A copy of other's icon whose text is derivedIconText() from the start: copies that
    // are to derive theirs never keep other's.
    struct DerivedText {};
    TsCnrObj(const TsCnrObj& other, DerivedText) : iconId_(other.iconId_), textDerived_(true) {}
    // From now on, until setIconText, the text is derivedIconText(), made when asked
    // for: a tree of many objects whose text follows from what they hold keeps none.
    void deriveIconText();
    virtual TsString derivedIconText() const { return keptText(); }

private:
    friend class TsCnrTree;
    friend class TsCnrObjRef;
    TsString keptText() const { return text_.get(); }

    static unsigned nextSerial();

    std::vector<TsCnrObj*> children_;
    TsCnrObj* parent_ = nullptr;
    TsCnrTree* tree_ = nullptr;
    // Icon ids are the icon library's small numbers: 32 bits leave room for the serial
    // without making every object larger.
    std::uint32_t iconId_ = 0;
    unsigned generation_ = 0; // the tree's when the object came in (see TsCnrTree::takeAll)
    // Where it stood among its siblings when last asked (see TsCnrTree::rowOf).
    mutable unsigned row_ = 0;
    unsigned serial_ = nextSerial();
    bool expanded_ = false;
    bool selected_ = false;
    bool inUse_ = false;
    bool dropEmphasis_ = false;
    bool watched_ = false; // some TsCnrObjRef refers to it
    bool textDerived_ = false;
    TsCnrText text_; // none while derived
};

// A reference to a container object that knows when the object has been destroyed, for
// lists that outlive the operator's freedom to delete what they point at (a search's
// results, a job's object). Objects are deleted on the GUI thread, so make a reference
// and read it there; get() answers null once the object has gone, also when a new
// object has since taken its address. Copyable; costs nothing for objects never
// referred to this way.
//
//   TsCnrObjRef ref(card);
//   ...
//   if (auto* c = ref.get()) c->setIconText("...");
class TsCnrObjRef {
public:
    TsCnrObjRef() = default;
    explicit TsCnrObjRef(TsCnrObj* obj);
    TsCnrObj* get() const;
    // The object pointer as it was given, alive or not: for comparisons only.
    TsCnrObj* pointer() const { return obj_; }

private:
    friend class TsCnrObj;
    friend class TsCnrTree;
    static void forget(TsCnrObj* obj);
    // Forgets the objects that tree took out all at once (TsCnrTree::takeAll).
    static void forgetOutside(const TsCnrTree* tree);
    TsCnrObj* obj_ = nullptr;
    unsigned long long serial_ = 0;
};

// One object to add to a tree: appended to its parent's children (null: top level). The
// parent is in the tree already or placed earlier in the same batch.
struct TsCnrPlacement {
    TsCnrObj* obj;
    TsCnrObj* parent;
};

// Told of every change of a tree, so that a view can follow it.
class TsCnrObserver {
public:
    virtual ~TsCnrObserver() = default;
    virtual void objectAdded(TsCnrObj* obj) = 0;
    // Many objects appended at once, in the order they were added; the default tells of
    // them one by one.
    virtual void objectsAdded(const std::vector<TsCnrObj*>& added) {
        for (TsCnrObj* o : added)
            objectAdded(o);
    }
    virtual void objectRemoving(TsCnrObj* obj) = 0; // before it leaves the tree
    // After it left, with its children; parent is where it was.
    virtual void objectRemoved(TsCnrObj* /*obj*/, TsCnrObj* /*parent*/) {}
    virtual void objectChanged(TsCnrObj* obj) = 0; // text, icon, emphasis, expansion
    virtual void treeReset() = 0;                  // many changes at once
    // Changes are about to go unreported until the reset that ends the hold
    // (TsCnrTree::holdUpdates): a view lets go of what it shows until then.
    virtual void holdingUpdates() {}
    // Every object was taken out at once (TsCnrTree::takeAll); the view lets go of what
    // it shows. The default resets.
    virtual void treeEmptied() { treeReset(); }
};

class TsCnrTree {
public:
    TsCnrTree() = default;
    ~TsCnrTree();
    TsCnrTree(const TsCnrTree&) = delete;
    TsCnrTree& operator=(const TsCnrTree&) = delete;

    // Adds obj (not in any tree) under parent (null: top level) after the given sibling;
    // after null appends at the end, and `first` puts it first. Returns obj, or null when
    // it cannot go in (null, in a tree already, or parent not in this tree): it then stays
    // where it was, and the caller's.
    TsCnrObj* add(TsCnrObj* obj, TsCnrObj* parent = nullptr, TsCnrObj* after = nullptr,
                  bool first = false);
    // Appends count objects, in order, each at the end of its parent's children, and tells
    // the view once. An entry whose object is null or in a tree already, or whose parent
    // is not in this tree, is left out and stays the caller's. Returns how many went in.
    std::size_t addBatch(const TsCnrPlacement* first, std::size_t count);
    // Takes obj and its children out of the tree without deleting them.
    void remove(TsCnrObj* obj);
    // Removes obj and deletes it with its children.
    void deleteObject(TsCnrObj* obj);
    // Deletes every object.
    void deleteAll();
    // Takes every object out at once and hands them, with their children, to the caller
    // to delete (see TsCnrDisposal) before the tree goes: the tree is empty at once,
    // however many objects it held. The objects belong to no tree any more, and
    // references to them (TsCnrObjRef) answer null from now on.
    std::vector<TsCnrObj*> takeAll();
    // Moves obj (with its children) under a new parent; a parent that is not in this tree,
    // or is obj or below it, leaves obj where it is.
    void move(TsCnrObj* obj, TsCnrObj* parent, TsCnrObj* after = nullptr, bool first = false);

    const std::vector<TsCnrObj*>& roots() const { return roots_; }
    std::size_t count() const { return count_; }
    bool contains(const TsCnrObj* obj) const {
        return obj && obj->tree_ == this && obj->generation_ == generation_;
    }
    bool isEmpty() const { return roots_.empty(); }
    // Where obj stands among its parent's children (or the top level). Usually at once:
    // the answer is remembered, and a list found changed is numbered again as a whole.
    std::size_t rowOf(const TsCnrObj* obj) const;
    // Children of parent (null: the top level).
    const std::vector<TsCnrObj*>& childrenOf(const TsCnrObj* parent) const {
        return parent ? parent->children() : roots_;
    }

    void setExpanded(TsCnrObj* obj, bool expanded);
    void expandAll(bool expanded);
    void setSelected(TsCnrObj* obj, bool selected);
    void clearSelection();
    std::vector<TsCnrObj*> selectedObjects() const;
    void setInUse(TsCnrObj* obj, bool inUse);
    void setDropEmphasis(TsCnrObj* obj, bool on);
    TsCnrObj* cursored() const { return cursored_; }
    void setCursored(TsCnrObj* obj);
    void changed(TsCnrObj* obj); // text or icon changed: tell the view

    // Sorts the children of parent (null: top level), and below, by text.
    void sortByText(TsCnrObj* parent = nullptr, bool recursive = true);

    // Pre-order walk of every object.
    void forEach(const std::function<void(TsCnrObj*)>& fn) const;
    bool isDescendant(const TsCnrObj* obj, const TsCnrObj* ancestor) const;

    void setObserver(TsCnrObserver* o) { observer_ = o; }
    TsCnrObserver* observer() const { return observer_; }
    // While updates are held, changes are not reported one by one; the view is reset
    // once at the end, which keeps filling large trees cheap.
    void holdUpdates(bool hold);
    bool updatesHeld() const { return hold_ > 0; }

private:
    friend class TsCnrObj;
    void detach(TsCnrObj* obj);
    void setTree(TsCnrObj* obj, TsCnrTree* t);
    void notifyChanged(TsCnrObj* obj);
    std::vector<TsCnrObj*> roots_;
    std::size_t count_ = 0;
    // Objects of an earlier generation were taken out all at once, without a visit each.
    unsigned generation_ = 0;
    TsCnrObj* cursored_ = nullptr;
    TsCnrObserver* observer_ = nullptr;
    int hold_ = 0;
};

inline TsCnrTree* TsCnrObj::tree() const {
    return tree_ && tree_->contains(this) ? tree_ : nullptr;
}

// Deletes objects taken out of a tree, with their children, a few at a time: freeing a
// large tree need not hold its thread for long. What is left goes with the disposal.
class TsCnrDisposal {
public:
    TsCnrDisposal() = default;
    ~TsCnrDisposal();
    TsCnrDisposal(const TsCnrDisposal&) = delete;
    TsCnrDisposal& operator=(const TsCnrDisposal&) = delete;

    void add(std::vector<TsCnrObj*> roots);
    // Deletes up to count objects; answers whether any are left.
    bool deleteSome(std::size_t count);
    bool isEmpty() const { return pending_.empty(); }

private:
    std::vector<TsCnrObj*> pending_;
};

// Walks every object of a tree in pre-order (parents before their children). The tree
// must not change during the walk.
class TsCnrCursor {
public:
    explicit TsCnrCursor(const TsCnrTree& tree);
    TsCnrObj* current() const { return current_; }
    TsCnrObj* first();
    TsCnrObj* next();

private:
    // The sibling lists from the top down to the current object, with its place in each.
    struct Level {
        const std::vector<TsCnrObj*>* list;
        std::size_t index;
    };
    const TsCnrTree& tree_;
    TsCnrObj* current_ = nullptr;
    std::vector<Level> path_;
};
