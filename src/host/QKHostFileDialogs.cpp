/*
 * One class serves both the open-from-host and the save-to-host dialog, told apart by save_. save_
 * is passed with every site call, so opening and saving keep separate datasets, DD names, members
 * and modes. The operator picks either the DD form (a fixed DD name plus an editable member) or a
 * full dataset name. run() shows the dialog modally and answers the chosen file spec, while ok()
 * normalises, checks and stores the fields before closing. Cancel and the title bar's close empty
 * the fields, so run() then answers from empty fields.
 */
#include "host/QKHostFileDialogs.h"

#include "host/QKHostWindowSite.h"
#include "host/core/QKHostDialogRules.h"
#include "model/QKMessage.h"
#include "model/core/QKIds.h"
#include "model/core/QKTextIds.h"
#include "tessel/core/TsIds.h"
#include "tessel/core/TsStringTable.h"
#include "tessel/qt/TsFormParts.h"
#include "tessel/qt/TsMessageBox.h"
#include "tessel/qt/TsWindowOps.h"

namespace {
constexpr unsigned long kShortNameLimit = 8;
constexpr unsigned long kDatasetLimit = 60;
} // namespace

QKHostFileDialog::QKHostFileDialog(QKHostWindowSite& site, unsigned long frameId, bool save)
    : QKHostDialog(site, frameId, dialogStyle & ~maximizeButton), save_(save),
      client_(id(clientId), this), fields_(id(fieldsId), &client_), ddForm_(id(ddFormId), &fields_),
      ddLabel_(id(ddLabelId), &fields_), dd_(id(ddId), &fields_),
      memberLabel_(id(memberLabelId), &fields_), member_(id(memberId), &fields_),
      datasetForm_(id(datasetFormId), &fields_), datasetLabel_(id(datasetLabelId), &fields_),
      dataset_(id(datasetId), &fields_),
      buttonRow_(id(buttonRowId), &client_, TsSetCanvas::horizontal), ok_(id(okId), &buttonRow_),
      cancel_(id(cancelId), &buttonRow_), help_(id(helpId), &buttonRow_) {
    setClient(&client_);

    client_.addToCell(&fields_, 1, 1).addToCell(&buttonRow_, 1, 2);
    client_.setColumnWidth(1, 0, true);
    // Cells are (column, row). Each label sits above its entry, and each form button sits in
    // column 2 on its entries' row. The dataset entry spans columns 3 to 5.
    fields_.addToCell(&ddForm_, 2, 3).addToCell(&ddLabel_, 3, 2).addToCell(&dd_, 3, 3);
    fields_.addToCell(&memberLabel_, 5, 2).addToCell(&member_, 5, 3);
    fields_.addToCell(&datasetForm_, 2, 6).addToCell(&datasetLabel_, 3, 5);
    fields_.addToCell(&dataset_, 3, 6, 3, 1);
    // Columns 1, 4 and 6 and rows 1, 4 and 7 are fixed gaps, of width 8 and height 6, around and
    // between the field columns.
    for (unsigned long c : {1ul, 4ul, 6ul})
        fields_.setColumnWidth(c, 8);
    fields_.setColumnWidth(3, 0, true).setColumnWidth(5, 0, true);
    for (unsigned long r : {1ul, 4ul, 7ul})
        fields_.setRowHeight(r, 6);

    ddLabel_.setText(TsStringTable::get(textDdNameLabel));
    memberLabel_.setText(TsStringTable::get(textMemberLabel));
    datasetLabel_.setText(TsStringTable::get(textDatasetLabel));
    // Each limit before the text: a longer stored name shows cut to the limit.
    dd_.setLimit(kShortNameLimit);
    dd_.setText(site_.fileDD(save_));
    // The DD name stays read-only; only the member can be edited in the DD form.
    dd_.disable();
    member_.setLimit(kShortNameLimit);
    member_.setText(site_.fileMember(save_));
    dataset_.setLimit(kDatasetLimit);
    dataset_.setText(site_.fileDataset(save_));
    // The form buttons switch the enabled entry and store the mode at once, before OK is pressed.
    ddForm_.onClick([this] { modeSelected(true); });
    datasetForm_.onClick([this] { modeSelected(false); });

    finish(client_, ok_, cancel_, help_);
    member_.setFocus();
}

QKHostFileDialog::~QKHostFileDialog() {
    retire();
}

// Looks up the control for an id as the open dialog numbers it, through id(). When no control of
// that kind exists, the dialog itself is returned.
TsWindow& QKHostFileDialog::control(unsigned long openId) {
    return controlWithId<TsWindow>(id(openId), *this);
}

TsString QKHostFileDialog::run() {
    // The mode stored for this direction picks the form button, the enabled entry and the focus
    // before the dialog shows.
    const bool dd = site_.useDD(save_);
    member_.enable(dd);
    dataset_.enable(!dd);
    dd ? ddForm_.select() : datasetForm_.select();
    (dd ? static_cast<TsWindow&>(member_) : dataset_).setFocus();

    tsModalToOwner(*this);
    showModally();

    // After the modal run, the selected form button decides the answer and is stored as the mode.
    if (ddForm_.isSelected()) {
        site_.setUseDD(save_, true);
        // In the DD form the spec is built from the DD name and the member, and the dataset part
        // is left empty.
        return hostFileSpec(true, dd_.text(), member_.text(), TsString());
    }
    site_.setUseDD(save_, false);
    return dataset_.text();
}

void QKHostFileDialog::modeSelected(bool ddForm) {
    member_.enable(ddForm);
    dataset_.enable(!ddForm);
    (ddForm ? static_cast<TsWindow&>(member_) : dataset_).setFocus();
    site_.setUseDD(save_, ddForm);
}

void QKHostFileDialog::clearFields() {
    dd_.setText(TsString());
    member_.setText(TsString());
    dataset_.setText(TsString());
}

void QKHostFileDialog::ok() {
    // Each entry is first normalised by hostFileName and shown that way, so the refusal check sees
    // the normalised texts.
    for (TsEntryField* f : {&dd_, &member_, &dataset_})
        f->setText(hostFileName(f->text()));
    const bool dd = site_.useDD(save_);
    // A non-zero refusal is a string-table id. Its message is shown and the dialog stays open with
    // nothing stored.
    if (unsigned long refusal = hostFileRefusal(dd, dd_.text(), member_.text(), dataset_.text())) {
        showProgramMessage(this, TsStringTable::get(refusal), TsMessageBox::okButton,
                           TsMessageBox::informationIcon);
        return;
    }
    // Only the fields of the chosen mode are stored; the stored values of the other mode stay as
    // they were.
    if (dd)
        site_.setFileDDMember(save_, dd_.text(), member_.text());
    else
        site_.setFileDataset(save_, dataset_.text());
    closeNow();
}

bool QKHostFileDialog::command(TsEvent& event) {
    // Esc counts as Cancel. Other ids have the save offset taken off when save_ is set, so one
    // switch serves both dialogs.
    const unsigned long openId =
        event.id == tsCancelKey ? cancelId : event.id - (save_ ? saveOffset : 0);
    switch (openId) {
    case okId:
        ok();
        return true;
    case cancelId:
        // The fields are emptied before closing, so run() answers from empty fields rather than
        // from the ones shown.
        clearFields();
        closeNow();
        return true;
    case helpId:
        site_.showHelp(this, save_ ? helpPanelSaveToHost : helpPanelOpenFromHost);
        return true;
    default:
        return false;
    }
}

// Acts like Cancel, and returning false lets the close go ahead.
bool QKHostFileDialog::titleBarClose() {
    clearFields();
    return false;
}
