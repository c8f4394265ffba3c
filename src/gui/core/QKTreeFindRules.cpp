/*
 * Walks a tree in cursor order, passes over the serials already in the place, and tests the rest.
 */
#include "gui/core/QKTreeFindRules.h"

TsCnrObj* treeFindNext(const TsCnrTree& tree, QKTreeFindPlace& place,
                       const std::function<bool(TsCnrObj*)>& isHit) {
    if (place.ended)
        return nullptr;
    for (TsCnrCursor c(tree); TsCnrObj* obj = c.current(); c.next()) {
        // insert reports false for a serial already present, so an object seen in an earlier step
        // is skipped even when the cursor meets it again.
        if (!place.visited.insert(obj->serial()).second)
            continue;
        if (isHit(obj))
            return obj;
    }
    // The visited set is emptied once the end is reached, and from then on the ended flag alone
    // makes every later call return null.
    place.ended = true;
    place.visited.clear();
    return nullptr;
}

TsString treeFindKey(const TsString& typed, bool caseSensitive) {
    return caseSensitive ? typed : typed.upper();
}

bool treeFindTextHit(const TsString& objectText, const TsString& key, bool caseSensitive) {
    return (caseSensitive ? objectText : objectText.upper()).includes(key);
}
