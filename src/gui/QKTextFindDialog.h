// The Text Find dialog: finds a text in a multi-line text window, forwards or backwards
// from the cursor, and selects each occurrence it finds.
//
// It is modeless and bound to the text control it was opened for; several may be open at
// once. The generated-source window and the host transaction window open it with
// QKTextFindDialog::open(), which builds and shows the dialog and returns at once; the
// dialog deletes itself when it closes. Its search texts go into the settings' output
// find history and its case option into their text-find case flag.
//
//   QKTextFindDialog::open(main, &sourceEdit, false, this);   // from the source window
//
// The search itself is textFindSearch() (gui/core/QKTextFindRules.h).
#pragma once

#include "tessel/qt/TsCanvas.h"
#include "tessel/qt/TsControls.h"
#include "tessel/qt/TsFrameWindow.h"

class QKMainWindow;
class QKSettingsStore;

class QKTextFindDialog : public TsFrameWindow, public TsCommandHandler {
public:
    // Builds and shows the dialog for the text control; reverse pre-selects Reverse
    // search. The owner is the opening window; the settings outlive the dialog.
    QKTextFindDialog(QKSettingsStore& settings, QKMainWindow* main, unsigned long id,
                     TsMultiLineEdit* text, bool reverse, TsWindow* owner);
    ~QKTextFindDialog() override;

    // Opens a dialog (frameTextFind) that deletes itself when it closes.
    static QKTextFindDialog* open(QKMainWindow& main, TsMultiLineEdit* text, bool reverse,
                                  TsWindow* owner);

    // One press of Find; answers whether an occurrence was selected.
    bool find();

    TsComboBox& findText() { return findCombo_; }
    TsCheckBox& caseSensitive() { return caseBox_; }
    TsCheckBox& reverseSearch() { return reverseBox_; }
    TsPushButton& helpButton() { return helpButton_; }

protected:
    bool command(TsEvent& event) override;
    void closed() override;

private:
    void storeCaseOption();

    TsMultiCellCanvas client_;
    TsMultiCellCanvas findRow_;
    TsStaticText label_;
    TsComboBox findCombo_;
    TsMultiCellCanvas optionsRow_;
    TsCheckBox caseBox_;
    TsCheckBox reverseBox_;
    TsSetCanvas buttons_;
    TsPushButton findButton_;
    TsPushButton cancelButton_;
    TsPushButton helpButton_;
    // The searched control, reached only while it still exists.
    TsWindowHandle text_;
    QKMainWindow* main_;
    QKSettingsStore& settings_;
};
