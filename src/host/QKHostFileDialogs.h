// The open-from-host and save-to-host dialogs: where a host file is named before it is
// read or written.
//
// A host file is named in one of two forms, a DD name with a member or a dataset name.
// The dialog returns the chosen name as one text ("DD.MEMBER" or the dataset name) and
// records in the main window which form was used; the main window's command handler
// passes both to the get-file or put-file job. "" or "." means the operator cancelled.
//
//   QKSaveToHostDialog dialog(site, QKSaveToHostDialog::runTitle);
//   TsString file = dialog.run();               // modal; returns once closed
//   if (!hostFileCancelled(file)) startThePutJob(file);
//
// The two classes are twins: they differ in their ids (the save dialog's are the open
// dialog's plus 42), their titles, their help panel and the main-window values they read
// and write (the load side or the save side).
#pragma once

#include "host/QKHostDialog.h"
#include "model/core/QKIds.h"
#include "tessel/qt/TsCanvas.h"

class QKHostFileDialog : public QKHostDialog {
public:
    // Ids of the open dialog; the save dialog adds saveOffset.
    enum Id : unsigned long {
        clientId = 2131,
        fieldsId = 2132,
        buttonRowId = 2133,
        okId = 2134,
        cancelId = 2135,
        helpId = 2136,
        ddLabelId = 2137,
        ddId = 2138,
        ddFormId = 2139,
        memberId = 2140,
        memberLabelId = 2141,
        datasetLabelId = 2142,
        datasetId = 2143,
        datasetFormId = 2144,
    };
    static constexpr unsigned long saveOffset = 42;

    ~QKHostFileDialog() override;

    // Shows the dialog modally and returns the host file name; sets the use-DD flag to
    // the form that was selected when it closed.
    TsString run();
    void modeSelected(bool ddForm);
    void clearFields();

    // Controls by their open-dialog id.
    TsWindow& control(unsigned long openId);
    TsEntryField& ddName() { return dd_; }
    TsEntryField& member() { return member_; }
    TsEntryField& dataset() { return dataset_; }
    TsRadioButton& ddForm() { return ddForm_; }
    TsRadioButton& datasetForm() { return datasetForm_; }

protected:
    QKHostFileDialog(QKHostWindowSite& site, unsigned long frameId, bool save);
    bool command(TsEvent& event) override;
    // The title bar's close acts as Cancel.
    bool titleBarClose() override;

private:
    unsigned long id(unsigned long openId) const { return openId + (save_ ? saveOffset : 0); }
    void ok();

    bool save_;
    TsMultiCellCanvas client_;
    TsMultiCellCanvas fields_;
    TsRadioButton ddForm_;
    TsStaticText ddLabel_;
    TsEntryField dd_;
    TsStaticText memberLabel_;
    TsEntryField member_;
    TsRadioButton datasetForm_;
    TsStaticText datasetLabel_;
    TsEntryField dataset_;
    TsSetCanvas buttonRow_;
    TsPushButton ok_, cancel_, help_;
};

// Open from host and Merge from host.
class QKOpenFromHostDialog : public QKHostFileDialog {
public:
    static constexpr unsigned long title = frameOpenFromHost;
    explicit QKOpenFromHostDialog(QKHostWindowSite& site, unsigned long frameId = title)
        : QKHostFileDialog(site, frameId, false) {}
};

// The three save-to-host commands, each with its own title.
class QKSaveToHostDialog : public QKHostFileDialog {
public:
    static constexpr unsigned long saveTitle = frameSaveToHost;
    static constexpr unsigned long runTitle = frameSaveAndRun;
    static constexpr unsigned long collectionTitle = frameSaveAndCollect;
    QKSaveToHostDialog(QKHostWindowSite& site, unsigned long frameId)
        : QKHostFileDialog(site, frameId, true) {}
};
