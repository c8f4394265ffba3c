// The search of the Text Find dialog, without any window.
//
// textFindSearch() finds the next (or, in reverse, the previous) occurrence of a text
// relative to the text control's current selection, as the dialog's Find button does;
// the dialog then selects the hit, so the next Find continues behind (or before) it.
// Positions are byte positions into the UTF-8 text; the dialog converts from and to the
// control's own character positions.
//
//   // "abc abc", nothing selected, cursor at 0: the first "abc" (position 1)
//   textFindSearch("abc abc", "abc", 0, 0, false, true);   // 1
//   // the first hit selected (end 3, length 3): the second one
//   textFindSearch("abc abc", "abc", 3, 3, false, true);   // 5
#pragma once

#include "tessel/core/TsString.h"

#include <cstddef>

// selectionEnd: 0-based position just after the selection (the cursor when nothing is
// selected); selectionLength: 0 when nothing is selected. Answers the 1-based position
// of the hit, 0 when there is none. Without caseSensitive both texts are compared
// upper-cased.
std::size_t textFindSearch(const TsString& text, const TsString& what, std::size_t selectionEnd,
                           std::size_t selectionLength, bool reverse, bool caseSensitive);

// Puts a search text at the front of a history of 15 when it is not empty and differs
// from the newest entry; answers whether it did.
bool rememberSearchText(TsString* history, std::size_t size, const TsString& text);

// Text controls count positions in UTF-16 units; the search counts bytes of the UTF-8
// text. These convert between the two over the same text.
std::size_t utf8ToUtf16Offset(const TsString& text, std::size_t byteOffset);
std::size_t utf16ToUtf8Offset(const TsString& text, std::size_t unitOffset);
