#include "tessel/core/TsCnrObj.h"

#include <gtest/gtest.h>

namespace {
std::vector<TsString> texts(const TsCnrTree& t) {
    std::vector<TsString> out;
    for (TsCnrCursor c(t); c.current(); c.next())
        out.push_back(c.current()->iconText());
    return out;
}
} // namespace

TEST(TsCnrTreeTest, CursorWalksAllLevelsInOrder) {
    TsCnrTree t;
    auto* a = t.add(new TsCnrObj("a"));
    auto* b = t.add(new TsCnrObj("b"));
    t.add(new TsCnrObj("a2"), a);
    auto* a1 = t.add(new TsCnrObj("a1"), a, nullptr, true);
    t.add(new TsCnrObj("a11"), a1);
    t.add(new TsCnrObj("b1"), b);
    EXPECT_EQ(texts(t), (std::vector<TsString>{"a", "a1", "a11", "a2", "b", "b1"}));
    EXPECT_EQ(t.count(), 6u);
}

TEST(TsCnrTreeTest, DeleteRemovesSubtreeAndMoveRefusesCycles) {
    TsCnrTree t;
    auto* a = t.add(new TsCnrObj("a"));
    auto* a1 = t.add(new TsCnrObj("a1"), a);
    t.add(new TsCnrObj("x"), a1);
    t.move(a, a1); // would make a its own descendant
    EXPECT_EQ(a->parent(), nullptr);
    t.setSelected(a1, true);
    EXPECT_EQ(t.selectedObjects().size(), 1u);
    t.deleteObject(a1);
    EXPECT_EQ(t.count(), 1u);
    EXPECT_TRUE(a->children().empty());
    EXPECT_TRUE(t.selectedObjects().empty());
}

