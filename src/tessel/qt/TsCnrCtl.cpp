#include "tessel/qt/TsCnrCtl.h"

#include "tessel/core/TsResourceLibrary.h"
#include "tessel/qt/TsApplication.h"
#include "tessel/qt/TsWindowImpl.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <unordered_map>

namespace {
std::atomic<TsResourceLibrary*> defaultLibrary{nullptr};
std::atomic<bool> defaultLibrarySet{false};

// Icons by id, made once per library and id.
QIcon iconFor(TsResourceLibrary* lib, unsigned long id) {
    static std::map<std::pair<TsResourceLibrary*, unsigned long>, QIcon> cache;
    if (!lib || !id)
        return QIcon();
    auto key = std::make_pair(lib, id);
    auto it = cache.find(key);
    if (it != cache.end())
        return it->second;
    QIcon icon;
    auto data = lib->iconData(id);
    QPixmap pm;
    if (!data.empty() &&
        pm.loadFromData(reinterpret_cast<const uchar*>(data.data()), uint(data.size())))
        icon = QIcon(pm);
    cache[key] = icon;
    return icon;
}

const QColor inUseColor(0, 0, 160);
} // namespace

// The tree view; Enter opens the current object as a double click does.
class TsCnrTreeWidget : public QTreeWidget {
public:
    TsCnrTreeWidget(TsCnrCtl* c, QWidget* parent) : QTreeWidget(parent), cnr(c) {}
    TsCnrCtl* cnr;
    std::function<void()> fontChanged;

protected:
    void changeEvent(QEvent* e) override {
        QTreeWidget::changeEvent(e);
        if (e->type() == QEvent::FontChange && fontChanged)
            fontChanged();
    }
    void keyPressEvent(QKeyEvent* e) override {
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && currentItem()) {
            auto* obj =
                reinterpret_cast<TsCnrObj*>(currentItem()->data(0, Qt::UserRole).value<quintptr>());
            cnr->openObject(obj);
            return;
        }
        // The menu key and Shift+F10 ask for the pop-up menu of the object with the cursor.
        if (e->key() == Qt::Key_Menu ||
            (e->key() == Qt::Key_F10 && e->modifiers() == Qt::ShiftModifier)) {
            QRect r = currentItem() ? visualItemRect(currentItem()) : QRect();
            QPoint at = r.isValid() ? r.center() : QPoint(0, 0);
            QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, viewport()->mapToGlobal(at),
                                   e->modifiers());
            QApplication::sendEvent(this, &menu);
            e->accept();
            return;
        }
        QTreeWidget::keyPressEvent(e);
    }
};

// Swallows the operator's input while the tree is locked; wheel and paint events pass.
class TsCnrLockFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::ContextMenu:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            e->ignore();
            return true;
        default:
            return false;
        }
    }
};

struct TsCnrCtl::View : TsCnrObserver {
    TsCnrCtl* cnr = nullptr;
    QLabel* title = nullptr;
    QFrame* separator = nullptr;
    TsCnrTreeWidget* view = nullptr;
    int syncing = 0; // >0 while the view is being set from the tree
    bool refreshOn = true;
    bool titleShown = false;
    bool operatorLocked = false;
    TsCnrLockFilter* lockFilter = nullptr;
    // What an emptied tree held, objects and items, freed a slice at a time afterwards.
    TsCnrDisposal doomedObjects;
    std::vector<QTreeWidgetItem*> doomedItems;

    static TsCnrObj* objOf(QTreeWidgetItem* it) {
        return it ? reinterpret_cast<TsCnrObj*>(it->data(0, Qt::UserRole).value<quintptr>())
                  : nullptr;
    }
    static QTreeWidgetItem* itemOf(const TsCnrObj* o) {
        return o ? static_cast<QTreeWidgetItem*>(o->viewItem()) : nullptr;
    }

