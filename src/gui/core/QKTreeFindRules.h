// The search of the tree Find dialog over one tree, without any window.
//
// The dialog keeps one place per tree and goes on from it at every Find next: each object
// of the tree is looked at once, in pre-order. The place remembers the objects already
// looked at by their serials (TsCnrObj::serial), never by pointers it would follow, so
// the operator may delete or add objects between two steps without the search ever
// touching an object that is gone, and a new object made where a deleted one was is
// still looked at. Once a tree has been searched to its end it yields nothing more until
// the dialog starts afresh with a new place, even when objects are added to it later.
//
//   QKTreeFindPlace place;
//   while (TsCnrObj* hit = treeFindNext(tree, place, [&](TsCnrObj* o) { ... })) ...
#pragma once

#include "tessel/core/TsCnrObj.h"
#include "tessel/core/TsString.h"

#include <functional>
#include <unordered_set>

struct QKTreeFindPlace {
    // The serials of the objects already looked at.
    std::unordered_set<unsigned> visited;
    // The search passed the last object.
    bool ended = false;
};

// Goes on from the place to the next object not yet looked at for which isHit answers
// true; null (and the place at the end) when no such object is left.
TsCnrObj* treeFindNext(const TsCnrTree& tree, QKTreeFindPlace& place,
                       const std::function<bool(TsCnrObj*)>& isHit);

// The search text as the search compares it: upper-cased unless the search heeds case.
TsString treeFindKey(const TsString& typed, bool caseSensitive);

// Whether an object's text, as the tree shows it, holds the key anywhere (compared
// upper-cased unless the search heeds case).
bool treeFindTextHit(const TsString& objectText, const TsString& key, bool caseSensitive);