// An object that cannot go in is not taken: the caller is told so, and what was asked to
// go in stays where it was, the caller's or its own tree's.
TEST(TsCnrTreeTest, AddAndMoveTurnDownWhatCannotGoInAndLeaveItWhereItWas) {
    TsCnrTree t;
    auto* a = t.add(new TsCnrObj("a"));
    auto* a1 = t.add(new TsCnrObj("a1"), a);
    ASSERT_EQ(a1->parent(), a);
    TsCnrTree other;
    auto* foreign = other.add(new TsCnrObj("foreign"));
    TsCnrObj loose("loose");
    TsCnrObj fresh("fresh");
    struct Case {
        const char* what;
        TsCnrObj* obj;
        TsCnrObj* parent;
        TsCnrTree* treeBefore;
    } cases[] = {
        {"nothing", nullptr, nullptr, nullptr},
        {"in this tree already", a1, nullptr, &t},
        {"in another tree", foreign, a, &other},
        {"parent in another tree", &fresh, foreign, nullptr},
        {"parent in no tree", &fresh, &loose, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(t.add(c.obj, c.parent), nullptr);
        if (c.obj) {
            EXPECT_EQ(c.obj->tree(), c.treeBefore);
        }
        EXPECT_EQ(texts(t), (std::vector<TsString>{"a", "a1"}));
        EXPECT_EQ(t.count(), 2u);
    }
    EXPECT_EQ(a1->parent(), a);

    for (TsCnrObj* parent : {foreign, &loose}) {
        t.move(a1, parent);
        EXPECT_EQ(a1->tree(), &t);
        EXPECT_EQ(a1->parent(), a);
    }
    EXPECT_EQ(texts(other), (std::vector<TsString>{"foreign"}));
    EXPECT_EQ(t.add(&fresh, a, a1), &fresh) << "what can go in is taken and handed back";
    EXPECT_EQ(texts(t), (std::vector<TsString>{"a", "a1", "fresh"}));
    t.remove(&fresh);
}

TEST(TsCnrTreeTest, SortByTextSortsEveryLevel) {
    TsCnrTree t;
    auto* r = t.add(new TsCnrObj("r"));
    t.add(new TsCnrObj("c"), r);
    t.add(new TsCnrObj("a"), r);
    t.add(new TsCnrObj("b"), r);
    t.sortByText();
    EXPECT_EQ(texts(t), (std::vector<TsString>{"r", "a", "b", "c"}));
}

TEST(TsCnrTreeTest, BatchAppendsInOrderAndLeavesOutWhatCannotGoIn) {
    TsCnrTree t;
    auto* a = t.add(new TsCnrObj("a"));
    t.add(new TsCnrObj("a1"), a);
    TsCnrTree other;
    auto* foreign = other.add(new TsCnrObj("foreign"));
    auto* b = new TsCnrObj("b");
    auto* b1 = new TsCnrObj("b1");
    auto* a2 = new TsCnrObj("a2");
    auto* orphan = new TsCnrObj("orphan");
    const TsCnrPlacement batch[] = {
        {b, nullptr},       // top level, after a
        {b1, b},            // under an object of the same batch
        {a2, a},            // appended after a1
        {nullptr, a},       // nothing to add
        {foreign, nullptr}, // in another tree already
        {orphan, foreign},  // parent not in this tree
    };
    EXPECT_EQ(t.addBatch(batch, std::size(batch)), 3u);
    EXPECT_EQ(texts(t), (std::vector<TsString>{"a", "a1", "a2", "b", "b1"}));
    EXPECT_EQ(t.count(), 5u);
    EXPECT_EQ(orphan->tree(), nullptr);
    delete orphan;
}

TEST(TsCnrTreeTest, CursorWalksWideAndDeepTreesAndDeleteAllEmptiesThem) {
    TsCnrTree t;
    std::vector<TsString> expected;
    TsCnrObj* deep = nullptr;
    for (int i = 0; i < 2000; ++i) {
        t.add(new TsCnrObj(TsString(i)));
        expected.push_back(TsString(i));
    }
    for (int i = 0; i < 2000; ++i) {
        deep = t.add(new TsCnrObj("d" + TsString(i)), deep);
        expected.push_back("d" + TsString(i));
    }
    t.add(new TsCnrObj("last"));
    expected.push_back("last");
    EXPECT_EQ(texts(t), expected);
    t.setCursored(deep);
    t.deleteAll();
    EXPECT_TRUE(t.isEmpty());
    EXPECT_EQ(t.count(), 0u);
    EXPECT_EQ(t.cursored(), nullptr);
    EXPECT_TRUE(texts(t).empty());
}

// Taken out all at once, objects belong to no tree: the tree does not act on them, nor
// tells its view of them, and references to them answer null; the disposal frees them,
// children too, a piece at a time.
TEST(TsCnrTreeTest, TakenObjectsBelongToNoTreeUntilDisposedOf) {
    struct Changes : TsCnrObserver {
        int changed = 0, emptied = 0;
        void objectAdded(TsCnrObj*) override {}
        void objectRemoving(TsCnrObj*) override {}
        void objectChanged(TsCnrObj*) override { ++changed; }
        void treeReset() override {}
        void treeEmptied() override { ++emptied; }
    } changes;
    static int alive = 0;
    struct Counted : TsCnrObj {
        explicit Counted(const char* t) : TsCnrObj(t) { ++alive; }
        ~Counted() override { --alive; }
    };
    TsCnrTree t;
    t.setObserver(&changes);
    auto* a = t.add(new Counted("a"));
    auto* a1 = t.add(new Counted("a1"), a);
    t.add(new Counted("b"));
    TsCnrObjRef refA1(a1);
    t.setCursored(a1);
    const int changedBefore = changes.changed;

    TsCnrDisposal disposal;
    disposal.add(t.takeAll());
    EXPECT_EQ(changes.emptied, 1);
    EXPECT_TRUE(t.isEmpty());
    EXPECT_EQ(t.count(), 0u);
    EXPECT_EQ(t.cursored(), nullptr);
    EXPECT_EQ(refA1.get(), nullptr);
    for (TsCnrObj* o : {a, a1}) {
        EXPECT_FALSE(t.contains(o));
        EXPECT_EQ(o->tree(), nullptr);
    }
    a1->setIconText("changed");
    t.setSelected(a1, true);
    auto* refused = new Counted("under a");
    t.add(refused, a); // a is no parent in this tree any more
    EXPECT_EQ(changes.changed, changedBefore);
    EXPECT_TRUE(t.isEmpty());
    EXPECT_EQ(alive, 4) << "the refused object stays the caller's";

    // The tree goes on with new objects; references to them work.
    auto* c = t.add(new Counted("c"));
    TsCnrObjRef refC(c);
    EXPECT_TRUE(t.contains(c));
    EXPECT_TRUE(disposal.deleteSome(1));
    EXPECT_EQ(alive, 4);
    while (disposal.deleteSome(1)) {
    }
    EXPECT_EQ(alive, 2); // c, and the refused one
    EXPECT_EQ(refC.get(), c);
    t.deleteAll();
    EXPECT_EQ(alive, 1);
    delete refused;
}

// A view asks where each object stands among its siblings; the answer holds however the
// siblings changed since it was last asked.
TEST(TsCnrTreeTest, RowOfFollowsEveryChangeOfTheSiblings) {
    TsCnrTree t;
    auto* p = t.add(new TsCnrObj("p"));
    std::vector<TsCnrObj*> kids;
    for (int i = 0; i < 5; ++i)
        kids.push_back(t.add(new TsCnrObj(TsString(i)), p));
    auto expectRows = [&](const char* after) {
        for (auto* parent : {static_cast<TsCnrObj*>(nullptr), p}) {
            const auto& list = t.childrenOf(parent);
            for (std::size_t i = 0; i < list.size(); ++i)
                EXPECT_EQ(t.rowOf(list[i]), i) << after << " " << list[i]->iconText();
        }
    };
    expectRows("appended");
    t.add(new TsCnrObj("first"), p, nullptr, true);
    expectRows("put first");
    t.deleteObject(kids[2]);
    expectRows("deleted from the middle");
    t.move(kids[4], nullptr, nullptr, true);
    expectRows("moved to the top level");
    t.add(new TsCnrObj("after 0"), p, kids[0]);
    t.sortByText(p);
    expectRows("sorted");
}

namespace {
// Its text follows a number it holds, as a card's follows its values.
struct Numbered : TsCnrObj {
    int n = 0;
    using TsCnrObj::deriveIconText;
    TsString derivedIconText() const override { return TsString(n); }
};
} // namespace

// An object keeps its text in place or on the heap by its length: every way between these
// must read back (ASan watches what is freed), a child list handed out stays good while
// children come and go, and a copy's text is its own.
TEST(TsCnrTreeTest, TextsAndChildListsReadBackThroughEveryChange) {
    TsCnrTree t;
    auto* p = t.add(new TsCnrObj("p"));
    EXPECT_TRUE(p->children().empty());
    t.sortByText(p);
    auto* gone = t.add(new TsCnrObj, p);
    const std::vector<TsCnrObj*>& list = p->children();
    t.deleteObject(gone);
    EXPECT_TRUE(list.empty());
    auto* d = t.add(new Numbered, p);
    EXPECT_EQ(list, std::vector<TsCnrObj*>{d});
    EXPECT_EQ(d->iconText(), "");

    struct Step {
        const char* set; // null: derive
        int n;
        const char* expected;
    } steps[] = {
        {nullptr, 5, "5"},
        {"a text longer than a short string keeps", 6, "a text longer than a short string keeps"},
        {"ten bytes!", 7, "ten bytes!"},
        {"nine byte", 8, "nine byte"},
        {"ten bytes?", 9, "ten bytes?"},
        {"short", 10, "short"},
        {"", 11, ""},
        {nullptr, 12, "12"},
        {"again", 13, "again"}};
    auto* numbered = static_cast<Numbered*>(d);
    for (const Step& s : steps) {
        if (s.set)
            d->setIconText(s.set);
        else
            numbered->deriveIconText();
        numbered->n = s.n;
        EXPECT_EQ(d->iconText(), s.expected) << s.n;
    }
    numbered->deriveIconText();
    TsCnrObj copy(*d);
    numbered->n = 14;
    d->setIconText("changed");
    EXPECT_EQ(copy.iconText(), "13");
    EXPECT_TRUE(copy.children().empty());
}