    // A fresh item only needs what differs from the default look; an item that changed
    // gets every attribute set again.
    void style(QTreeWidgetItem* it, TsCnrObj* o, bool fresh) {
        it->setText(0, toQ(o->iconText()));
        if (o->iconId() || !fresh)
            it->setIcon(0, iconFor(cnr->iconLibrary(), o->iconId()));
        if (!fresh || o->isInUse()) {
            setRowFont(it, o);
            it->setForeground(0, o->isInUse() ? QBrush(inUseColor) : QBrush());
        }
        if (!fresh || o->hasDropEmphasis())
            it->setBackground(0, o->hasDropEmphasis() ? view->palette().highlight() : QBrush());
    }

    // Only a row in use has a font of its own (the view's, in italics); every other row
    // draws in the view's font, so a new font for the container reaches all of them.
    void setRowFont(QTreeWidgetItem* it, TsCnrObj* o) {
        if (o->isInUse()) {
            QFont f = view->font();
            f.setItalic(true);
            it->setFont(0, f);
        } else if (it->data(0, Qt::FontRole).isValid()) {
            it->setData(0, Qt::FontRole, QVariant());
        }
    }

    void fontChanged() {
        ++syncing;
        cnr->tree_.forEach([&](TsCnrObj* o) {
            if (QTreeWidgetItem* it = itemOf(o); it && o->isInUse())
                setRowFont(it, o);
        });
        --syncing;
        // The rows share one height, measured again for the new font.
        view->doItemsLayout();
    }

    QTreeWidgetItem* make(TsCnrObj* o) {
        auto* it = new QTreeWidgetItem();
        it->setData(0, Qt::UserRole, QVariant::fromValue<quintptr>(reinterpret_cast<quintptr>(o)));
        style(it, o, true);
        o->setViewItem(it);
        if (!o->children().empty()) {
            QList<QTreeWidgetItem*> kids;
            kids.reserve(qsizetype(o->children().size()));
            for (auto* c : o->children())
                kids.append(make(c));
            it->addChildren(kids);
        }
        return it;
    }

    // Expansion and selection can only be set once an item sits in the view; only what
    // is set is applied (asking an item to find its own row costs a search).
    void applyState(TsCnrObj* o) {
        if (!o->isExpanded() && !o->isSelected() && o->children().empty())
            return;
        auto* it = itemOf(o);
        if (o->isExpanded())
            it->setExpanded(true);
        if (o->isSelected())
            it->setSelected(true);
        for (auto* c : o->children())
            applyState(c);
    }

    void forget(TsCnrObj* o) {
        std::vector<TsCnrObj*> pending{o};
        while (!pending.empty()) {
            TsCnrObj* p = pending.back();
            pending.pop_back();
            p->setViewItem(nullptr);
            for (auto* c : p->children())
                pending.push_back(c);
        }
    }

    void forgetAll() {
        for (auto* r : cnr->tree_.roots())
            forget(r);
    }

    void objectAdded(TsCnrObj* o) override {
        if (!refreshOn)
            return;
        ++syncing;
        auto* it = make(o);
        const auto& sibs = cnr->tree_.childrenOf(o->parent());
        // Most objects are appended: no search for them.
        int index = !sibs.empty() && sibs.back() == o
                        ? int(sibs.size()) - 1
                        : int(std::find(sibs.begin(), sibs.end(), o) - sibs.begin());
        if (QTreeWidgetItem* parent = itemOf(o->parent()))
            parent->insertChild(index, it);
        else
            view->insertTopLevelItem(index, it);
        applyState(o);
        --syncing;
    }

