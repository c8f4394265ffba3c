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
// Tests have no one to press a button: setScript() makes every dialog call the script
// instead of showing itself, with the font (to change) and the title; the script's
// answer is the dialog's.
#pragma once

#include "tessel/core/TsFont.h"
#include "tessel/core/TsString.h"

#include <functional>

class TsFontDialog {
public:
    // Runs the dialog modally on the GUI thread (carried there when called elsewhere),
    // owned by the active window.
    static bool choose(TsFont& font, const TsString& title);

    using Script = std::function<bool(TsFont& font, const TsString& title)>;
    // An empty script shows real dialogs again.
    static void setScript(Script script);
};
