#include "tessel/qt/TsCnrCtl.h"

#include "tessel/core/TsResourceLibrary.h"
#include "tessel/qt/TsApplication.h"
#include "tessel/qt/TsCnrMenu.h"
#include "tessel/qt/TsFrameWindow.h"
#include "tessel/qt/TsWindowImpl.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFrame>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <unordered_map>

namespace {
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

TsCnrObj* objOf(const QModelIndex& index) {
    return index.isValid() ? static_cast<TsCnrObj*>(index.internalPointer()) : nullptr;
}
} // namespace

// The tree view; Enter opens the current object as a double click does.
class TsCnrTreeView : public QTreeView {
public:
    TsCnrTreeView(TsCnrCtl* c, QWidget* parent) : QTreeView(parent), cnr(c) {}
    TsCnrCtl* cnr;
    std::function<void()> fontChanged;

protected:
    void changeEvent(QEvent* e) override {
        QTreeView::changeEvent(e);
        if (e->type() == QEvent::FontChange && fontChanged)
            fontChanged();
    }
    void keyPressEvent(QKeyEvent* e) override {
        const QModelIndex current = currentIndex();
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && current.isValid()) {
            TsFrameWindow::deliverInput(cnr, [&] { cnr->openObject(objOf(current)); });
            return;
        }
        // The menu key and Shift+F10 ask for the pop-up menu of the object with the cursor.
        if (e->key() == Qt::Key_Menu ||
            (e->key() == Qt::Key_F10 && e->modifiers() == Qt::ShiftModifier)) {
            QRect r = current.isValid() ? visualRect(current) : QRect();
            QPoint at = r.isValid() ? r.center() : QPoint(0, 0);
            QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, viewport()->mapToGlobal(at),
                                   e->modifiers());
            QApplication::sendEvent(this, &menu);
            e->accept();
            return;
        }
        QTreeView::keyPressEvent(e);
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

// The tree as the view sees it: an index is an object (its internal pointer), rows are
// the objects' places among their siblings. Nothing is kept per object: text, icon and
// emphasis are read from the object when the view draws its row, so a tree of any size
// costs the view only what it shows. While frozen (the view not following changes) the
// model shows nothing, so that the view never reaches an object the tree changed
// without telling.
class TsCnrModel : public QAbstractItemModel {
public:
    TsCnrModel(const TsCnrTree& tree, QObject* parent) : QAbstractItemModel(parent), tree_(tree) {}
    QTreeView* view = nullptr;
    TsResourceLibrary* (*library)() = nullptr;
    bool frozen = false;

    QModelIndex indexOf(const TsCnrObj* o) const {
        if (!o || frozen)
            return QModelIndex();
        return createIndex(int(tree_.rowOf(o)), 0, const_cast<TsCnrObj*>(o));
    }

    QModelIndex index(int row, int column, const QModelIndex& parent) const override {
        if (frozen || column != 0 || row < 0)
            return QModelIndex();
        const auto& list = tree_.childrenOf(objOf(parent));
        return std::size_t(row) < list.size() ? createIndex(row, 0, list[std::size_t(row)])
                                              : QModelIndex();
    }
    QModelIndex parent(const QModelIndex& child) const override {
        const TsCnrObj* o = objOf(child);
        return o ? indexOf(o->parent()) : QModelIndex();
    }
    int rowCount(const QModelIndex& parent) const override {
        if (frozen || parent.column() > 0)
            return 0;
        return int(tree_.childrenOf(objOf(parent)).size());
    }
    int columnCount(const QModelIndex&) const override { return 1; }
    bool hasChildren(const QModelIndex& parent) const override { return rowCount(parent) > 0; }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
    }

    // Only a row in use has a font of its own (the view's, in italics); every other row
    // draws in the view's font, so a new font for the container reaches all of them.
    QVariant data(const QModelIndex& index, int role) const override {
        const TsCnrObj* o = objOf(index);
        if (!o)
            return QVariant();
        switch (role) {
        case Qt::DisplayRole:
            return toQ(o->iconText());
        case Qt::DecorationRole:
            return o->iconId() ? QVariant(iconFor(library(), o->iconId())) : QVariant();
        case Qt::FontRole:
            if (o->isInUse()) {
                QFont f = view->font();
                f.setItalic(true);
                return f;
            }
            return QVariant();
        case Qt::ForegroundRole:
            return o->isInUse() ? QVariant(QBrush(inUseColor)) : QVariant();
        case Qt::BackgroundRole:
            return o->hasDropEmphasis() ? QVariant(view->palette().highlight()) : QVariant();
        default:
            return QVariant();
        }
    }

    // The tree changes first and tells afterwards; these tell the view of it. Rows are
    // only ever added by the time the view hears of them, so what it asks meanwhile
    // about rows it knows is still true.
    void inserted(const QModelIndex& parent, int first, int last) {
        beginInsertRows(parent, first, last);
        endInsertRows();
    }
    void removing(const QModelIndex& parent, int row) { beginRemoveRows(parent, row, row); }
    void removed() { endRemoveRows(); }
    void changed(const QModelIndex& index) { emit dataChanged(index, index); }
    void reset(bool freeze) {
        beginResetModel();
        frozen = freeze;
        endResetModel();
    }

