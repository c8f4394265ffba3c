/*
 * Tests of the container tree. texts collects icon texts in cursor order, and the tests check
 * three things: the cursor walks every level depth-first, deleting a node removes its whole
 * subtree and its selection, and move refuses to put a node under its own descendant. A fourth
 * test checks that sorting reaches every level.
 */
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
    // a1 is added after a2, but the expected order a, a1, a11, a2 shows that the trailing true
    // places it first among a's children.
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
