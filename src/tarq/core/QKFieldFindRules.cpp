#include "tarq/core/QKFieldFindRules.h"

namespace {

// 1-based position of the pattern in the text at or after start, 0 when absent.
std::size_t find(const TsString& text, const TsString& pattern, std::size_t start,
                 bool caseSensitive) {
    if (start == 0)
        return 0;
    if (caseSensitive)
        return text.indexOf(pattern.view(), start);
    return text.upper().indexOf(pattern.upper().view(), start);
}

} // namespace

void QKFieldFindState::restart() {
    row_ = 0;
    namePos_ = 1;
    valuePos_ = 1;
    nextItem_ = 0;
}

void QKFieldFindState::nextRow() {
    ++row_;
    namePos_ = 1;
    valuePos_ = 1;
    nextItem_ = 0;
}

sFieldFindHit QKFieldFindState::findNext(const std::vector<sFieldFindRow>& rows,
                                         const TsString& pattern, bool caseSensitive) {
    sFieldFindHit hit;
    if (pattern.isEmpty())
        return hit;
    for (; row_ < rows.size(); nextRow()) {
        const sFieldFindRow& r = rows[row_];
        hit.row = row_;
        if (std::size_t p = find(r.name, pattern, namePos_, caseSensitive)) {
            namePos_ = p + pattern.length();
            hit.found = true;
            hit.target = sFieldFindHit::name;
            hit.position = p;
            return hit;
        }
        namePos_ = 0;
        if (r.controlKind == 1 || r.controlKind == 3) {
            if (std::size_t p = find(r.value, pattern, valuePos_, caseSensitive)) {
                valuePos_ = p + pattern.length();
                hit.found = true;
                hit.target = sFieldFindHit::value;
                hit.position = p;
                return hit;
            }
        } else if (r.controlKind == 2) {
            while (nextItem_ < r.items.size()) {
                std::size_t i = nextItem_++;
                if (find(r.items[i], pattern, 1, caseSensitive)) {
                    hit.found = true;
                    hit.target = sFieldFindHit::anItem;
                    hit.item = i;
                    return hit;
                }
            }
        }
    }
    return sFieldFindHit{};
}