    void objectsAdded(const std::vector<TsCnrObj*>& added) override {
        if (!refreshOn)
            return;
        ++syncing;
        // Items are made once each, and handed to their parents a run at a time. An
        // object placed under another of the same batch came with its parent's item.
        QList<QTreeWidgetItem*> run;
        QTreeWidgetItem* runParent = nullptr;
        bool runTop = false;
        auto flush = [&] {
            if (run.isEmpty())
                return;
            if (runTop)
                view->addTopLevelItems(run);
            else
                runParent->addChildren(run);
            run.clear();
        };
        std::vector<TsCnrObj*> made;
        for (TsCnrObj* o : added) {
            if (o->viewItem())
                continue;
            QTreeWidgetItem* parent = itemOf(o->parent());
            const bool top = !o->parent();
            if (!top && !parent)
                continue; // under an object the view does not show
            if (top != runTop || parent != runParent) {
                flush();
                runTop = top;
                runParent = parent;
            }
            run.append(make(o));
            made.push_back(o);
        }
        flush();
        for (TsCnrObj* o : made)
            applyState(o);
        --syncing;
    }

    void objectRemoving(TsCnrObj* o) override {
        if (!refreshOn)
            return;
        QTreeWidgetItem* it = itemOf(o);
        if (!it)
            return;
        ++syncing;
        forget(o);
        delete it;
        --syncing;
    }

    void objectChanged(TsCnrObj* o) override {
        if (!refreshOn)
            return;
        QTreeWidgetItem* it = itemOf(o);
        if (!it)
            return;
        ++syncing;
        style(it, o, false);
        it->setExpanded(o->isExpanded());
        it->setSelected(o->isSelected());
        if (cnr->tree_.cursored() == o && view->currentItem() != it)
            view->setCurrentItem(it, 0, QItemSelectionModel::NoUpdate);
        --syncing;
    }

    void treeEmptied() override {
        if (!refreshOn)
            return;
        ++syncing;
        // Taken out in one step (deleting them would cost as much as deleting the objects);
        // freed later with them.
        const QList<QTreeWidgetItem*> taken = view->invisibleRootItem()->takeChildren();
        doomedItems.insert(doomedItems.end(), taken.begin(), taken.end());
        --syncing;
        scheduleDisposal();
    }

    bool disposalDone() const { return doomedItems.empty() && doomedObjects.isEmpty(); }

    // Frees what emptied trees held for about budget; answers whether some is left.
    bool disposeSome(std::chrono::steady_clock::duration budget) {
        constexpr std::size_t step = 256; // between two looks at the clock
        const auto start = std::chrono::steady_clock::now();
        do {
            for (std::size_t n = 0; n < step && !doomedItems.empty(); ++n) {
                QTreeWidgetItem* it = doomedItems.back();
                doomedItems.pop_back();
                // An item deletes its children with it, however many: they go one by one.
                if (it->childCount() > 0) {
                    const QList<QTreeWidgetItem*> kids = it->takeChildren();
                    doomedItems.insert(doomedItems.end(), kids.begin(), kids.end());
                }
                delete it;
            }
            doomedObjects.deleteSome(step);
        } while (!disposalDone() && std::chrono::steady_clock::now() - start < budget);
        return !disposalDone();
    }

    void scheduleDisposal();

    void disposeAll();

    void treeReset() override {
        if (!refreshOn)
            return;
        ++syncing;
        view->clear();
        forgetAll();
        QList<QTreeWidgetItem*> tops;
        tops.reserve(qsizetype(cnr->tree_.roots().size()));
        for (auto* r : cnr->tree_.roots())
            tops.append(make(r));
        view->addTopLevelItems(tops);
        for (auto* r : cnr->tree_.roots())
            applyState(r);
        if (QTreeWidgetItem* c = itemOf(cnr->tree_.cursored()))
            view->setCurrentItem(c, 0, QItemSelectionModel::NoUpdate);
        --syncing;
    }

