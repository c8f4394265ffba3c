// TsFileDialog: the platform's file dialog for opening or saving one file.
//
// The dialog opens with a title, the text of its OK button and an initial file name;
// an initial name with a wildcard ("*.QKS") filters the listing instead. On OK the chosen
// path goes back into fileName and the answer is true; Cancel changes nothing. Called
// from a worker, the dialog blocks only that worker.
//
//   TsFileDialog::Settings s;
//   s.title = TsStringTable::get(306);
//   s.okText = TsStringTable::get(307);
//   s.fileName = "*.QKS";
//   if (TsFileDialog::choose(s, frame)) open(s.fileName);
//
// Tests play the operator through tessel/testing/TsDialogScripts.h.
//
// The owner is looked at only on the GUI thread, as the dialog is built, so a worker may
// pass the handle of a window that closes meanwhile; a dialog that goes with its owner
// answers Cancel.
#pragma once

#include "tessel/core/TsString.h"
#include "tessel/qt/TsWindow.h"

class TsFileDialog {
public:
    struct Settings {
        TsString title;
        TsString okText;
        TsString fileName;
        bool save = false; // a save-as dialog (asks before replacing a file)
    };
    static bool choose(Settings& settings, const TsWindowHandle& owner);
};
