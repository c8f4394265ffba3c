// Object lists: the host's answer to locate, query and get children, placed into trees.
//
// parseObjectList runs on a job thread. It splits the reply (QKObjectListReader), shows
// the header on the status line, and places every record under the template card that
// the lookup tables name for it (KORALT personality) or under its TARQ class node
// (TARQView), reusing a node of the same object name where there is one. The tree
// changes are made on the GUI thread, a batch at a time and never longer than a few
// milliseconds per batch, in reply order. It hands back a result list for the window
// that asked:
//
//   sQueryResultNode* list = nullptr;
//   parseObjectList(rest, personality, list);
//   if (!requester.sendUser(0x401, reinterpret_cast<std::uintptr_t>(list)))
//       freeQueryResultList(list);   // nobody took it
//
// A window that took the list owns it. Its entries point at tree objects, which belong
// to their trees and may be deleted by the operator while the list is held: on the GUI
// thread, liveObject() answers null for an entry whose object has gone.
#pragma once

#include "host/core/QKTarqProtocol.h"
#include "tessel/core/TsCnrObj.h"
#include "tessel/core/TsString.h"

#include <cstddef>
#include <unordered_map>
#include <vector>

class QKControlCard;
class TsCnrCtl;

struct sQueryResultNode {
    QKControlCard* object = nullptr; // borrowed from its tree; see liveObject()
    sQueryResultNode* next = nullptr;
    TsCnrCtl* container = nullptr; // the tree the object was placed in
    TsCnrObjRef ref;

    // The object while it still exists, else null. GUI thread.
    QKControlCard* liveObject() const;
};

// Frees every entry of the list (not the objects) and sets the head to null.
void freeQueryResultList(sQueryResultNode*& head);
std::size_t queryResultCount(const sQueryResultNode* head);

// The head must be null on entry. personality 0 places by keyword and type in the
// resource tree, non-zero by class in the TARQ tree.
void parseObjectList(const TsString& text, int personality, sQueryResultNode*& result);

// The first child whose object name equals the name exactly; when its id differs it
// takes the given id. 0 when found (and stored in found when given), 1 when not.
int findChildObject(const std::vector<TsCnrObj*>& children, QKControlCard** found,
                    const TsString& objectName, const TsString& objectId);

// findChildObject over the same children in constant time per record: the index keeps
// the first child of each name, in the children's order, and learns the children added
// after it was built. GUI thread, like the tree it indexes.
class QKChildIndex {
public:
    explicit QKChildIndex(const std::vector<TsCnrObj*>& children);
    QKControlCard* find(const TsString& objectName, const TsString& objectId);
    void added(QKControlCard* child);

private:
    std::unordered_map<TsString, QKControlCard*> byName_;
};

// What a new object node for a record looks like, made from a copy of the template (or
// of the node whose children are asked for): tree text, description, type, ids,
// operands. fromChildren selects the get-children rules.
void shapeObjectNode(QKControlCard& copy, const QKControlCard& model,
                     const QKHost::sTarqRecord& record, bool fromChildren);
