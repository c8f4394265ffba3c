// Entry fields that show a name whole: never narrower than their text in their own font.
//
//   tsFitWidthToText(label);   // measured again whenever its text or font changes
#pragma once

#include "tessel/qt/TsControls.h"

void tsFitWidthToText(TsEntryField& field);

// For tests: whether an entry field shows its whole text, none of it cut at either side.
bool tsTextWhollyShown(const TsEntryField& field);