private:
    const TsCnrTree& tree_;
};

struct TsCnrCtl::View : TsCnrObserver {
    TsCnrCtl* cnr = nullptr;
    QLabel* title = nullptr;
    QFrame* separator = nullptr;
    TsCnrTreeView* view = nullptr;
    TsCnrModel* model = nullptr;
    int syncing = 0; // >0 while the view is being set from the tree
    bool refreshOn = true;
    bool operatorLocked = false;
    bool removing = false; // between objectRemoving and objectRemoved
    TsCnrLockFilter* lockFilter = nullptr;
    // What emptied trees held, freed a slice at a time afterwards.
    TsCnrDisposal doomedObjects;

    QModelIndex indexOf(const TsCnrObj* o) const { return model->indexOf(o); }
    // Invalid for an object that is not in the tree.
    QModelIndex shownIndex(const TsCnrObj* o) const {
        return cnr->tree_.contains(o) ? indexOf(o) : QModelIndex();
    }
    QItemSelectionModel* selection() const { return view->selectionModel(); }

    void fontChanged() {
        // The rows share one height, measured again for the new font.
        view->doItemsLayout();
    }

    // The view keeps expansion, selection and the cursor itself: set them where the
    // objects have them. Only what is set is applied.
    void applyState(TsCnrObj* o, QItemSelection& selected) {
        if (o->isExpanded())
            view->setExpanded(indexOf(o), true);
        if (o->isSelected()) {
            const QModelIndex i = indexOf(o);
            selected.select(i, i);
        }
    }

    void applyStates(const std::function<void(const std::function<void(TsCnrObj*)>&)>& each) {
        QItemSelection selected;
        each([&](TsCnrObj* o) { applyState(o, selected); });
        if (!selected.isEmpty())
            selection()->select(selected, QItemSelectionModel::Select);
        const QModelIndex cursored = indexOf(cnr->tree_.cursored());
        if (cursored.isValid() && selection()->currentIndex() != cursored)
            selection()->setCurrentIndex(cursored, QItemSelectionModel::NoUpdate);
    }

    // fn for o and everything under it; pending is room the caller lends.
    static void forSubtree(TsCnrObj* o, std::vector<TsCnrObj*>& pending,
                           const std::function<void(TsCnrObj*)>& fn) {
        pending.push_back(o);
        while (!pending.empty()) {
            TsCnrObj* p = pending.back();
            pending.pop_back();
            fn(p);
            pending.insert(pending.end(), p->children().begin(), p->children().end());
        }
    }

    void objectAdded(TsCnrObj* o) override {
        if (model->frozen)
            return;
        ++syncing;
        const int row = int(cnr->tree_.rowOf(o));
        model->inserted(indexOf(o->parent()), row, row);
        applyStates([o](const std::function<void(TsCnrObj*)>& fn) {
            std::vector<TsCnrObj*> pending;
            forSubtree(o, pending, fn);
        });
        --syncing;
    }