    // Operator's changes flow back into the tree.
    void connectView() {
        for (bool expanded : {true, false})
            QObject::connect(
                view, expanded ? &QTreeWidget::itemExpanded : &QTreeWidget::itemCollapsed, view,
                [this, expanded](QTreeWidgetItem* it) {
                    if (!syncing)
                        setFromView([&] { cnr->tree_.setExpanded(objOf(it), expanded); });
                });
        QObject::connect(view, &QTreeWidget::itemSelectionChanged, view, [this] {
            if (syncing)
                return;
            setFromView([&] {
                cnr->tree_.forEach([&](TsCnrObj* o) {
                    if (QTreeWidgetItem* it = itemOf(o))
                        cnr->tree_.setSelected(o, it->isSelected());
                });
            });
        });
        QObject::connect(view, &QTreeWidget::currentItemChanged, view,
                         [this](QTreeWidgetItem* cur, QTreeWidgetItem*) {
                             if (!syncing)
                                 setFromView([&] { cnr->tree_.setCursored(objOf(cur)); });
                         });
        QObject::connect(view, &QTreeWidget::itemDoubleClicked, view,
                         [this](QTreeWidgetItem* it, int) { cnr->openObject(objOf(it)); });
    }

    template <class F> void setFromView(F f) {
        ++syncing;
        f();
        --syncing;
    }
};

namespace {
// One timer frees what every emptied control held, a slice at a time: two trees emptied
// together share each slice instead of taking one each.
struct Disposer {
    std::vector<TsCnrCtl::View*> views;
    QTimer* timer = nullptr;

    void tick() {
        // Well under the 50 ms that the GUI thread may be held.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(20);
        while (!views.empty()) {
            TsCnrCtl::View* v = views.front();
            const auto left = until - std::chrono::steady_clock::now();
            if (left > left.zero())
                v->disposeSome(left);
            if (v->disposalDone())
                views.erase(views.begin());
            if (std::chrono::steady_clock::now() >= until)
                break;
        }
        if (views.empty())
            timer->stop();
    }
};

Disposer& disposer() {
    static Disposer d;
    return d;
}
} // namespace

void TsCnrCtl::View::scheduleDisposal() {
    if (disposalDone())
        return;
    Disposer& d = disposer();
    if (std::find(d.views.begin(), d.views.end(), this) == d.views.end())
        d.views.push_back(this);
    if (!d.timer) {
        d.timer = new QTimer(QCoreApplication::instance());
        // A break after every slice, so that the slice never follows the step that
        // emptied the tree, nor another slice, without the loop's other work between.
        d.timer->setInterval(5);
        d.timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(d.timer, &QTimer::timeout, d.timer, [] { disposer().tick(); });
    }
    if (!d.timer->isActive())
        d.timer->start();
}

void TsCnrCtl::View::disposeAll() {
    while (disposeSome(std::chrono::hours(1))) {
    }
    Disposer& d = disposer();
    d.views.erase(std::remove(d.views.begin(), d.views.end(), this), d.views.end());
}

TsCnrCtl::TsCnrCtl(unsigned long id, TsWindow* parent)
    : TsWindow(id, parent,
               [](void* pw) -> void* { return new QWidget(static_cast<QWidget*>(pw)); }),
      view_(std::make_unique<View>()) {
    tsOnGui([&] {
        QWidget* box = impl()->w();
        auto* layout = new QVBoxLayout(box);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        view_->cnr = this;
        view_->title = new QLabel(box);
        view_->title->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        view_->title->hide();
        view_->separator = new QFrame(box);
        view_->separator->setFrameShape(QFrame::HLine);
        view_->separator->hide();
        view_->view = new TsCnrTreeWidget(this, box);
        view_->view->fontChanged = [v = view_.get()] { v->fontChanged(); };
        view_->view->setHeaderHidden(true);
        view_->view->setSelectionMode(QAbstractItemView::ExtendedSelection);
        view_->view->setIconSize(QSize(16, 16));
        // Every row has the same icon size and font size, so the view need not measure
        // each row: laying out a tree of many thousand objects stays cheap.
        view_->view->setUniformRowHeights(true);
        layout->addWidget(view_->title);
        layout->addWidget(view_->separator);
        layout->addWidget(view_->view, 1);
        // The focus given to the container goes to its view, which takes the keys.
        box->setFocusProxy(view_->view);
        view_->connectView();
        tree_.setObserver(view_.get());
    });
}

TsCnrCtl::~TsCnrCtl() {
    retire();
    tsOnGui([&] {
        tree_.setObserver(nullptr);
        tree_.deleteAll();
        view_->disposeAll();
    });
}

