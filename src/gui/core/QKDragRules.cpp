/*
 * Drag decisions are plain functions. dragEnterOperation walks kRows in order and returns the
 * operation of the first row whose source and target trees match (0 matches any tree) and whose
 * condition holds, or tsDragNone if none does; the drop predicates test the same sDragContext
 * fields directly.
 */
#include "gui/core/QKDragRules.h"

namespace {

bool isStatement(int type) {
    // These are the types that statementOnEmpty and statementOntoView accept; 5 and 6 have rules
    // of their own.
    return type == 3 || type == 4 || type == 7;
}

// One row of the enter-check table. The rows are tried in order; the first whose trees
// and condition hold decides.
struct Row {
    unsigned long source; // 0 = any tree
    unsigned long target; // 0 = any tree
    bool (*holds)(const sDragContext&);
    int (*operation)(const sDragContext&);
};

int refuse(const sDragContext&) {
    return tsDragNone;
}
int copy(const sDragContext&) {
    return tsDragCopy;
}
int move(const sDragContext&) {
    return tsDragMove;
}
int moveChildElseCopy(const sDragContext& c) {
    // An aggregate child (5) moves; any other card dropped onto another aggregate in its own tree
    // is copied.
    return c.sourceType == 5 ? tsDragMove : tsDragCopy;
}

bool rootFolder(const sDragContext& c) {
    return c.sourceType == 2;
}
bool statementOnEmpty(const sDragContext& c) {
    return isStatement(c.sourceType) && !c.overObject;
}
bool templateOntoAggregate(const sDragContext& c) {
    return c.overObject && c.targetType == 4 && (c.agg || c.sourceType == 5 || c.sourceType == 7);
}
bool statementOntoView(const sDragContext& c) {
    return c.overObject && c.targetType == 6 && isStatement(c.sourceType);
}
bool ontoAggregate(const sDragContext& c) {
    return c.overObject && c.targetType == 4 && (c.agg || c.sourceType == 7);
}
bool ontoOtherAggregate(const sDragContext& c) {
    return ontoAggregate(c) && !c.self;
}
bool viewOnEmpty(const sDragContext& c) {
    return c.sourceType == 6 && !c.overObject;
}

constexpr unsigned long R = resourceTreeId, B = resourceBuildTreeId, V = viewBuildTreeId;

// Order matters: the first row turns away a root folder from the resource tree whatever the
// target. In a trace, a resource (3) dragged from the build tree onto its empty area fails
// ontoOtherAggregate, since overObject is false, and statementOnEmpty gives tsDragMove.
const Row kRows[] = {
    {R, 0, rootFolder, refuse},
    {R, B, statementOnEmpty, copy},
    {R, B, templateOntoAggregate, copy},
    {R, V, statementOntoView, copy},
    {R, V, ontoAggregate, copy},
    {R, V, viewOnEmpty, copy},
    {B, V, statementOntoView, copy},
    {B, V, ontoAggregate, copy},
    {B, B, ontoOtherAggregate, moveChildElseCopy},
    {B, B, statementOnEmpty, move},
    {V, V, viewOnEmpty, move},
    {V, V, ontoOtherAggregate, moveChildElseCopy},
    {V, V, statementOntoView, move},
    {V, B, ontoOtherAggregate, copy},
    {V, B, statementOnEmpty, copy},
};

} // namespace

bool dragAggAllowed(bool hasCard, const TsString& aggChildType) {
    return hasCard && aggChildType != "N/A";
}

int dragEnterOperation(const sDragContext& c) {
    for (const Row& row : kRows) {
        if (row.source && row.source != c.sourceTree)
            continue;
        if (row.target && row.target != c.targetTree)
            continue;
        if (row.holds(c))
            return row.operation(c);
    }
    return tsDragNone;
}

bool dropMakesAggregateChild(const sDragContext& c) {
    return c.overObject && c.targetType == 4 && c.agg;
}

bool dropOpensEditor(unsigned long sourceTree, int sourceSubtype) {
    return sourceTree == resourceTreeId && sourceSubtype != 2;
}

bool dropCopiedByProgram(const sDragContext& c) {
    const unsigned long s = c.sourceTree, t = c.targetTree;
    const bool aggOntoAgg = c.sourceType == 4 && c.overObject && c.targetType == 4;
    // A view-tree aggregate dropped on a build-tree aggregate is copied by the program, while a
    // resource dropped from the view tree onto the build tree's empty area is not.
    return (s == B && t == V) || s == R || (s == V && t == B && aggOntoAgg) ||
           (s == t && aggOntoAgg);
}
