// The TARQ Locate dialog: finds the TARQ objects whose given field holds a name, and
// steps through them one per Find next.
//
// The main window opens at most one (cmdLocate) and re-activates it; the dialog is
// modeless and deletes itself when it closes. Find first hands the name, upper-cased, and
// the field to a locate job on a thread of its own; the job places the objects found in
// the personality's tree and delivers the results to the dialog, or sends command
// cmdRequestFailed when the request failed. Each step then expands the next object's collapsed
// ancestors, scrolls it into view and selects it, passing over objects deleted meanwhile.
//
//   auto* d = new QKLocateDialog(site, host, tarq, locateMemory);  // the main window's
//                                                                 // sites; the opener
//                                                                 // keeps the memory
//   d->setAutoDeleteObject();
//
// The name searched and the pending results outlive the dialog (QKLocateMemory), so the
// next dialog starts with them; a new Find first releases the results.
#pragma once

#include "model/core/QKIds.h"
#include "tarq/QKSearchWindow.h"
#include "tessel/qt/TsCanvas.h"
#include "tessel/qt/TsControls.h"

// What one Locate dialog leaves to the next: kept by whoever opens them.
struct QKLocateMemory {
    // The name of the last Find first, upper-cased (what is searched), and as it was typed.
    TsString name;
    TsString nameTyped;
    // The results still to step through.
    QKPendingResults results;
};

class QKLocateDialog : public QKSearchWindow {
public:
    QKLocateDialog(QKTarqWindowSite& site, QKHostSite& host, QKTarqSite& tarq,
                   QKLocateMemory& memory, unsigned long id = frameLocate);
    ~QKLocateDialog() override;

    TsComboBox& nameBox() { return name_; }
    TsComboBox& fieldBox() { return field_; }
    TsPushButton& cancelButton() { return cancel_; }

protected:
    QKFindButtons findButtons() override { return {findFirst_, findNext_}; }
    void findFirst() override;
    // A changed field alone does not start a new search.
    bool inputChanged() override;
    TsString noMoreResultsText() override;

private:
    TsMultiCellCanvas client_;
    TsMultiCellCanvas inputs_;
    TsMultiCellCanvas spacing_;
    TsSetCanvas buttons_;
    TsStaticText nameLabel_;
    TsComboBox name_;
    TsStaticText fieldLabel_;
    TsComboBox field_;
    TsPushButton findFirst_, findNext_, cancel_, help_;
    QKLocateMemory& memory_;
};