TsResourceLibrary* TsCnrCtl::iconLibrary() const {
    return defaultIconLibrary();
}

void TsCnrCtl::setDefaultIconLibrary(TsResourceLibrary* lib) {
    defaultLibrary.store(lib);
    defaultLibrarySet.store(true);
}

TsResourceLibrary* TsCnrCtl::defaultIconLibrary() {
    if (!defaultLibrarySet.load())
        return TsResourceLibrary::icons();
    return defaultLibrary.load();
}

void TsCnrCtl::withTree(const std::function<void(TsCnrTree&)>& fn) {
    tsOnGui([&] { fn(tree_); });
}

bool TsCnrCtl::containsObject(const TsCnrObj* obj) const {
    return tsOnGui([&] { return tree_.contains(obj); });
}

unsigned long TsCnrCtl::objectCount() const {
    return tsOnGui([&] { return static_cast<unsigned long>(tree_.count()); });
}

std::vector<TsCnrObj*> TsCnrCtl::selectedObjects() const {
    return tsOnGui([&] { return tree_.selectedObjects(); });
}

TsCnrObj* TsCnrCtl::cursoredObject() const {
    return tsOnGui([&] { return tree_.cursored(); });
}

std::vector<TsCnrObj*> TsCnrCtl::childrenOf(const TsCnrObj* parent) const {
    return tsOnGui([&] {
        if (parent && !tree_.contains(parent))
            return std::vector<TsCnrObj*>();
        return tree_.childrenOf(parent);
    });
}

bool TsCnrCtl::isExpanded(const TsCnrObj* obj) const {
    return tsOnGui([&] { return tree_.contains(obj) && obj->isExpanded(); });
}

TsCnrObj* TsCnrCtl::addObject(TsCnrObj* obj, TsCnrObj* parent, TsCnrObj* after, bool first) {
    return tsOnGui([&] { return tree_.add(obj, parent, after, first); });
}

std::size_t
TsCnrCtl::addObjects(std::vector<TsCnrPlacement> batch,
                     const std::function<void(std::size_t done, std::size_t total)>& progress) {
    using Clock = std::chrono::steady_clock;
    // Well under the 50 ms that the GUI thread may be held, leaving room for the view's
    // own work after each slice.
    constexpr auto sliceBudget = std::chrono::milliseconds(25);
    constexpr std::size_t step = 512;
    const std::size_t total = batch.size();
    std::size_t done = 0, added = 0;
    if (total == 0)
        return 0;
    TsApplication::runInSlices(
        [&] {
            const auto start = Clock::now();
            do {
                const std::size_t n = std::min(step, total - done);
                added += tree_.addBatch(batch.data() + done, n);
                done += n;
            } while (done < total && Clock::now() - start < sliceBudget);
            return done < total;
        },
        [&] {
            if (progress)
                progress(done, total);
        });
    return added;
}

TsCnrObj* TsCnrCtl::copyObject(TsCnrObj* obj, TsCnrObj* parent, TsCnrObj* after) {
    return tsOnGui([&]() -> TsCnrObj* {
        if (!obj)
            return nullptr;
        TsCnrObj* copy = obj->objectCopy();
        return tree_.add(copy, parent, after);
    });
}

void TsCnrCtl::moveObject(TsCnrObj* obj, TsCnrObj* parent, TsCnrObj* after, bool first) {
    tsOnGui([&] { tree_.move(obj, parent, after, first); });
}

void TsCnrCtl::removeObject(TsCnrObj* obj) {
    tsOnGui([&] { tree_.remove(obj); });
}

void TsCnrCtl::deleteObject(TsCnrObj* obj) {
    tsOnGui([&] { tree_.deleteObject(obj); });
}