    void objectsAdded(const std::vector<TsCnrObj*>& added) override {
        if (model->frozen)
            return;
        ++syncing;
        // Every object of a batch went to the end of its parent's children. The view
        // hears once for each parent it knew before: an object under another of the same
        // batch came with its parent.
        struct NewRows {
            std::size_t count = 0;
            bool parentIsNew = false;
        };
        std::unordered_map<const TsCnrObj*, NewRows> byParent;
        std::vector<const TsCnrObj*> parents; // in the order first met
        for (const TsCnrObj* o : added) {
            auto [it, first] = byParent.try_emplace(o->parent());
            if (first)
                parents.push_back(o->parent());
            ++it->second.count;
        }
        for (const TsCnrObj* o : added)
            if (auto it = byParent.find(o); it != byParent.end())
                it->second.parentIsNew = true;
        for (const TsCnrObj* p : parents) {
            const NewRows& rows = byParent[p];
            if (rows.parentIsNew)
                continue;
            const int size = int(cnr->tree_.childrenOf(p).size());
            model->inserted(indexOf(p), size - int(rows.count), size - 1);
        }
        // An object may bring children of its own along, expanded or selected as they
        // were; one under another of the batch is reached from there.
        applyStates([&](const std::function<void(TsCnrObj*)>& fn) {
            std::vector<TsCnrObj*> pending;
            for (TsCnrObj* o : added)
                if (!byParent.at(o->parent()).parentIsNew)
                    forSubtree(o, pending, fn);
        });
        --syncing;
    }

    void objectRemoving(TsCnrObj* o) override {
        if (model->frozen)
            return;
        ++syncing;
        removing = true;
        model->removing(indexOf(o->parent()), int(cnr->tree_.rowOf(o)));
    }

    void objectRemoved(TsCnrObj*, TsCnrObj*) override {
        if (!removing)
            return;
        removing = false;
        model->removed();
        --syncing;
    }

    void objectChanged(TsCnrObj* o) override {
        if (model->frozen)
            return;
        const QModelIndex i = indexOf(o);
        model->changed(i);
        // A change the operator made in the view is there already.
        if (syncing)
            return;
        ++syncing;
        if (view->isExpanded(i) != o->isExpanded())
            view->setExpanded(i, o->isExpanded());
        if (selection()->isSelected(i) != o->isSelected())
            selection()->select(i, o->isSelected() ? QItemSelectionModel::Select
                                                   : QItemSelectionModel::Deselect);
        if (cnr->tree_.cursored() == o && selection()->currentIndex() != i)
            selection()->setCurrentIndex(i, QItemSelectionModel::NoUpdate);
        --syncing;
    }

    void treeEmptied() override {
        if (model->frozen)
            return;
        // Nothing to let go of: the objects are freed later, by whoever took them out.
        ++syncing;
        model->reset(false);
        --syncing;
    }

    void holdingUpdates() override { freeze(); }

    // Until the next reset the view shows nothing and is told nothing.
    void freeze() {
        if (model->frozen)
            return;
        ++syncing;
        model->reset(true);
        --syncing;
    }

    bool disposalDone() const { return doomedObjects.isEmpty(); }

    // Frees what emptied trees held for about budget; answers whether some is left.
    bool disposeSome(std::chrono::steady_clock::duration budget) {
        constexpr std::size_t step = 256; // between two looks at the clock
        const auto start = std::chrono::steady_clock::now();
        do {
            doomedObjects.deleteSome(step);
        } while (!disposalDone() && std::chrono::steady_clock::now() - start < budget);
        return !disposalDone();
    }

    void scheduleDisposal();

    void disposeAll();

    void treeReset() override {
        if (!refreshOn || cnr->tree_.updatesHeld())
            return;
        ++syncing;
        model->reset(false);
        applyStates([this](const std::function<void(TsCnrObj*)>& fn) { cnr->tree_.forEach(fn); });
        --syncing;
    }

    // Operator's changes flow back into the tree.
    void connectView() {
        for (bool expanded : {true, false})
            QObject::connect(view, expanded ? &QTreeView::expanded : &QTreeView::collapsed, view,
                             [this, expanded](const QModelIndex& i) {
                                 if (!syncing)
                                     setFromView(
                                         [&] { cnr->tree_.setExpanded(objOf(i), expanded); });
                             });
        QObject::connect(selection(), &QItemSelectionModel::selectionChanged, view,
                         [this](const QItemSelection& on, const QItemSelection& off) {
                             if (syncing)
                                 return;
                             setFromView([&] {
                                 for (const QModelIndex& i : off.indexes())
                                     cnr->tree_.setSelected(objOf(i), false);
                                 for (const QModelIndex& i : on.indexes())
                                     cnr->tree_.setSelected(objOf(i), true);
                             });
                         });
        QObject::connect(selection(), &QItemSelectionModel::currentChanged, view,
                         [this](const QModelIndex& cur, const QModelIndex&) {
                             if (!syncing)
                                 setFromView([&] { cnr->tree_.setCursored(objOf(cur)); });
                         });
        QObject::connect(view, &QTreeView::doubleClicked, view, [this](const QModelIndex& i) {
            TsFrameWindow::deliverInput(cnr, [&] { cnr->openObject(objOf(i)); });
        });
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
        view_->view = new TsCnrTreeView(this, box);
        view_->view->fontChanged = [v = view_.get()] { v->fontChanged(); };
        view_->model = new TsCnrModel(tree_, view_->view);
        view_->model->view = view_->view;
        view_->model->library = &TsCnrCtl::defaultIconLibrary;
        view_->view->setModel(view_->model);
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
        // The view goes later, on another trip to the GUI thread when a worker destroys
        // this: until then it must not reach the objects freed here, nor the tree.
        view_->freeze();
        tree_.setObserver(nullptr);
        tree_.deleteAll();
        view_->disposeAll();
    });
}

