// The tree Find search over a plain tree, and stepping through result lists whose objects
// may have gone.
#include "gui/core/QKTreeFindRules.h"
#include "tarq/core/QKResultSteps.h"

#include "support/Reborn.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

namespace {

// Calls treeFindNext until it returns null, collecting the icon texts of the hits; place carries
// the position from one call to the next, so a second call with the same place goes on where the
// first stopped.
std::vector<TsString> allHits(const TsCnrTree& tree, QKTreeFindPlace& place, const TsString& key,
                              bool caseSensitive) {
    std::vector<TsString> out;
    while (TsCnrObj* o = treeFindNext(tree, place, [&](TsCnrObj* obj) {
               return treeFindTextHit(obj->iconText(), key, caseSensitive);
           }))
        out.push_back(o->iconText());
    return out;
}

TEST(TreeFind, CaseOptionAsATable) {
    struct Case {
        const char* text;
        const char* typed;
        bool caseSensitive;
        bool hit;
    };
    // The key comes from treeFindKey: without case sensitivity router matches IP_ROUTER, with it
    // only ROUTER does, and a key longer than the text never matches.
    for (Case c :
         {Case{"IP_ROUTER - rtr01", "router", false, true},
          Case{"IP_ROUTER - rtr01", "router", true, false},
          Case{"IP_ROUTER - rtr01", "ROUTER", true, true},
          Case{"IP_ROUTER - rtr01", "Rtr01", false, true}, Case{"ab", "abc", false, false}})
        EXPECT_EQ(treeFindTextHit(c.text, treeFindKey(c.typed, c.caseSensitive), c.caseSensitive),
                  c.hit)
            << c.text << " / " << c.typed;
}

TEST(TreeFind, WalksEveryLevelOnceThenStaysAtTheEnd) {
    TsCnrTree tree;
    auto* a = tree.add(new TsCnrObj("Net A"));
    tree.add(new TsCnrObj("net a1"), a);
    auto* b = tree.add(new TsCnrObj("Other"));
    tree.add(new TsCnrObj("NET b1"), b);
    QKTreeFindPlace place;
    // Children come right after their parent and before the next top-level object.
    EXPECT_EQ(allHits(tree, place, "NET", false),
              (std::vector<TsString>{"Net A", "net a1", "NET b1"}));
    EXPECT_TRUE(place.ended);
    tree.add(new TsCnrObj("net late"));
    EXPECT_TRUE(allHits(tree, place, "NET", false).empty())
        << "a searched tree yields nothing more until the search starts afresh";
    QKTreeFindPlace fresh;
    EXPECT_EQ(allHits(tree, fresh, "NET", false).size(), 4u);
}

// The place must stay usable when objects are added or deleted between steps, even when the
// deleted object is the last hit itself.
TEST(TreeFind, ObjectsDeletedBetweenStepsAreNeverFollowed) {
    TsCnrTree tree;
    auto* a = tree.add(new TsCnrObj("x1"));
    auto* a1 = tree.add(new TsCnrObj("x2"), a);
    auto* b = tree.add(new TsCnrObj("x3"));
    auto* c = tree.add(new TsCnrObj("x4"));
    QKTreeFindPlace place;
    auto hit = [&](TsCnrObj* o) { return treeFindTextHit(o->iconText(), "x", true); };
    EXPECT_EQ(treeFindNext(tree, place, hit), a);
    // Objects added and deleted after a hit do not disturb the next step, and y does not match x.
    tree.deleteObject(tree.add(new TsCnrObj("x0"), nullptr, nullptr, true));
    tree.add(new TsCnrObj("y"), nullptr, nullptr, true);
    EXPECT_EQ(treeFindNext(tree, place, hit), a1) << "goes on behind the last hit";
    tree.deleteObject(a); // the last hit and its parent go
    EXPECT_EQ(treeFindNext(tree, place, hit), b) << "the objects left are still found";
    EXPECT_EQ(treeFindNext(tree, place, hit), c);
    EXPECT_EQ(treeFindNext(tree, place, hit), nullptr);
    EXPECT_TRUE(place.ended);
}

TEST(TreeFind, ANewObjectWhereADeletedOneWasIsStillLookedAt) {
    TsCnrTree tree;
    // Reborn puts the new object at the address of the deleted one, so the search must not take it
    // for the hit it already returned.
    TsCnrObj* first = tree.add(new Reborn<TsCnrObj>("x1"));
    TsCnrObj* last = tree.add(new TsCnrObj("x2"));
    QKTreeFindPlace place;
    auto hit = [&](TsCnrObj* o) { return treeFindTextHit(o->iconText(), "x", true); };
    EXPECT_EQ(treeFindNext(tree, place, hit), first);
    tree.deleteObject(first);
    TsCnrObj* again = tree.add(new Reborn<TsCnrObj>("x3"), nullptr, nullptr, true);
    ASSERT_EQ(again, first) << "made where the deleted one was";
    EXPECT_EQ(treeFindNext(tree, place, hit), again);
    EXPECT_EQ(treeFindNext(tree, place, hit), last);
    EXPECT_EQ(treeFindNext(tree, place, hit), nullptr);
}

// nextLiveResult gives the index of the first result at or after the start whose object is live,
// and the size of the list when none is left.
TEST(ResultSteps, SkipsResultsWhoseObjectIsGone) {
    const std::vector<int> results = {1, 2, 3, 4};
    std::set<int> live = {1, 2, 3, 4};
    auto isLive = [&](int object) { return live.count(object) > 0; };
    EXPECT_EQ(nextLiveResult(results, 0, isLive), 0u);
    live = {3};
    EXPECT_EQ(nextLiveResult(results, 0, isLive), 2u) << "gone objects are passed over";
    EXPECT_EQ(nextLiveResult(results, 3, isLive), 4u) << "none left behind the last";
    EXPECT_EQ(nextLiveResult(std::vector<int>{}, 0, isLive), 0u);
    // A start past the end gives the list size, 4, not the start 9.
    EXPECT_EQ(nextLiveResult(results, 9, isLive), 4u) << "from past the end";
}

} // namespace
