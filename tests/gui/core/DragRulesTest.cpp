// The enter-check table of drag and drop, row by row, and the drop decisions.
#include "gui/core/QKDragRules.h"

#include <gtest/gtest.h>

namespace {

// Single letters for the four tree ids, keeping each table row short.
constexpr unsigned long R = resourceTreeId, B = resourceBuildTreeId, V = viewBuildTreeId,
                        Q = tarqTreeId;
constexpr int NONE = -1; // no object under the pointer

// A row reads: description, source and target tree, dragged type, type under the pointer, whether
// agg is allowed, whether the pointer is over the dragged card itself, and the expected operation.
// The types are named in each row's text.
struct EnterCase {
    const char* what;
    unsigned long s, t;
    int st, tt; // tt NONE: the empty area
    bool agg, self;
    int op;
};

// NONE becomes overObject false with targetType 0; any other tt is kept as the type under the
// pointer.
sDragContext context(const EnterCase& c) {
    sDragContext x;
    x.sourceTree = c.s;
    x.targetTree = c.t;
    x.sourceType = c.st;
    x.overObject = c.tt != NONE;
    x.targetType = c.tt == NONE ? 0 : c.tt;
    x.agg = c.agg;
    x.self = c.self;
    return x;
}

// Short names for the three outcomes: copy, move, and no drop.
constexpr int C = tsDragCopy, M = tsDragMove, X = tsDragNone;

// Rows are grouped under the numbered rules in their comments. Several rows differ from a
// neighbour only in agg, or only in the empty area versus an object, to pin the edge of each rule.
const EnterCase kEnterCases[] = {
    // 1: root folders of the resource tree go nowhere, even where their type would pass
    {"root folder onto empty build tree", R, B, 2, NONE, true, false, X},
    {"root folder onto aggregate", R, B, 2, 4, true, false, X},
    // 2: statement templates onto the empty area of the build tree
    {"resource template onto empty", R, B, 3, NONE, false, false, C},
    {"aggregate template onto empty", R, B, 4, NONE, false, false, C},
    {"control template onto empty", R, B, 7, NONE, false, false, C},
    {"view template onto empty resource build tree", R, B, 6, NONE, true, false, X},
    {"aggregate child template onto empty", R, B, 5, NONE, true, false, X},
    {"resource template onto resource", R, B, 3, 3, true, false, X},
    // 3: onto an aggregate
    {"agg-capable template onto aggregate", R, B, 3, 4, true, false, C},
    {"N/A template onto aggregate", R, B, 3, 4, false, false, X},
    {"aggregate child template onto aggregate", R, B, 5, 4, false, false, C},
    {"control template onto aggregate", R, B, 7, 4, false, false, C},
    // 4 to 6: into the view tree
    {"resource template onto view", R, V, 3, 6, false, false, C},
    {"aggregate template onto view", R, V, 4, 6, false, false, C},
    {"control template onto view", R, V, 7, 6, false, false, C},
    {"aggregate child template onto view", R, V, 5, 6, true, false, X},
    {"agg-capable template onto aggregate in views", R, V, 3, 4, true, false, C},
    {"control template onto aggregate in views", R, V, 7, 4, false, false, C},
    {"aggregate child template onto aggregate in views, N/A", R, V, 5, 4, false, false, X},
    {"view template onto empty view tree", R, V, 6, NONE, false, false, C},
    {"view template onto view", R, V, 6, 6, false, false, X},
    {"resource template onto empty view tree", R, V, 3, NONE, false, false, X},
    // 7, 8: from the resource build tree to the view tree, always copied
    {"built resource onto view", B, V, 3, 6, false, false, C},
    {"built aggregate onto view", B, V, 4, 6, false, false, C},
    {"built agg-capable onto aggregate in views", B, V, 3, 4, true, false, C},
    {"built control onto aggregate in views", B, V, 7, 4, false, false, C},
    {"built resource onto empty view tree", B, V, 3, NONE, false, false, X},
    // 9, 10: within the resource build tree
    {"aggregate child onto another aggregate moves", B, B, 5, 4, true, false, M},
    {"agg-capable resource onto aggregate copies", B, B, 3, 4, true, false, C},
    {"control onto aggregate copies", B, B, 7, 4, false, false, C},
    {"aggregate onto itself", B, B, 4, 4, true, true, X},
    {"N/A aggregate child onto aggregate", B, B, 5, 4, false, false, X},
    {"resource onto empty moves", B, B, 3, NONE, false, false, M},
    {"aggregate onto empty moves", B, B, 4, NONE, false, false, M},
    {"aggregate child onto empty", B, B, 5, NONE, true, false, X},
    {"resource onto resource", B, B, 3, 3, true, false, X},
    // 11 to 13: within the view tree
    {"view onto empty moves", V, V, 6, NONE, false, false, M},
    {"view onto view", V, V, 6, 6, false, false, X},
    {"aggregate child onto aggregate moves", V, V, 5, 4, true, false, M},
    {"control onto aggregate copies", V, V, 7, 4, false, false, C},
    {"aggregate onto itself in views", V, V, 4, 4, true, true, X},
    {"resource onto view moves", V, V, 3, 6, false, false, M},
    {"control onto view moves", V, V, 7, 6, false, false, M},
    {"resource onto empty view tree", V, V, 3, NONE, false, false, X},
    // 14, 15: from the view tree to the resource build tree, always copied
    {"agg-capable statement onto aggregate", V, B, 3, 4, true, false, C},
    {"aggregate child onto aggregate", V, B, 5, 4, true, false, C},
    {"N/A resource onto aggregate", V, B, 3, 4, false, false, X},
    {"resource onto empty", V, B, 3, NONE, false, false, C},
    {"view onto empty resource build tree", V, B, 6, NONE, false, false, X},
    // 16: every other pair
    {"into the resource tree", B, R, 3, NONE, false, false, X},
    {"onto a template", V, R, 3, 4, true, false, X},
    {"from the TARQ tree", Q, B, 3, NONE, false, false, X},
    {"into the TARQ tree", R, Q, 3, NONE, false, false, X},
    {"no dragged card", R, B, 0, NONE, false, false, X},
};

// Each failing row is reported by its description.
TEST(DragEnter, EveryRowOfTheTable) {
    for (const EnterCase& c : kEnterCases)
        EXPECT_EQ(dragEnterOperation(context(c)), c.op) << c.what;
}

// No row lets a card be dropped onto itself: a card under the pointer that is the
// dragged card has the dragged card's type, in the dragged card's tree.
TEST(DragEnter, NeverOntoItself) {
    // Forty cases, over both build trees, types 0 to 9 and both agg values. Each has the dragged
    // card under the pointer and must give tsDragNone.
    for (unsigned long t : {B, V})
        for (int type = 0; type <= 9; ++type)
            for (bool agg : {false, true}) {
                sDragContext c;
                c.sourceTree = c.targetTree = t;
                c.sourceType = c.targetType = type;
                c.overObject = c.self = true;
                c.agg = agg;
                EXPECT_EQ(dragEnterOperation(c), tsDragNone) << t << " " << type << " " << agg;
            }
}

// Agg is allowed only when the first argument is true and the child type is not exactly "N/A". The
// empty string and lowercase "n/a" pass.
TEST(DragEnter, AggregateChildTypeDecidesAgg) {
    EXPECT_TRUE(dragAggAllowed(true, "OTHER"));
    EXPECT_TRUE(dragAggAllowed(true, ""));
    EXPECT_FALSE(dragAggAllowed(true, "N/A"));
    EXPECT_FALSE(dragAggAllowed(false, "OTHER"));
    EXPECT_TRUE(dragAggAllowed(true, "n/a")) << "compared exactly";
}

struct DropCase {
    const char* what;
    unsigned long s, t;
    int st, tt;
    bool byProgram;
};

// byProgram is true where the program itself performs the copy, here for the drops from the
// resource tree or resource build tree into another tree and for an aggregate onto an aggregate.
const DropCase kDropCases[] = {
    {"template into resource build tree", R, B, 3, NONE, true},
    {"template onto view", R, V, 3, 6, true},
    {"resource build to view tree", B, V, 3, 6, true},
    {"aggregate onto aggregate, view to resource build", V, B, 4, 4, true},
    {"aggregate onto aggregate within resource build", B, B, 4, 4, true},
    {"aggregate onto aggregate within views", V, V, 4, 4, true},
    {"resource onto aggregate, view to resource build", V, B, 3, 4, false},
    {"move within resource build", B, B, 3, NONE, false},
    {"aggregate child onto aggregate within views", V, V, 5, 4, false},
    {"view to resource build onto empty", V, B, 3, NONE, false},
};

TEST(DropDecisions, WhoPerformsTheDrop) {
    for (const DropCase& d : kDropCases) {
        // Only trees, types and overObject are set; agg and self keep their defaults, so drop
        // decisions here do not depend on them.
        sDragContext c;
        c.sourceTree = d.s;
        c.targetTree = d.t;
        c.sourceType = d.st;
        c.overObject = d.tt != NONE;
        c.targetType = d.tt == NONE ? 0 : d.tt;
        EXPECT_EQ(dropCopiedByProgram(c), d.byProgram) << d.what;
    }
}

TEST(DropDecisions, EditorAndAggregateChild) {
    // Among these three, only a drag from the resource tree with second argument 0 opens an
    // editor.
    EXPECT_TRUE(dropOpensEditor(R, 0));
    EXPECT_FALSE(dropOpensEditor(R, 2)) << "an object found by locate opens no editor";
    EXPECT_FALSE(dropOpensEditor(B, 0));

    // A child is made only over an aggregate-typed object (4) with agg allowed. Clearing agg or
    // changing the target type to 6 each turns it off.
    sDragContext c;
    c.overObject = true;
    c.targetType = 4;
    c.agg = true;
    EXPECT_TRUE(dropMakesAggregateChild(c));
    c.agg = false;
    EXPECT_FALSE(dropMakesAggregateChild(c)) << "a CONTROL on an aggregate stays a CONTROL";
    c.agg = true;
    c.targetType = 6;
    EXPECT_FALSE(dropMakesAggregateChild(c));
}

} // namespace
