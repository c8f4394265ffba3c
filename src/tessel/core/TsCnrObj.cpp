/*
 * Implements container objects, the tree that owns them, references that notice a destroyed
 * object, step-by-step deletion and a pre-order cursor. Every tree change that an observer should
 * hear of goes through notifyChanged or a direct observer call, and each of these is skipped while
 * updates are held. A tree empties itself in one step by raising its generation: objects stamped
 * with an older one fail contains() without being visited. References check a process-wide
 * registry, guarded by a mutex, that maps each referred-to address to a serial. Objects leave a
 * tree before a TsCnrDisposal deletes them with their children.
 */
#include "TsCnrObj.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace {
// Objects that some reference refers to, each with the serial it was given when first
// referred to: a new object at a freed address gets a new serial.
struct RefRegistry {
    std::mutex lock;
    std::unordered_map<const TsCnrObj*, unsigned long long> serials;
    // Starts at 1; a reference made from null keeps serial 0, and get() answers null for it before
    // any lookup.
    unsigned long long next = 1;
};
RefRegistry& registry() {
    static RefRegistry* r = new RefRegistry; // outlives the objects of static trees
    return *r;
}
} // namespace

// Only an object that some reference was made for takes the registry lock when it dies.
TsCnrObj::~TsCnrObj() {
    if (watched_)
        TsCnrObjRef::forget(this);
}

TsCnrObjRef::TsCnrObjRef(TsCnrObj* obj) : obj_(obj) {
    if (!obj)
        return;
    RefRegistry& r = registry();
    std::lock_guard l(r.lock);
    // An address already registered keeps its serial, so two references to A share serial 1; once
    // A is deleted and forgotten, a new object at that address gets 2, and the old references
    // answer null.
    auto [it, added] = r.serials.try_emplace(obj, r.next);
    if (added)
        ++r.next;
    obj->watched_ = true;
    serial_ = it->second;
}

TsCnrObj* TsCnrObjRef::get() const {
    if (!obj_)
        return nullptr;
    RefRegistry& r = registry();
    std::lock_guard l(r.lock);
    auto it = r.serials.find(obj_);
    return it != r.serials.end() && it->second == serial_ ? obj_ : nullptr;
}

void TsCnrObjRef::forgetOutside(const TsCnrTree* tree) {
    RefRegistry& r = registry();
    std::lock_guard l(r.lock);
    for (auto it = r.serials.begin(); it != r.serials.end();) {
        // Every object in the registry is alive: its destructor takes it out.
        const TsCnrObj* o = it->first;
        // An object that names this tree but is not contained by it belongs to an earlier
        // generation, taken out by takeAll.
        if (o->tree_ == tree && !tree->contains(o))
            it = r.serials.erase(it);
        else
            ++it;
    }
}

void TsCnrObjRef::forget(TsCnrObj* obj) {
    RefRegistry& r = registry();
    std::lock_guard l(r.lock);
    r.serials.erase(obj);
}

void TsCnrText::assign(std::string_view text) {
    static_assert(sizeof(TsString*) <= kInPlace);
    // Texts of up to 9 bytes stay in place ("Router"); longer ones ("Resource Types", 14) go to
    // the heap, and the array holds the pointer. kOnHeap (255) cannot clash with an in-place
    // length.
    if (text.size() > kInPlace) {
        // Reuses the heap copy that is already there instead of allocating again.
        if (size_ == kOnHeap) {
            onHeap()->str().assign(text.data(), text.size());
            return;
        }
        auto* copy = new TsString(text);
        std::memcpy(inPlace_, &copy, sizeof copy);
        size_ = kOnHeap;
        return;
    }
    // The new text may lie in the old one.
    char bytes[kInPlace];
    // clear() frees a heap copy that text may point into, so the bytes are saved first.
    if (!text.empty())
        std::memcpy(bytes, text.data(), text.size());
    clear();
    if (!text.empty())
        std::memcpy(inPlace_, bytes, text.size());
    size_ = static_cast<unsigned char>(text.size());
}

void TsCnrText::clear() {
    if (size_ == kOnHeap)
        delete onHeap();
    size_ = 0;
}

TsCnrObj& TsCnrObj::setIconText(const TsString& text) {
    text_.assign(text);
    textDerived_ = false;
    // tree() is null outside a tree and after takeAll, so only objects still in a tree reach the
    // observer.
    if (TsCnrTree* t = tree())
        t->notifyChanged(this);
    return *this;
}

