/*
 * Steps a find through field rows one hit per call, keeping in the state the row, the name and
 * value positions and the next item; restart clears all of it and nextRow clears all but the
 * advanced row.
 */
#include "tarq/core/QKFieldFindRules.h"

namespace {

// 1-based position of the pattern in the text at or after start, 0 when absent.
std::size_t find(const TsString& text, const TsString& pattern, std::size_t start,
                 bool caseSensitive) {
    // Position 0 marks a text already searched to its end.
    if (start == 0)
        return 0;
    if (caseSensitive)
        return text.indexOf(pattern.view(), start);
    return text.upper().indexOf(pattern.upper().view(), start);
}

} // namespace

void QKFieldFindState::restart() {
    *this = QKFieldFindState();
}

void QKFieldFindState::nextRow() {
    const std::size_t next = row_ + 1;
    restart();
    row_ = next;
}

sFieldFindHit QKFieldFindState::findNext(const std::vector<sFieldFindRow>& rows,
                                         const TsString& pattern, bool caseSensitive) {
    sFieldFindHit hit;
    if (pattern.isEmpty())
        return hit;
    // A hit in the name or the value text; the next search of that text starts behind it.
    auto textHit = [&](const TsString& text, std::size_t& from, sFieldFindHit::Target target) {
        const std::size_t p = find(text, pattern, from, caseSensitive);
        if (!p)
            return false;
        // Example: pattern "RTR" in name "RTRX RTR" hits at 1 and moves from to 4; the next call
        // hits at 6, then the name misses and its position becomes 0.
        from = p + pattern.length();
        hit.found = true;
        hit.target = target;
        hit.position = p;
        return true;
    };
    for (; row_ < rows.size(); nextRow()) {
        const sFieldFindRow& r = rows[row_];
        hit.row = row_;
        if (textHit(r.name, namePos_, sFieldFindHit::name))
            return hit;
        namePos_ = 0;
        if (r.controlKind == 1 || r.controlKind == 3) {
            if (textHit(r.value, valuePos_, sFieldFindHit::value))
                return hit;
        } else if (r.controlKind == 2) {
            while (nextItem_ < r.items.size()) {
                std::size_t i = nextItem_++;
                // Each item is tested from its start and at most once, since nextItem_ has already
                // moved past it.
                if (find(r.items[i], pattern, 1, caseSensitive)) {
                    hit.found = true;
                    hit.target = sFieldFindHit::anItem;
                    hit.item = i;
                    return hit;
                }
            }
        }
    }
    // A fresh empty hit, not hit, whose row was set to the last row looked at.
    return sFieldFindHit{};
}
