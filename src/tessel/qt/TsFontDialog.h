// TsFontDialog: the platform's modal font dialog over a TsFont.
//
// The dialog opens on the font it is given; the font's vector-only and
// non-proportional-only flags narrow the faces it offers. On OK the chosen face, size,
// bold and italic go back into the font and the answer is true; Cancel changes nothing.
//
//   TsFont copy = mainFont;
//   if (TsFontDialog::choose(copy, TsStringTable::get(353)))
//       mainFont = copy;
//
// Tests have no one to press a button: tessel/testing/TsDialogScripts.h answers in
// their place.
#pragma once

#include "tessel/core/TsFont.h"
#include "tessel/core/TsString.h"

class TsFontDialog {
public:
    // Runs the dialog modally on the GUI thread (carried there when called elsewhere),
    // owned by the active window.
    static bool choose(TsFont& font, const TsString& title);
};
