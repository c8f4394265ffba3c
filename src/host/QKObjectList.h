// Object lists: the host's answer to locate, query and get children, placed into trees.
//
// parseObjectList runs on a job thread. It splits the reply (QKObjectListReader), shows
// the header on the host site's status line, and places every record under the template card that
// the lookup tables name for it (KORALT personality) or under its TARQ class node
// (TARQView), reusing a node of the same object name where there is one. The tree
// changes are made on the GUI thread, a batch at a time and never longer than a few
// milliseconds per batch, in reply order. It hands back the results, in reply order, for
// the window that asked:
//
//   QKQueryResults found = parseObjectList(host, tarq, rest, personality);
//   reply.deliver(std::move(found));   // the window owns them now (tessel/core/TsReply.h)
//
// The results point at tree objects, which belong to their trees and may be deleted by
// the operator while the results are held: on the GUI thread, liveObject() answers null
// for a result whose object has gone.
#pragma once

#include "host/core/QKTarqProtocol.h"
#include "tessel/core/TsCnrObj.h"
#include "tessel/core/TsString.h"

#include <cstddef>
#include <unordered_map>
#include <utility>
#include <vector>

class QKControlCard;
class QKHostSite;
class QKTarqSite;
class TsCnrCtl;

struct sQueryResult {
    QKControlCard* object = nullptr; // borrowed from its tree; see liveObject()
    TsCnrCtl* container = nullptr;   // the tree the object was placed in
    TsCnrObjRef ref;

    // The object while it still exists, else null. GUI thread.
    QKControlCard* liveObject() const;
};

using QKQueryResults = std::vector<sQueryResult>;

// KORALT places by keyword and type in the resource tree, TARQView by class in the TARQ
// tree (both the TARQ site's).
QKQueryResults parseObjectList(QKHostSite& host, QKTarqSite& tarq, const TsString& text,
                               QKPersonality personality);

// Finds a child by its exact object name in constant time per record: the index keeps
// the first child of each name, in the children's order, and learns the children made
// after it was built, also while they still wait to be added to the tree. GUI thread,
// like the tree it indexes. Between two slices of GUI work the operator may delete or
// move a child: a hit on such a child makes the index stale, and its owner rebuilds it.
class QKChildIndex {
public:
    QKChildIndex(const std::vector<TsCnrObj*>& children, const TsCnrObj* parent);
    // The child of that name (taking the given id), or null when there is none or the
    // index is stale.
    QKControlCard* find(const TsString& objectName, const TsString& objectId);
    // A child made for the parent; it may still be waiting outside the tree.
    void added(QKControlCard* child);
    bool stale() const { return stale_; }
    // Indexes the children anew, keeping the children made that are still waiting: the
    // tree does not hold them yet.
    void rebuild(const std::vector<TsCnrObj*>& children);

private:
    struct Entry {
        QKControlCard* card;
        TsCnrObjRef ref;
        bool made = false; // by added(): outside any tree until its batch is added
    };
    void index(const std::vector<TsCnrObj*>& children);
    std::unordered_map<TsString, Entry> byName_;
    const TsCnrObj* parent_;
    bool stale_ = false;
};

// Sorts the tree by text from the top, unless every parent's children are in order
// already (the sort would change nothing, and would still make the view rebuild every
// row). GUI thread.
void sortByTextWhereNeeded(TsCnrCtl* container);

// Objects made during one slice of GUI work, added to their trees together at its end, so
// that each view takes them in one update. GUI thread.
class QKPendingAdds {
public:
    void add(TsCnrCtl* container, TsCnrObj* obj, TsCnrObj* parent);
    // Adds them in the order given; an object whose parent is no longer in its tree is
    // deleted (a reference to it then answers null).
    void flush();

private:
    std::vector<std::pair<TsCnrCtl*, std::vector<TsCnrPlacement>>> pending_;
};

// What a new object node for a record looks like, made from a copy of the template (or
// of the node whose children are asked for): tree text, description, type, ids,
// operands. fromChildren selects the get-children rules.
void shapeObjectNode(QKControlCard& copy, const QKControlCard& model,
                     const QKHost::sTarqRecord& record, bool fromChildren);
