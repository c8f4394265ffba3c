/*
 * Drives the container control through both its tree calls and the QTreeView it builds, so each
 * test checks what the operator would see as well as what the tree holds. The fixture puts one
 * container into a dialog-style frame and finds the view beneath it. itemOf and isSelected read
 * that view's model by display text. Node records each openObject call. The tests cover building,
 * moving, sorting and deleting objects, two-way mirroring of selection, expansion, cursor and
 * in-use emphasis, opening by double click or Enter, batches and changes sent from worker threads,
 * icons from the resource library, freeing that finishes after emptying, and the operator lock.
 */
#include "tessel/core/TsException.h"
#include "tessel/core/TsResourceLibrary.h"
#include "tessel/qt/TsApplication.h"
#include "tessel/qt/TsCnrCtl.h"
#include "tessel/qt/TsFrameWindow.h"
#include "tessel/qt/TsWindowImpl.h"

#include <QCoreApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QPixmap>
#include <QTreeView>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <utility>

namespace {

// Counts how often it was opened and by which container.
struct Node : TsCnrObj {
    using TsCnrObj::TsCnrObj;
    // Counts each open and keeps the container it came through, so a test can tell that opening
    // happened and through which control.
    void openObject(TsCnrCtl* c) override {
        ++opened;
        openedBy = c;
    }
    int opened = 0;
    TsCnrCtl* openedBy = nullptr;
};

// frame is declared before cnr, so it is built first and destroyed last, after the container it
// holds.
struct CnrCtlTest : ::testing::Test {
    TsFrameWindow frame{600, nullptr, nullptr, TsFrameWindow::dialogStyle};
    TsCnrCtl cnr{601, &frame};
    QTreeView* view = nullptr;
    void SetUp() override {
        frame.setClient(&cnr);
        // The view is a child of the container's own widget; the assertion ends the test before
        // itemOf or isSelected could dereference a null view.
        view = cnr.impl()->w()->findChild<QTreeView*>();
        ASSERT_NE(view, nullptr);
    }
    // The row showing text.
    QModelIndex itemOf(const TsString& text) {
        QAbstractItemModel* m = view->model();
        // Starting at row 0, column 0 with MatchRecursive searches children too, and the hit limit
        // of 1 returns the first row showing the text; no match yields an invalid index.
        auto found = m->match(m->index(0, 0), Qt::DisplayRole, toQ(text), 1,
                              Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? QModelIndex() : found.front();
    }
    bool isSelected(const TsString& text) {
        return view->selectionModel()->isSelected(itemOf(text));
    }
};

TEST_F(CnrCtlTest, ViewFollowsTheTree) {
    auto* b = cnr.addObject(new Node("b"));
    // As the expected orders show, the trailing true puts the object first among its siblings, so
    // a lands before b and b1 before b2.
    auto* a = cnr.addObject(new Node("a"), nullptr, nullptr, true);
    cnr.addObject(new Node("b2"), b);
    auto* b1 = cnr.addObject(new Node("b1"), b, nullptr, true);
    // Children of a collapsed parent are not visible, so only the top level shows.
    EXPECT_EQ(cnr.visibleTexts(), (std::vector<TsString>{"a", "b"}));
    cnr.expand(b);
    EXPECT_EQ(cnr.visibleTexts(), (std::vector<TsString>{"a", "b", "b1", "b2"}));
    // Renaming changes the row's text in place; the row does not move.
    b1->setIconText("b0");
    EXPECT_EQ(cnr.visibleTexts(), (std::vector<TsString>{"a", "b", "b0", "b2"}));
    // a leaves the top level and goes under b, right after b1 (now shown as b0), giving b, b0, a,
    // b2.
    cnr.moveObject(a, b, b1);
    EXPECT_EQ(cnr.visibleTexts(), (std::vector<TsString>{"b", "b0", "a", "b2"}));
    // Sorts only b's children by text: a, b0, b2.
    cnr.sortByText(b);
    EXPECT_EQ(cnr.visibleTexts(), (std::vector<TsString>{"b", "a", "b0", "b2"}));
    // With refresh off, the delete and the add are checked only after refresh is back on; c goes
    // last at the top level.
    cnr.setRefreshOn(false);
    cnr.deleteObject(b1);
    cnr.addObject(new Node("c"));
    cnr.setRefreshOn(true);
    EXPECT_EQ(cnr.visibleTexts(), (std::vector<TsString>{"b", "a", "b2", "c"}));
    cnr.collapseAll();
    EXPECT_EQ(cnr.visibleTexts(), (std::vector<TsString>{"b", "c"}));
    // Collapsing hides rows without removing objects: b, a, b2 and c remain, four in all.
    EXPECT_EQ(cnr.objectCount(), 4u);
    // Under a parent of another tree nothing goes in, and no copy is left over (the leak
    // check of the sanitizer build sees one).
    TsCnrTree elsewhere;
    TsCnrObj* foreign = elsewhere.add(new Node("foreign"));
    // Both the copy and the add are refused with null, and the view and count stay as they were.
    EXPECT_EQ(cnr.copyObject(a, foreign), nullptr);
    EXPECT_EQ(cnr.addObject(a, foreign), nullptr);
    EXPECT_EQ(cnr.visibleTexts(), (std::vector<TsString>{"b", "c"}));
    EXPECT_EQ(cnr.objectCount(), 4u);
    cnr.deleteAllObjects();
    EXPECT_TRUE(cnr.visibleTexts().empty());
}

TEST_F(CnrCtlTest, OperatorActionsReachTheTree) {
    // The casts are needed because addObject returns a TsCnrObj pointer, while the test reads
    // Node's counters.
    auto* r = static_cast<Node*>(cnr.addObject(new Node("r")));
    auto* c = static_cast<Node*>(cnr.addObject(new Node("c"), r));
    // Selection, expansion and the cursor set in the view land in the tree.
    view->setExpanded(itemOf("r"), true);
    EXPECT_TRUE(r->isExpanded());
    view->selectionModel()->select(itemOf("c"), QItemSelectionModel::Select);
    EXPECT_EQ(cnr.selectedObjects(), (std::vector<TsCnrObj*>{c}));
    // NoUpdate moves only the cursor, so the selection of c set just before is left alone.
    view->selectionModel()->setCurrentIndex(itemOf("r"), QItemSelectionModel::NoUpdate);
    EXPECT_EQ(cnr.cursoredObject(), r);
    // And back: the tree's changes show in the view.
    cnr.selectOnly(r);
    EXPECT_TRUE(isSelected("r"));
    EXPECT_FALSE(isSelected("c"));
    cnr.collapse(r);
    EXPECT_FALSE(view->isExpanded(itemOf("r")));
    cnr.setInUse(c);
    // In-use emphasis shows in the view as an italic font.
    EXPECT_TRUE(itemOf("c").data(Qt::FontRole).value<QFont>().italic());

    // Double click and Enter open the object with this container.
    emit view->doubleClicked(itemOf("c"));
    EXPECT_EQ(c->opened, 1);
    EXPECT_EQ(c->openedBy, &cnr);
    view->setCurrentIndex(itemOf("r"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &enter);
    EXPECT_EQ(r->opened, 1);
}

TEST_F(CnrCtlTest, DeletingSelectedTakesNestedSelectionOnce) {
    auto* p = cnr.addObject(new Node("p"));
    auto* q = cnr.addObject(new Node("q"), p);
    cnr.addObject(new Node("keep"));
    cnr.setSelected(p);
    cnr.setSelected(q);
    // q is nested in p and also selected; deleting p already takes q, so q must not be deleted a
    // second time, which leaves only keep.
    cnr.deleteSelectedObjects();
    EXPECT_EQ(cnr.visibleTexts(), (std::vector<TsString>{"keep"}));
    EXPECT_EQ(cnr.objectCount(), 1u);
}

TEST_F(CnrCtlTest, WorkerChangesKeepTheirOrder) {
    std::atomic<bool> done{false};
    // Every change is made from a worker thread; waitUntil keeps the GUI thread serving them until
    // the worker reports it is done.
    TsThread::start([&] {
        TsCnrObj* parent = cnr.addObject(new Node("root"));
        for (int i = 0; i < 300; ++i)
            cnr.addObject(new Node(TsString(i)), parent);
        cnr.expand(parent);
        done = true;
    });
    ASSERT_TRUE(TsApplication::waitUntil([&] { return done.load(); }));
    auto texts = cnr.visibleTexts();
    ASSERT_EQ(texts.size(), 301u);
    // Index 0 is root, so child i must sit at index i + 1, in the order the worker added them.
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ(texts[std::size_t(i) + 1], TsString(i));
}

TEST(QKIconsLibrary, HoldsEveryIconOfTheTrees) {
    auto* lib = TsResourceLibrary::icons();
    ASSERT_NE(lib, nullptr);
    // The application must exist before QPixmap is used, since pixmaps need a GUI application.
    TsApplication::ensure();
    for (unsigned long id :
         {100ul, 138ul, 139ul, 140ul, 141ul, 142ul, 143ul, 144ul, 145ul, 146ul, 147ul}) {
        auto data = lib->iconData(id);
        QPixmap pm;
        // Each listed id must decode to an image; streaming id into the message names the one that
        // failed.
        ASSERT_TRUE(pm.loadFromData(reinterpret_cast<const uchar*>(data.data()), uint(data.size())))
            << id;
        EXPECT_EQ(pm.size(), QSize(16, 16)) << id;
    }
    EXPECT_FALSE(lib->hasIcon(137));
    // Building a library under a name that cannot be found throws instead of yielding an empty
    // library.
    EXPECT_THROW(TsResourceLibrary("NoSuchLibrary"), TsAccessError);
}

TEST_F(CnrCtlTest, ObjectsShowTheirIcons) {
    // The second argument is an icon id; 142 is one the library holds, and 0 gives an object with
    // no icon.
    cnr.addObject(new Node("with", 142));
    cnr.addObject(new Node("without", 0));
    EXPECT_FALSE(itemOf("with").data(Qt::DecorationRole).value<QIcon>().isNull());
    EXPECT_TRUE(itemOf("without").data(Qt::DecorationRole).value<QIcon>().isNull());
}

} // namespace

TEST_F(CnrCtlTest, BatchesFromAWorkerShowInOrderWithProgress) {
    auto* keep = cnr.addObject(new Node("keep"));
    cnr.expand(keep);
    std::vector<TsCnrPlacement> batch;
    auto* root = new Node("root");
    // root comes first with no parent; then even i goes under keep and odd i goes under root.
    batch.push_back({root, nullptr});
    for (int i = 0; i < 3000; ++i)
        batch.push_back({new Node(TsString(i)), i % 2 ? root : keep});
    std::atomic<bool> done{false};
    std::size_t added = 0, lastDone = 0, total = 0, calls = 0;
    TsThread::start([&] {
        // The progress callback must see a strictly rising done count, ending at the batch size
        // 3001 with the total also 3001.
        added = cnr.addObjects(batch, [&](std::size_t d, std::size_t t) {
            EXPECT_GT(d, lastDone);
            lastDone = d;
            total = t;
            ++calls;
        });
        cnr.expand(root);
        done = true;
    });
    ASSERT_TRUE(TsApplication::waitUntil([&] { return done.load(); }));
    EXPECT_EQ(added, 3001u);
    EXPECT_EQ(lastDone, 3001u);
    EXPECT_EQ(total, 3001u);
    EXPECT_GE(calls, 1u);
    auto texts = cnr.visibleTexts();
    // 1 keep + 1500 children + 1 root + 1500 children = 3002. keep's children are 0, 2, ..., 2998
    // at indices 1 to 1500, root is at 1501, and 1, 3, ..., 2999 follow from 1502.
    ASSERT_EQ(texts.size(), 3002u);
    EXPECT_EQ(texts[0], "keep");
    EXPECT_EQ(texts[1], "0");
    EXPECT_EQ(texts[1500], "2998");
    EXPECT_EQ(texts[1501], "root");
    EXPECT_EQ(texts[1502], "1");
    EXPECT_EQ(texts.back(), "2999");
    // Emptied and filled again, the view shows only what the tree holds.
    cnr.deleteAllObjects();
    EXPECT_TRUE(cnr.visibleTexts().empty());
    cnr.addObjects({{new Node("again"), nullptr}});
    EXPECT_EQ(cnr.visibleTexts(), (std::vector<TsString>{"again"}));
}

// An object taken out of one place and added again brings its children along as they
// were: expanded and selected where they were, whichever way it is added.
TEST_F(CnrCtlTest, AnObjectAddedAgainShowsItsChildrenAsTheyWere) {
    // Each way re-adds the same taken-out object, so both the single and the batch path must
    // restore its subtree.
    const std::vector<std::pair<const char*, std::function<void(TsCnrObj*)>>> ways{
        {"one at a time", [this](TsCnrObj* o) { cnr.addObject(o); }},
        {"in a batch",
         [this](TsCnrObj* o) {
             cnr.addObjects({{o, nullptr}});
         }},
    };
    for (const auto& [way, addAgain] : ways) {
        SCOPED_TRACE(way);
        auto* p = cnr.addObject(new Node("p"));
        auto* c1 = cnr.addObject(new Node("c1"), p);
        cnr.addObject(new Node("g"), c1);
        auto* c2 = cnr.addObject(new Node("c2"), p);
        cnr.expand(p);
        cnr.expand(c1);
        cnr.selectOnly(c2);
        // Removing takes p and its subtree out of the container without deleting them, so p can be
        // added again.
        cnr.removeObject(p);
        addAgain(p);
        EXPECT_EQ(cnr.visibleTexts(), (std::vector<TsString>{"p", "c1", "g", "c2"}));
        EXPECT_EQ(cnr.selectedObjects(), (std::vector<TsCnrObj*>{c2}));
        // The selection must hold in the view's selection model too, not only in the tree.
        EXPECT_TRUE(isSelected("c2")) << "what the tree acts on shows as selected";
        // Deleting p leaves the container empty, so the next way starts from the same state.
        cnr.deleteObject(p);
    }
}

// Emptying is at once; the objects are freed afterwards, a slice at a time, while the
// operator and the program go on with the empty tree, and at the latest when the control
// goes.
TEST_F(CnrCtlTest, EmptiedAtOnceAndFreedAfterwards) {
    // A local class may use a static local but cannot capture, hence the static counter of live
    // Counted objects.
    static std::atomic<int> alive{0};
    struct Counted : Node {
        explicit Counted(const TsString& t) : Node(t) { ++alive; }
        ~Counted() override { --alive; }
    };
    auto fill = [](TsCnrCtl& c) {
        auto* big = c.addObject(new Counted("big"));
        std::vector<TsCnrPlacement> batch;
        for (int i = 0; i < 20000; ++i)
            batch.push_back({new Counted(TsString(i)), i % 4 ? big : nullptr});
        c.addObjects(std::move(batch));
        c.expand(big);
        // In the order the batch adds them, big's children come from i = 1, 2, 3, 5, 6, 7, ..., so
        // index 5 is the one made with i = 7.
        return c.childrenOf(big)[5];
    };
    auto* kept = static_cast<Node*>(fill(cnr));
    TsCnrObjRef ref(kept);
    cnr.selectOnly(kept);
    cnr.deleteAllObjects();
    EXPECT_EQ(cnr.objectCount(), 0u);
    EXPECT_TRUE(cnr.visibleTexts().empty());
    EXPECT_EQ(view->model()->rowCount(), 0);
    // The reference already reads null although the object has not been freed yet.
    EXPECT_EQ(ref.get(), nullptr) << "as good as gone";
    EXPECT_TRUE(cnr.selectedObjects().empty());
    EXPECT_EQ(cnr.cursoredObject(), nullptr);
    EXPECT_TRUE(cnr.isFreeing());
    // Objects are still alive, so freeing goes on after deleteAllObjects has returned.
    EXPECT_GT(alive.load(), 0);

    // The operator's keys reach nothing of what the tree held; new objects go in as usual.
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Return, Qt::Key_End, Qt::Key_Return}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &press);
    }
    auto* fresh = static_cast<Node*>(cnr.addObject(new Node("fresh")));
    view->setCurrentIndex(itemOf("fresh"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &enter);
    EXPECT_EQ(fresh->opened, 1);

    // waitUntil serves the GUI loop, which lets the remaining freeing slices run.
    ASSERT_TRUE(TsApplication::waitUntil([&] { return !cnr.isFreeing(); }));
    EXPECT_EQ(alive.load(), 0);
    EXPECT_EQ(cnr.visibleTexts(), (std::vector<TsString>{"fresh"}));
    EXPECT_EQ(cnr.objectCount(), 1u);

    {
        // f is declared before other, so the control is destroyed first while still freeing, and
        // the count below shows that its destruction frees the rest.
        TsFrameWindow f{610, nullptr, nullptr, TsFrameWindow::dialogStyle};
        TsCnrCtl other{611, &f};
        f.setClient(&other);
        fill(other);
        other.deleteAllObjects();
        EXPECT_TRUE(other.isFreeing());
    }
    EXPECT_EQ(alive.load(), 0) << "freed when the control went";
}

TEST_F(CnrCtlTest, OperatorLockedOutOfTheTreeWhileTheProgramGoesOn) {
    auto* r = static_cast<Node*>(cnr.addObject(new Node("r")));
    view->setCurrentIndex(itemOf("r"));
    // The lock stops only the operator: Enter no longer opens r, yet the program's addObject still
    // goes through.
    cnr.setOperatorLocked(true);
    EXPECT_TRUE(cnr.isOperatorLocked());
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &enter);
    EXPECT_EQ(r->opened, 0);
    cnr.addObject(new Node("s"));
    EXPECT_EQ(cnr.visibleTexts(), (std::vector<TsString>{"r", "s"}));
    cnr.setOperatorLocked(false);
    // The same key event is sent again; after unlocking it opens r.
    QCoreApplication::sendEvent(view, &enter);
    EXPECT_EQ(r->opened, 1);
}
