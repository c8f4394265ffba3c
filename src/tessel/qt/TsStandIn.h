// Someone standing in for the operator at the class library's boxes and dialogs.
//
// The program has nobody there: every box and dialog waits for the person at the screen.
// Tests put one in (tessel/testing, which only test programs link), so that boxes are
// still built and shown and then answered, and file and font dialogs answer without
// showing. Keeping only this hook here leaves the answering itself out of the program.
//
// Seen only inside the class library: the boxes and dialogs ask it, tessel/testing
// provides it.
#pragma once

#include "tessel/core/TsFont.h"
#include "tessel/core/TsString.h"
#include "tessel/qt/TsFileDialog.h"
#include "tessel/qt/TsMessageBox.h"

#include <optional>

class QDialog;

class TsStandIn {
public:
    virtual ~TsStandIn() = default;

    // A message box begins to show, on the thread that shows it, before it looks at its
    // owner.
    virtual void boxStarting() {}
    // On the GUI thread, the box is built and about to show: the answer to give it, or
    // none to leave it to the operator.
    virtual std::optional<TsAnswer> boxAnswer(QDialog& box, const TsMessageBox::Record& what,
                                              TsAnswer defaultAnswer) = 0;
    // A box that boxAnswer gave an answer has closed; the record holds what it answered.
    virtual void boxAnswered(const TsMessageBox::Record& what) {}

    // Instead of a dialog: true for OK, false for Cancel, none to show the dialog.
    virtual std::optional<bool> chooseFile(TsFileDialog::Settings& settings) = 0;
    virtual std::optional<bool> chooseFont(TsFont& font, const TsString& title) = 0;
};

// The one stand-in, null in the program. It lives as long as the process once set.
TsStandIn* tsStandIn();
void tsSetStandIn(TsStandIn* standIn);