void TsCnrObj::deriveIconText() {
    // Frees the kept text: while the text is derived, iconText() never reads it.
    text_.clear();
    textDerived_ = true;
    if (TsCnrTree* t = tree())
        t->notifyChanged(this);
}

unsigned TsCnrObj::nextSerial() {
    // Each thread takes serials a block at a time: one shared count touched per object
    // would make threads that build trees wait on each other.
    constexpr unsigned block = 256;
    static std::atomic<unsigned> taken{0};
    thread_local unsigned next = 0, end = 0;
    // The first thread to ask takes 0..255 and the next takes 256..511; relaxed order is enough
    // because fetch_add alone keeps the blocks apart.
    if (next == end) {
        next = taken.fetch_add(block, std::memory_order_relaxed);
        end = next + block;
    }
    return next++;
}

TsCnrObj& TsCnrObj::setIconId(unsigned long id) {
    iconId_ = static_cast<std::uint32_t>(id);
    if (TsCnrTree* t = tree())
        t->notifyChanged(this);
    return *this;
}

void TsCnrObj::openObject(TsCnrCtl*) {
    // Inside a tree the change goes through setInUse so that the view hears of it; outside one the
    // flag is simply set.
    if (TsCnrTree* t = tree())
        t->setInUse(this, true);
    else
        inUse_ = true;
}

TsCnrTree::~TsCnrTree() {
    // Cleared first, so that deleteAll's takeAll sends no treeEmptied while the tree is being
    // destroyed.
    observer_ = nullptr;
    deleteAll();
}

// Recurses over the subtree: count_ moves by one per object, so a root with two children adds 3,
// and the generation stamp is what contains() checks.
void TsCnrTree::setTree(TsCnrObj* obj, TsCnrTree* t) {
    obj->tree_ = t;
    if (t) {
        obj->generation_ = t->generation_;
        ++count_;
    } else {
        --count_;
    }
    for (auto* c : obj->children_)
        setTree(c, t);
}

TsCnrObj* TsCnrTree::add(TsCnrObj* obj, TsCnrObj* parent, TsCnrObj* after, bool first) {
    if (!obj || obj->tree() || (parent && !contains(parent)))
        return nullptr;
    auto& list = parent ? parent->children_ : roots_;
    // Where it goes is known here: the observer's first rowOf then needs no renumbering,
    // and objects added one at a time stay linear.
    auto at = list.end();
    if (first) {
        at = list.begin();
    } else if (after) {
        auto it = std::find(list.begin(), list.end(), after);
        // An after that is not in the list appends.
        at = it == list.end() ? list.end() : it + 1;
    }
    // Later siblings shift without being renumbered: adding C after A in [A,B] gives C row 1,
    // while B still says 1 until rowOf renumbers.
    obj->row_ = unsigned(at - list.begin());
    if (at == list.end())
        list.push_back(obj);
    else
        list.insert(at, obj);
    obj->parent_ = parent;
    setTree(obj, this);
    if (observer_ && !hold_)
        observer_->objectAdded(obj);
    return obj;
}

std::size_t TsCnrTree::addBatch(const TsCnrPlacement* first, std::size_t count) {
    std::vector<TsCnrObj*> added;
    added.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        TsCnrObj* obj = first[i].obj;
        TsCnrObj* parent = first[i].parent;
        // A parent placed earlier in the same batch passes contains(), since setTree has already
        // run for it.
        if (!obj || obj->tree() || (parent && !contains(parent)))
            continue;
        auto& list = parent ? parent->children_ : roots_;
        obj->row_ = unsigned(list.size());
        list.push_back(obj);
        obj->parent_ = parent;
        setTree(obj, this);
        added.push_back(obj);
    }
    if (observer_ && !hold_ && !added.empty())
        observer_->objectsAdded(added);
    return added.size();
}

void TsCnrTree::detach(TsCnrObj* obj) {
    auto& list = obj->parent_ ? obj->parent_->children_ : roots_;
    // Objects are mostly taken from the end of a list (the last one added, a tree
    // emptied from the back), so look there first.
    auto it = std::find(list.rbegin(), list.rend(), obj);
    // std::next(it).base() is the forward iterator to the element that it points at.
    if (it != list.rend())
        list.erase(std::next(it).base());
    obj->parent_ = nullptr;
}

