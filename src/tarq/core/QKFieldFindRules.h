// Where the fields Find dialog finds its next hit, without any window.
//
// The dialog describes the fields window's rows as they stand now (field name, the kind
// of value control with its current text, or the container's item texts in their order)
// and asks the search for the next hit from where the last one was. Each text keeps its
// own position: the next search in a text starts right after the previous hit in it, so
// successive hits in one text are never skipped. Within a row the name is searched
// first, then the value (its text, or its items one by one); a row without a further
// hit passes the search to the next row. One step gives at most one hit.
//
//   QKFieldFindState state;                     // at the first row
//   sFieldFindHit hit = state.findNext(rows, "RTR", false);
//   if (hit.found) highlight(hit.row, hit.target, hit.item);
//   state.restart();                            // Find first
#pragma once

#include "tessel/core/TsString.h"

#include <cstddef>
#include <vector>

struct sFieldFindRow {
    TsString name;
    unsigned char controlKind = 0; // 1 entry field, 2 item container, 3 multi-line edit
    TsString value;                // the control's current text (kinds 1 and 3)
    std::vector<TsString> items;   // the container's item texts, in its order (kind 2)
};

struct sFieldFindHit {
    enum Target { none, name, value, anItem };
    bool found = false;
    std::size_t row = 0;
    Target target = none;
    std::size_t position = 0; // 1-based start of the hit in the name or value
    std::size_t item = 0;     // index of the item hit
};

class QKFieldFindState {
public:
    void restart();
    // Searches on from the current row; past the last row nothing is found until restart.
    sFieldFindHit findNext(const std::vector<sFieldFindRow>& rows, const TsString& pattern,
                           bool caseSensitive);

private:
    void nextRow();
    std::size_t row_ = 0;
    std::size_t namePos_ = 1;  // where the next name search starts; 0 when the name is done
    std::size_t valuePos_ = 1; // the same for the value text
    std::size_t nextItem_ = 0; // the next item of the container to look at
};