QTreeView* tsCnrViewOf(TsCnrCtl* container) {
    QWidget* w = container && container->impl() ? container->impl()->w() : nullptr;
    auto* view = qobject_cast<QTreeView*>(w);
    return view || !w ? view : w->findChild<QTreeView*>();
}

TsCnrObj* tsCnrObjectAt(QTreeView* view, const QPoint& viewportPos) {
    return objOf(view->indexAt(viewportPos));
}

TsResourceLibrary* TsCnrCtl::defaultIconLibrary() {
    return TsResourceLibrary::icons();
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
        if (tree_.add(copy, parent, after))
            return copy;
        delete copy;
        return nullptr;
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
            view_->view->scrollTo(view_->indexOf(obj));
    });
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
        else
            view_->freeze();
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
    tsOnGui([&] { view_->title->setVisible(on); });
    return *this;
}

TsCnrCtl& TsCnrCtl::showTitleSeparator(bool on) {
    tsOnGui([&] { view_->separator->setVisible(on); });
    return *this;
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
        if (!obj || !tree_.contains(obj))
            return;
        if (TsCnrMenuHandler* h = TsCnrMenuHandler::of(this); h && h->openObject(this, obj))
            return;
        obj->openObject(this);
    });
}

std::vector<TsString> TsCnrCtl::visibleTexts() const {
    return tsOnGui([&] {
        std::vector<TsString> out;
        const QTreeView* v = view_->view;
        const TsCnrModel* m = view_->model;
        std::function<void(const QModelIndex&)> rowsUnder = [&](const QModelIndex& parent) {
            for (int row = 0, n = m->rowCount(parent); row < n; ++row) {
                const QModelIndex i = m->index(row, 0, parent);
                out.push_back(fromQ(m->data(i, Qt::DisplayRole).toString()));
                if (v->isExpanded(i))
                    rowsUnder(i);
            }
        };
        rowsUnder(QModelIndex());
        return out;
    });
}

TsFont TsCnrCtl::rowFont(const TsCnrObj* obj) const {
    return tsOnGui([&] {
        TsFont out;
        const QModelIndex i = view_->shownIndex(obj);
        if (!i.isValid())
            return out;
        const QVariant role = i.data(Qt::FontRole);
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
        const QModelIndex i = view_->shownIndex(obj);
        return i.isValid() ? view_->view->visualRect(i).height() : 0;
    });
}

TsRect TsCnrCtl::rowRect(const TsCnrObj* obj) const {
    return tsOnGui([&] {
        QTreeView* v = view_->view;
        const TsCnrModel* m = view_->model;
        QWidget* viewport = v->viewport();
        QWidget* w = impl() ? impl()->w() : nullptr;
        if (!w || !viewport->isVisible())
            return TsRect{};
        QRect r;
        if (obj) {
            const QModelIndex i = view_->shownIndex(obj);
            if (!i.isValid())
                return TsRect{};
            r = v->visualRect(i);
        } else {
            // Below the last row the view shows; the whole view when it shows none.
            QModelIndex last = m->index(m->rowCount(QModelIndex()) - 1, 0, QModelIndex());
            while (last.isValid() && v->isExpanded(last) && m->rowCount(last) > 0)
                last = m->index(m->rowCount(last) - 1, 0, last);
            r = viewport->rect();
            if (last.isValid())
                r.setTop(v->visualRect(last).bottom() + 1);
        }
        r &= viewport->rect();
        if (r.isEmpty())
            return TsRect{};
        const QPoint topLeft = viewport->mapTo(w, r.topLeft());
        return TsRect{topLeft.x(), topLeft.y(), r.width(), r.height()};
    });
}