void TsCnrTree::remove(TsCnrObj* obj) {
    if (!contains(obj))
        return;
    // Sent before anything changes, so the view can still find obj's row.
    if (observer_ && !hold_)
        observer_->objectRemoving(obj);
    if (cursored_ && (cursored_ == obj || isDescendant(cursored_, obj)))
        cursored_ = nullptr;
    // Saved because detach nulls parent_, and objectRemoved reports where obj was.
    TsCnrObj* parent = obj->parent_;
    detach(obj);
    // tree_ becomes null for the whole subtree, so add() accepts it again, and count_ drops by the
    // subtree's size.
    setTree(obj, nullptr);
    if (observer_ && !hold_)
        observer_->objectRemoved(obj, parent);
}

std::size_t TsCnrTree::rowOf(const TsCnrObj* obj) const {
    const auto& list = childrenOf(obj->parent_);
    if (obj->row_ < list.size() && list[obj->row_] == obj)
        return obj->row_;
    for (std::size_t i = 0; i < list.size(); ++i)
        list[i]->row_ = unsigned(i);
    // An object that is not found even after renumbering answers list.size().
    return obj->row_ < list.size() && list[obj->row_] == obj ? obj->row_ : list.size();
}

void TsCnrTree::deleteObject(TsCnrObj* obj) {
    if (!contains(obj))
        return;
    remove(obj);
    TsCnrDisposal disposal;
    // The disposal deletes obj and its children when it goes out of scope at the end of this call.
    disposal.add({obj});
}

void TsCnrTree::deleteAll() {
    TsCnrDisposal disposal;
    disposal.add(takeAll());
}

std::vector<TsCnrObj*> TsCnrTree::takeAll() {
    std::vector<TsCnrObj*> roots = std::move(roots_);
    // clear() makes roots_ empty, whatever the move left in it.
    roots_.clear();
    count_ = 0;
    cursored_ = nullptr;
    // All the objects taken out now fail contains() without a visit: they still name this tree but
    // carry the old generation.
    ++generation_;
    // As good as gone: whoever kept a reference must not act on it any more.
    TsCnrObjRef::forgetOutside(this);
    // The view lets go of its items before anything is freed, so that none points at a
    // freed object.
    if (observer_ && !hold_)
        observer_->treeEmptied();
    return roots;
}

TsCnrDisposal::~TsCnrDisposal() {
    // Each call asks for more than is pending, but deleting queues children, so the loop runs
    // until nothing is left.
    while (deleteSome(pending_.size() + 1024)) {
    }
}

void TsCnrDisposal::add(std::vector<TsCnrObj*> roots) {
    if (pending_.empty())
        pending_ = std::move(roots);
    else
        pending_.insert(pending_.end(), roots.begin(), roots.end());
}

bool TsCnrDisposal::deleteSome(std::size_t count) {
    for (; count > 0 && !pending_.empty(); --count) {
        TsCnrObj* o = pending_.back();
        pending_.pop_back();
        // Children are queued before delete frees the vector that lists them; each deleted object
        // counts once toward count.
        pending_.insert(pending_.end(), o->children().begin(), o->children().end());
        delete o;
    }
    return !pending_.empty();
}

void TsCnrTree::move(TsCnrObj* obj, TsCnrObj* parent, TsCnrObj* after, bool first) {
    // Refuses to move obj under itself or under its own descendant, which would make a cycle.
    if (!contains(obj) || obj == parent ||
        (parent && (!contains(parent) || isDescendant(parent, obj))))
        return;
    // After remove, obj is in no tree, so add accepts it; the view hears a removal and then an
    // addition.
    remove(obj);
    add(obj, parent, after, first);
}

void TsCnrTree::notifyChanged(TsCnrObj* obj) {
    if (observer_ && !hold_)
        observer_->objectChanged(obj);
}

void TsCnrTree::changed(TsCnrObj* obj) {
    // For callers outside the class: objects not in this tree are ignored.
    if (contains(obj))
        notifyChanged(obj);
}

void TsCnrTree::setExpanded(TsCnrObj* obj, bool expanded) {
    // An unchanged state sends no notification.
    if (!contains(obj) || obj->expanded_ == expanded)
        return;
    obj->expanded_ = expanded;
    notifyChanged(obj);
}

