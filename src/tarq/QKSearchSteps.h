// What the search windows (Locate, Query, tree Find) share: the state of their two find
// buttons, the pending result list a job hands them, and showing one object found.
//
//   QKFindButtons buttons{findFirst_, findNext_};
//   buttons.searching();                          // a job runs: neither button
//   takeResultList(pending, next, arriving);     // user event 0x401
//   if (!stepResults(next, tree)) buttons.ready(); // else buttons.browsing()
#pragma once

class TsCnrCtl;
class TsCnrObj;
class TsPushButton;
struct sQueryResultNode;

struct QKFindButtons {
    TsPushButton& findFirst;
    TsPushButton& findNext;
    // Find first enabled and the default button; Find next disabled.
    void ready();
    // Both disabled, neither the default button: a search runs on the host.
    void searching();
    // Both enabled, Find next the default button: results are being shown.
    void browsing();
};

// Expands the object's collapsed ancestors from its parent up, scrolls it into view and
// selects it alone.
void showFoundObject(TsCnrCtl* tree, TsCnrObj* obj);

// A list that a job delivered: it becomes the pending one (and the next to show) when
// none is pending, else it is freed, since the window owns it either way.
void takeResultList(sQueryResultNode*& pending, sQueryResultNode*& next,
                    sQueryResultNode* arriving);

// Shows the next result whose object still exists in the tree and moves next behind it;
// false (next null) when none is left. Objects deleted meanwhile are passed over unread.
bool stepResults(sQueryResultNode*& next, TsCnrCtl* tree);
