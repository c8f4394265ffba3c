// The decisions of drag and drop between the trees, without any window.
//
// While the pointer moves over a tree during a drag, the drag code asks
// dragEnterOperation() whether a drop is allowed there and whether it copies or moves;
// on the drop it asks the other functions here who performs it and what to prepare on
// the dragged card. Every input is a plain number or flag, so the whole table is tested
// case by case without widgets:
//
//   sDragContext c;
//   c.sourceTree = resourceTreeId; c.targetTree = resourceBuildTreeId;
//   c.sourceType = 3;                          // a RESOURCE template, over the empty area
//   dragEnterOperation(c);                     // tsDragCopy
//
// Tree ids are the windows' ids; object types are the card's type byte (2 root folder,
// 3 resource, 4 aggregate, 5 aggregate child, 6 view, 7 control).
#pragma once

#include "model/core/QKIds.h"
#include "tessel/core/TsIds.h"
#include "tessel/core/TsString.h"

struct sDragContext {
    unsigned long sourceTree = 0; // window id of the tree the drag came from
    unsigned long targetTree = 0; // window id of the tree under the pointer
    int sourceType = 0;           // object type of the dragged card, 0 without one
    int targetType = 0;           // object type of the object under the pointer, 0 without one
    bool overObject = false;      // an object is under the pointer (not the empty area)
    bool agg = false;             // the dragged card may become an Aggregate Child
    bool self = false;            // the object under the pointer is the dragged card
};

// agg of the context: the card's aggregate-child type is not "N/A" (an empty type
// counts); false when there is no dragged card.
bool dragAggAllowed(bool hasCard, const TsString& aggChildType);

// The operation that the enter check chooses: tsDragCopy, tsDragMove or tsDragNone.
int dragEnterOperation(const sDragContext& c);

// On a drop onto an AGGREGATE by a card that may be an Aggregate Child, the card (for a
// move) or its copy (for a copy) becomes one.
bool dropMakesAggregateChild(const sDragContext& c);

// A drop from the resource tree of a template (not of an object that a locate request
// found, subtype 2) opens the card editor on the copy.
bool dropOpensEditor(unsigned long sourceTree, int sourceSubtype);

// Whether the program copies the card itself rather than leaving the drop to the tree's
// standard drop.
bool dropCopiedByProgram(const sDragContext& c);
