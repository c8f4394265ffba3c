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