void TsCnrCtl::deleteSelectedObjects() {
    tsOnGui([&] {
        // A selected object inside a selected object goes with its ancestor. Decide all of
        // them before deleting any: deleting an ancestor frees the objects below it.
        auto sel = tree_.selectedObjects();
        std::vector<TsCnrObj*> tops;
        for (auto* o : sel) {
            bool underSelected = false;
            for (auto* p = o->parent(); p; p = p->parent())
                underSelected = underSelected || p->isSelected();
            if (!underSelected)
                tops.push_back(o);
        }
        for (auto* o : tops)
            tree_.deleteObject(o);
    });
}

void TsCnrCtl::deleteAllObjects() {
    tsOnGui([&] {
        // Empty at once; freeing what it held follows in slices that leave the window
        // responsive.
        view_->doomedObjects.add(tree_.takeAll());
        view_->scheduleDisposal();
    });
}

bool TsCnrCtl::isFreeing() const {
    return tsOnGui([&] { return !view_->disposalDone(); });
}

void TsCnrCtl::expand(TsCnrObj* obj) {
    tsOnGui([&] { tree_.setExpanded(obj, true); });
}

void TsCnrCtl::collapse(TsCnrObj* obj) {
    tsOnGui([&] { tree_.setExpanded(obj, false); });
}

void TsCnrCtl::expandAll() {
    tsOnGui([&] { tree_.expandAll(true); });
}

void TsCnrCtl::collapseAll() {
    tsOnGui([&] { tree_.expandAll(false); });
}

void TsCnrCtl::setSelected(TsCnrObj* obj, bool selected) {
    tsOnGui([&] { tree_.setSelected(obj, selected); });
}

void TsCnrCtl::selectOnly(TsCnrObj* obj) {
    tsOnGui([&] {
        for (auto* o : tree_.selectedObjects())
            if (o != obj)
                tree_.setSelected(o, false);
        tree_.setSelected(obj, true);
        tree_.setCursored(obj);
    });
}

void TsCnrCtl::clearSelection() {
    tsOnGui([&] { tree_.clearSelection(); });
}

void TsCnrCtl::setCursor(TsCnrObj* obj) {
    tsOnGui([&] { tree_.setCursored(obj); });
}

void TsCnrCtl::setInUse(TsCnrObj* obj, bool inUse) {
    tsOnGui([&] { tree_.setInUse(obj, inUse); });
}

void TsCnrCtl::setDropEmphasis(TsCnrObj* obj, bool on) {
    tsOnGui([&] { tree_.setDropEmphasis(obj, on); });
}

void TsCnrCtl::scrollToObject(TsCnrObj* obj) {
    tsOnGui([&] {
        if (obj && tree_.contains(obj))
            if (QTreeWidgetItem* it = View::itemOf(obj))
                view_->view->scrollToItem(it);
    });
}

void TsCnrCtl::objectChanged(TsCnrObj* obj) {
    tsOnGui([&] { tree_.changed(obj); });
}

void TsCnrCtl::sortByText(TsCnrObj* parent, bool recursive) {
    tsOnGui([&] {
        tree_.sortByText(parent, recursive);
        // The tree reports a reset only for a sort from the top; resync for a subtree.
        if (parent)
            view_->treeReset();
    });
}

void TsCnrCtl::setRefreshOn(bool on) {
    tsOnGui([&] {
        if (on == view_->refreshOn)
            return;
        view_->refreshOn = on;
        if (on)
            view_->treeReset();
    });
}

void TsCnrCtl::setOperatorLocked(bool locked) {
    tsOnGui([&] {
        if (locked == view_->operatorLocked)
            return;
        view_->operatorLocked = locked;
        if (!view_->lockFilter)
            view_->lockFilter = new TsCnrLockFilter(view_->view);
        // Installed (again) now, so that it sees the events before the filters for drags
        // and pop-up menus that were installed after the view was made.
        for (QObject* target :
             {static_cast<QObject*>(view_->view), static_cast<QObject*>(view_->view->viewport())}) {
            if (locked)
                target->installEventFilter(view_->lockFilter);
            else
                target->removeEventFilter(view_->lockFilter);
        }
    });
}

