// TsCnrCtl: the container control, a tree of icons with an optional title.
//
// The control owns a TsCnrTree (plain data, see tessel/core/TsCnrObj.h) and shows it in
// a view that follows every change of the tree. The objects belong to the container:
// deleteObject, deleteSelectedObjects, deleteAllObjects (soon after) and the control's
// destruction delete them; removeObject only takes them out.
//
// Threads: every change of the tree happens on the GUI thread. The mutating calls below
// may be made from any thread; they are carried to the GUI thread as a send, so one
// thread's calls keep their order. Reading the tree directly (tree()) is for the GUI
// thread; another thread that must read or change several things at once uses
// withTree(), which runs its function on the GUI thread.
//
//   TsCnrCtl cnr(2006, &split);
//   cnr.setTitle("Resource Types");
//   auto* root = cnr.addObject(new QKControlCard(...));
//   cnr.addObject(new QKControlCard(...), root);
//   cnr.expand(root);
//
// The operator's actions: double click or Enter on an object calls its
// openObject(container), unless the container's menu handler carries the opening out
// itself (TsCnrMenuHandler::openObject); selection, expansion and the cursored object
// follow the view.
// Icons come from the icon library set with setIconLibrary (the object's icon id).
#pragma once

#include "tessel/core/TsCnrObj.h"
#include "tessel/qt/TsWindow.h"

class TsResourceLibrary;

class TsCnrCtl : public TsWindow {
public:
    TsCnrCtl(unsigned long id, TsWindow* parent);
    ~TsCnrCtl() override;

    // ---- reading (GUI thread) ----
    TsCnrTree& tree() { return tree_; }
    const TsCnrTree& tree() const { return tree_; }
    // Runs fn on the GUI thread with the tree and waits.
    void withTree(const std::function<void(TsCnrTree&)>& fn);

    // ---- reading (any thread) ----
    bool containsObject(const TsCnrObj* obj) const;
    unsigned long objectCount() const;
    std::vector<TsCnrObj*> selectedObjects() const;
    TsCnrObj* cursoredObject() const;
    std::vector<TsCnrObj*> childrenOf(const TsCnrObj* parent) const; // null: top level
    bool isExpanded(const TsCnrObj* obj) const;

    // ---- changes (any thread) ----
    // Adds obj under parent (null: top level), after `after` (null: last; first=true puts
    // it first). Returns obj, or null when it cannot go in (see TsCnrTree::add): it then
    // stays the caller's.
    TsCnrObj* addObject(TsCnrObj* obj, TsCnrObj* parent = nullptr, TsCnrObj* after = nullptr,
                        bool first = false);
    // Adds many objects (see TsCnrTree::addBatch), from any thread. From a worker the
    // batch goes to the GUI thread in slices of at most about 50 ms each, so that the
    // window stays responsive while a large batch goes in; progress (when given) runs on
    // the calling thread after each slice with the entries handled so far and the total.
    // Returns how many objects went in; the others stay the caller's.
    std::size_t
    addObjects(std::vector<TsCnrPlacement> batch,
               const std::function<void(std::size_t done, std::size_t total)>& progress = {});
    // Adds a copy made by obj->objectCopy(); returns the copy, or null (and no copy is
    // left) when it cannot go in.
    TsCnrObj* copyObject(TsCnrObj* obj, TsCnrObj* parent = nullptr, TsCnrObj* after = nullptr);
    void moveObject(TsCnrObj* obj, TsCnrObj* parent, TsCnrObj* after = nullptr, bool first = false);
    void removeObject(TsCnrObj* obj);
    void deleteObject(TsCnrObj* obj);
    void deleteSelectedObjects();
    // Empties the tree at once; the objects are deleted afterwards on the GUI thread, a
    // slice at a time (at the latest when the control goes), so emptying a large tree
    // does not hold the window.
    void deleteAllObjects();
    // Whether objects of an emptied tree are still being deleted.
    bool isFreeing() const;

    void expand(TsCnrObj* obj);
    void collapse(TsCnrObj* obj);
    void expandAll();
    void collapseAll();
    void setSelected(TsCnrObj* obj, bool selected = true);
    // Selects obj alone.
    void selectOnly(TsCnrObj* obj);
    void clearSelection();
    void setCursor(TsCnrObj* obj);
    void setInUse(TsCnrObj* obj, bool inUse = true);
    void setDropEmphasis(TsCnrObj* obj, bool on = true);
    void scrollToObject(TsCnrObj* obj);
    void sortByText(TsCnrObj* parent = nullptr, bool recursive = true);
    // Off: the view stops following changes until switched on again (then redrawn once).
    void setRefreshOn(bool on);
    // While locked, nothing the operator does reaches the tree: keys, clicks, drags and
    // drops and the pop-up menu are ignored (the view still scrolls). The program's own
    // changes go on as usual.
    void setOperatorLocked(bool locked);
    bool isOperatorLocked() const;

    // ---- appearance ----
    TsCnrCtl& setTitle(const TsString& title);
    TsString title() const;
    TsCnrCtl& showTitle(bool on = true);
    TsCnrCtl& showTitleSeparator(bool on = true);
    // The view: a tree of icons, small icons (the only view this control needs so far).
    TsCnrCtl& showTreeIconView();
    TsCnrCtl& showSmallIcons(bool on = true);
    // Where icon ids are looked up: the program-wide library.
    static TsResourceLibrary* defaultIconLibrary();

    // The operator's open action (double click, Enter) as the view would call it.
    void openObject(TsCnrObj* obj);
    // The texts of the rows the view shows, from the top (rows under a collapsed object
    // are not shown).
    std::vector<TsString> visibleTexts() const;
    // The font the object's row is drawn in (the face as the system resolved it), and the
    // row's height on the screen (0 when the row is not shown).
    TsFont rowFont(const TsCnrObj* obj) const;
    int rowHeight(const TsCnrObj* obj) const;
    // Where the object's row shows, in the control (the part inside the view); null: the
    // empty area below the rows. Empty when none of it shows.
    TsRect rowRect(const TsCnrObj* obj) const;

    struct View;

private:
    TsCnrTree tree_;
    std::unique_ptr<View> view_;
};