void TsCnrTree::expandAll(bool expanded) {
    // One treeReset for the whole tree instead of a change for each object.
    forEach([&](TsCnrObj* o) { o->expanded_ = expanded; });
    if (observer_ && !hold_)
        observer_->treeReset();
}

void TsCnrTree::setSelected(TsCnrObj* obj, bool selected) {
    if (!contains(obj) || obj->selected_ == selected)
        return;
    obj->selected_ = selected;
    notifyChanged(obj);
}

void TsCnrTree::clearSelection() {
    forEach([&](TsCnrObj* o) {
        if (o->selected_) {
            o->selected_ = false;
            notifyChanged(o);
        }
    });
}

std::vector<TsCnrObj*> TsCnrTree::selectedObjects() const {
    std::vector<TsCnrObj*> out;
    forEach([&](TsCnrObj* o) {
        if (o->selected_)
            out.push_back(o);
    });
    return out;
}

void TsCnrTree::setInUse(TsCnrObj* obj, bool inUse) {
    if (!contains(obj) || obj->inUse_ == inUse)
        return;
    obj->inUse_ = inUse;
    notifyChanged(obj);
}

void TsCnrTree::setDropEmphasis(TsCnrObj* obj, bool on) {
    if (!contains(obj) || obj->dropEmphasis_ == on)
        return;
    obj->dropEmphasis_ = on;
    notifyChanged(obj);
}

void TsCnrTree::setCursored(TsCnrObj* obj) {
    if (obj && !contains(obj))
        return;
    // Null clears the cursor without telling the view.
    cursored_ = obj;
    if (obj)
        notifyChanged(obj);
}

void TsCnrTree::sortByText(TsCnrObj* parent, bool recursive) {
    auto& list = parent ? parent->children_ : roots_;
    // Equal texts keep their old order; row_ values go stale until rowOf renumbers them.
    std::stable_sort(list.begin(), list.end(),
                     [](TsCnrObj* a, TsCnrObj* b) { return a->iconText() < b->iconText(); });
    if (recursive)
        for (auto* c : list)
            sortByText(c, true);
    // Only the call for the top level resets the view, once, after all the recursion.
    if (!parent && observer_ && !hold_)
        observer_->treeReset();
}

namespace {
void walk(const std::vector<TsCnrObj*>& list, const std::function<void(TsCnrObj*)>& fn) {
    for (auto* o : list) {
        fn(o);
        walk(o->children(), fn);
    }
}
} // namespace

void TsCnrTree::forEach(const std::function<void(TsCnrObj*)>& fn) const {
    walk(roots_, fn);
}

bool TsCnrTree::isDescendant(const TsCnrObj* obj, const TsCnrObj* ancestor) const {
    // Starts at obj's parent, so an object is not its own descendant; a null obj answers false.
    for (auto* p = obj ? obj->parent_ : nullptr; p; p = p->parent_)
        if (p == ancestor)
            return true;
    return false;
}

void TsCnrTree::holdUpdates(bool hold) {
    if (hold) {
        // Holds nest: only the first hold tells the view, and only releasing the last one resets
        // it. A release without a hold is ignored.
        if (hold_++ == 0 && observer_)
            observer_->holdingUpdates();
        return;
    }
    if (hold_ > 0 && --hold_ == 0 && observer_)
        observer_->treeReset();
}

TsCnrCursor::TsCnrCursor(const TsCnrTree& tree) : tree_(tree) {
    first();
}

TsCnrObj* TsCnrCursor::first() {
    path_.clear();
    current_ = nullptr;
    if (!tree_.roots().empty()) {
        path_.push_back({&tree_.roots(), 0});
        current_ = tree_.roots().front();
    }
    return current_;
}

TsCnrObj* TsCnrCursor::next() {
    if (!current_)
        return nullptr;
    // Pre-order: goes down to the first child before any sibling.
    if (!current_->children().empty()) {
        path_.push_back({&current_->children(), 0});
        current_ = current_->children().front();
        return current_;
    }
    // Otherwise moves on at the deepest level and drops levels that are used up. With root R whose
    // children are A and B, the order is R, A, B, then null.
    while (!path_.empty()) {
        Level& level = path_.back();
        if (++level.index < level.list->size()) {
            current_ = (*level.list)[level.index];
            return current_;
        }
        path_.pop_back();
    }
    current_ = nullptr;
    return nullptr;
}
