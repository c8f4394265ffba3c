#include "TsCnrObj.h"

#include <algorithm>

TsCnrObj& TsCnrObj::setIconText(const TsString& text) {
    text_ = text;
    if (tree_)
        tree_->notifyChanged(this);
    return *this;
}

TsCnrObj& TsCnrObj::setIconId(unsigned long id) {
    iconId_ = id;
    if (tree_)
        tree_->notifyChanged(this);
    return *this;
}

void TsCnrObj::openObject(TsCnrCtl*) {
    if (tree_)
        tree_->setInUse(this, true);
    else
        inUse_ = true;
}

TsCnrTree::~TsCnrTree() {
    observer_ = nullptr;
    deleteAll();
}

void TsCnrTree::setTree(TsCnrObj* obj, TsCnrTree* t) {
    obj->tree_ = t;
    if (t)
        ++count_;
    else
        --count_;
    for (auto* c : obj->children_)
        setTree(c, t);
}

TsCnrObj* TsCnrTree::add(TsCnrObj* obj, TsCnrObj* parent, TsCnrObj* after, bool first) {
    if (!obj || obj->tree_ || (parent && parent->tree_ != this))
        return obj;
    auto& list = parent ? parent->children_ : roots_;
    if (first) {
        list.insert(list.begin(), obj);
    } else if (after) {
        auto it = std::find(list.begin(), list.end(), after);
        list.insert(it == list.end() ? list.end() : it + 1, obj);
    } else {
        list.push_back(obj);
    }
    obj->parent_ = parent;
    setTree(obj, this);
    if (observer_ && !hold_)
        observer_->objectAdded(obj);
    return obj;
}

void TsCnrTree::detach(TsCnrObj* obj) {
    auto& list = obj->parent_ ? obj->parent_->children_ : roots_;
    list.erase(std::remove(list.begin(), list.end(), obj), list.end());
    obj->parent_ = nullptr;
}

void TsCnrTree::remove(TsCnrObj* obj) {
    if (!contains(obj))
        return;
    if (observer_ && !hold_)
        observer_->objectRemoving(obj);
    if (cursored_ && (cursored_ == obj || isDescendant(cursored_, obj)))
        cursored_ = nullptr;
    detach(obj);
    setTree(obj, nullptr);
}

namespace {
void deleteSubtree(TsCnrObj* obj) {
    auto children = obj->children();
    for (auto* c : children)
        deleteSubtree(c);
    delete obj;
}
} // namespace

void TsCnrTree::deleteObject(TsCnrObj* obj) {
    if (!contains(obj))
        return;
    remove(obj);
    deleteSubtree(obj);
}

void TsCnrTree::deleteAll() {
    auto roots = roots_;
    ++hold_;
    for (auto* r : roots) {
        detach(r);
        setTree(r, nullptr);
        deleteSubtree(r);
    }
    --hold_;
    cursored_ = nullptr;
    if (observer_ && !hold_)
        observer_->treeReset();
}

void TsCnrTree::move(TsCnrObj* obj, TsCnrObj* parent, TsCnrObj* after, bool first) {
    if (!contains(obj) || obj == parent || (parent && isDescendant(parent, obj)))
        return;
    remove(obj);
    add(obj, parent, after, first);
}

void TsCnrTree::notifyChanged(TsCnrObj* obj) {
    if (observer_ && !hold_)
        observer_->objectChanged(obj);
}

void TsCnrTree::changed(TsCnrObj* obj) {
    if (contains(obj))
        notifyChanged(obj);
}

void TsCnrTree::setExpanded(TsCnrObj* obj, bool expanded) {
    if (!contains(obj) || obj->expanded_ == expanded)
        return;
    obj->expanded_ = expanded;
    notifyChanged(obj);
}

void TsCnrTree::expandAll(bool expanded) {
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
    cursored_ = obj;
    if (obj)
        notifyChanged(obj);
}

void TsCnrTree::sortByText(TsCnrObj* parent, bool recursive) {
    auto& list = parent ? parent->children_ : roots_;
    std::stable_sort(list.begin(), list.end(),
                     [](TsCnrObj* a, TsCnrObj* b) { return a->text_ < b->text_; });
    if (recursive)
        for (auto* c : list)
            sortByText(c, true);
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
    for (auto* p = obj ? obj->parent_ : nullptr; p; p = p->parent_)
        if (p == ancestor)
            return true;
    return false;
}

void TsCnrTree::holdUpdates(bool hold) {
    if (hold) {
        ++hold_;
        return;
    }
    if (hold_ > 0 && --hold_ == 0 && observer_)
        observer_->treeReset();
}

TsCnrCursor::TsCnrCursor(const TsCnrTree& tree) : tree_(tree) {
    first();
}

TsCnrObj* TsCnrCursor::first() {
    current_ = tree_.roots().empty() ? nullptr : tree_.roots().front();
    return current_;
}

TsCnrObj* TsCnrCursor::next() {
    if (!current_)
        return nullptr;
    if (!current_->children().empty()) {
        current_ = current_->children().front();
        return current_;
    }
    for (TsCnrObj* o = current_; o; o = o->parent()) {
        const auto& sibs = tree_.childrenOf(o->parent());
        auto it = std::find(sibs.begin(), sibs.end(), o);
        if (it != sibs.end() && it + 1 != sibs.end()) {
            current_ = *(it + 1);
            return current_;
        }
    }
    current_ = nullptr;
    return nullptr;
}
