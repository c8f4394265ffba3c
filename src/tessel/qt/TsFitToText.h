// Entry fields and combo boxes that show their texts whole: never narrower than their text
// (a combo box: than the widest of its text and its choices) in their own font, nor wider
// than the screen.
//
//   tsFitWidthToText(label);   // measured again whenever its text or font changes
#pragma once

#include "tessel/qt/TsControls.h"

void tsFitWidthToText(TsEntryField& field);
void tsFitWidthToText(TsComboBox& box);

// For tests: whether an entry field shows its whole text, none of it cut at either side;
// for a combo box, whether its entry field would show each of its choices whole.
bool tsTextWhollyShown(const TsEntryField& field);
bool tsTextWhollyShown(const TsComboBox& box);
