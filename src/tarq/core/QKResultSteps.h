// Stepping through a result list whose objects may have left their tree.
//
// A locate or query job hands its window a list of result nodes, each pointing at a tree
// object. While the window steps through the list one result at a time, the operator may
// delete objects from the tree, so a node's object can be gone. The window asks of each
// node whether its object still exists before it follows the node, and passes over the
// ones that are gone:
//
//   next = nextLiveResult(next, [](auto* n) { return n->liveObject() != nullptr; });
//
// Node is any list node with a `next` pointer.
#pragma once

// The first node from `node` on for which isLive answers true, or null when none does.
template <class Node, class IsLive> Node* nextLiveResult(Node* node, IsLive&& isLive) {
    while (node && !isLive(node))
        node = node->next;
    return node;
}
