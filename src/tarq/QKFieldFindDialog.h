// The fields Find dialog: finds a text in the field names, the values and the item texts
// of one fields window, highlights the control that holds the hit in cyan (or selects the
// item), and asks the fields window to scroll the hit's row into view.
//
// Each Find command of a fields window opens a new dialog, which that window owns:
//
//   dialogs.push_back(std::make_unique<QKFieldFindDialog>(rows, fieldsWindow));
//
// The search texts (newest first) and the case setting outlive it, kept by the main
// window.
#pragma once

#include "model/core/QKIds.h"
#include "tarq/core/QKFieldFindRules.h"
#include "tarq/core/QKFieldReport.h"
#include "tessel/qt/TsCanvas.h"
#include "tessel/qt/TsControls.h"
#include "tessel/qt/TsFrameWindow.h"

class QKFieldsMainSite;
class QKFieldFindDialog : public TsFrameWindow, public TsCommandHandler {
public:
    enum : unsigned long {
        frameId = frameFieldFind,
        clientId = 2520,
        rowCanvasId = 2522,
        buttonCanvasId = 2524,
        promptId = 2525,
        textId = 2526,
        findFirstId = 2527,
        findNextId = 2528,
        cancelId = 2529,
        helpId = 2530,
        caseId = 2531,
        foundRowEvent = 0x40f,
    };

    QKFieldFindDialog(sFieldRow* rows, TsFrameWindow* fieldsWindow, QKFieldsMainSite& site);
    ~QKFieldFindDialog() override;

    bool command(TsEvent& event) override;
    // Searches on from the last hit; true on a hit.
    bool findNext();

    TsComboBox& searchText() { return text_; }
    TsCheckBox& caseSensitive() { return case_; }
    TsPushButton& findFirstButton() { return findFirst_; }
    TsPushButton& findNextButton() { return findNextButton_; }

private:
    void find(bool first);
    void restoreHighlight();
    void highlight(TsWindow* w);

    sFieldRow* rows_;
    TsFrameWindow* fieldsWindow_;
    TsTargetHandle fieldsTarget_;
    QKFieldFindState state_;
    TsWindow* highlighted_ = nullptr;
    TsColor savedColor_;
    TsMultiCellCanvas client_;
    TsMultiCellCanvas searchRow_;
    TsStaticText prompt_;
    TsComboBox text_;
    TsMultiCellCanvas optionsRow_;
    TsCheckBox case_;
    TsSetCanvas buttons_;
    TsPushButton findFirst_;
    TsPushButton findNextButton_;
    TsPushButton cancel_;
    TsPushButton help_;
    QKFieldsMainSite& site_;
};