bool TsCnrCtl::isOperatorLocked() const {
    return tsOnGui([&] { return view_->operatorLocked; });
}

TsCnrCtl& TsCnrCtl::setTitle(const TsString& title) {
    tsOnGui([&] { view_->title->setText(toQ(title)); });
    return *this;
}

TsString TsCnrCtl::title() const {
    return tsOnGui([&] { return fromQ(view_->title->text()); });
}

TsCnrCtl& TsCnrCtl::showTitle(bool on) {
    tsOnGui([&] {
        view_->titleShown = on;
        view_->title->setVisible(on);
    });
    return *this;
}

TsCnrCtl& TsCnrCtl::showTitleSeparator(bool on) {
    tsOnGui([&] { view_->separator->setVisible(on); });
    return *this;
}

bool TsCnrCtl::isTitleShown() const {
    return tsOnGui([&] { return view_->titleShown; });
}

TsCnrCtl& TsCnrCtl::showTreeIconView() {
    tsOnGui([&] { view_->view->setRootIsDecorated(true); });
    return *this;
}

TsCnrCtl& TsCnrCtl::showSmallIcons(bool on) {
    tsOnGui([&] { view_->view->setIconSize(on ? QSize(16, 16) : QSize(32, 32)); });
    return *this;
}

void TsCnrCtl::openObject(TsCnrObj* obj) {
    tsOnGui([&] {
        if (obj && tree_.contains(obj))
            obj->openObject(this);
    });
}

std::vector<TsString> TsCnrCtl::visibleTexts() const {
    return tsOnGui([&] {
        std::vector<TsString> out;
        for (QTreeWidgetItemIterator it(view_->view); *it; ++it) {
            bool shown = true;
            for (auto* p = (*it)->parent(); p; p = p->parent())
                shown = shown && p->isExpanded();
            if (shown)
                out.push_back(fromQ((*it)->text(0)));
        }
        return out;
    });
}

TsFont TsCnrCtl::rowFont(const TsCnrObj* obj) const {
    return tsOnGui([&] {
        TsFont out;
        QTreeWidgetItem* it = tree_.contains(obj) ? View::itemOf(obj) : nullptr;
        if (!it)
            return out;
        const QVariant role = it->data(0, Qt::FontRole);
        const QFont f = role.isValid() ? role.value<QFont>() : view_->view->font();
        out.name = fromQ(f.family());
        out.pointSize = f.pointSize();
        out.bold = f.bold();
        out.italic = f.italic();
        return out;
    });
}

int TsCnrCtl::rowHeight(const TsCnrObj* obj) const {
    return tsOnGui([&] {
        QTreeWidgetItem* it = tree_.contains(obj) ? View::itemOf(obj) : nullptr;
        return it ? view_->view->visualItemRect(it).height() : 0;
    });
}

TsRect TsCnrCtl::rowRect(const TsCnrObj* obj) const {
    return tsOnGui([&] {
        QTreeWidget* v = view_->view;
        QWidget* viewport = v->viewport();
        QWidget* w = impl() ? impl()->w() : nullptr;
        if (!w || !viewport->isVisible())
            return TsRect{};
        QRect r;
        if (obj) {
            QTreeWidgetItem* it = tree_.contains(obj) ? View::itemOf(obj) : nullptr;
            if (!it)
                return TsRect{};
            r = v->visualItemRect(it);
        } else {
            // Below the last row the view shows; the whole view when it shows none.
            QTreeWidgetItem* last = v->topLevelItem(v->topLevelItemCount() - 1);
            while (last && last->isExpanded() && last->childCount() > 0)
                last = last->child(last->childCount() - 1);
            r = viewport->rect();
            if (last)
                r.setTop(v->visualItemRect(last).bottom() + 1);
        }
        r &= viewport->rect();
        if (r.isEmpty())
            return TsRect{};
        const QPoint topLeft = viewport->mapTo(w, r.topLeft());
        return TsRect{topLeft.x(), topLeft.y(), r.width(), r.height()};
    });
}
