// What the search windows (Locate, Query, tree Find) share: the state of their two find
// buttons, the pending results a job hands them, and showing one object found.
//
//   QKFindButtons buttons{findFirst_, findNext_};
//   buttons.searching();                           // a job runs: neither button
//   pending.take(std::move(arriving));             // the job's results arrived
//   if (!pending.step(tree)) buttons.ready();      // else buttons.browsing()
#pragma once

#include "host/QKObjectList.h"

#include <cstddef>

class TsCnrCtl;
class TsCnrObj;
class TsPushButton;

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

// The results of a window's last search and the one to show next. An empty list is no
// pending list: the next search's results are taken in its place.
class QKPendingResults {
public:
    bool pending() const { return !results_.empty(); }
    // Results a job delivered: they become the pending ones, shown from their start,
    // when none are pending; else they are dropped.
    void take(QKQueryResults arriving);
    void clear();
    // Shows the next result whose object still exists in the tree and moves behind it;
    // false when none is left. Objects deleted meanwhile are passed over unread.
    bool step(TsCnrCtl* tree);

private:
    QKQueryResults results_;
    std::size_t next_ = 0;
};
