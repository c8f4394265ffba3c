// The tree Find dialog: finds the objects of the main window's trees whose text holds a
// search text, and selects them one after another.
//
// In the KORALT personality it searches the resource tree (the left side) and the two
// built trees (the right side); in TARQView the TARQ tree. In KORALT it can also ask the
// host to locate TARQ objects by display resource name: a locate job adds what it finds
// to the resource tree and delivers the results to the dialog (or sends cmdRequestFailed
// when it failed); the first search then also stops at the objects the host returned.
// Both find buttons stay disabled while that search runs.
//
// The main window opens at most one (cmdFind) and re-activates it; the dialog is
// modeless and deletes itself when it closes.
//
//   auto* d = new QKFindDialog(main, frameFind, main);
//   d->setAutoDeleteObject();
//
// Each tree is searched from a place of its own that survives between steps, so Find
// next goes on behind the last hit; the search itself is treeFindNext()
// (gui/core/QKTreeFindRules.h).
#pragma once

#include "gui/core/QKTreeFindRules.h"
#include "host/QKObjectList.h"
#include "host/core/QKPersonality.h"
#include "tessel/core/TsReply.h"
#include "tessel/qt/TsCanvas.h"
#include "tessel/qt/TsControls.h"
#include "tessel/qt/TsFrameWindow.h"

#include <optional>

class QKMainWindow;
class QKSettingsStore;
class TsCnrCtl;

class QKFindDialog : public TsFrameWindow, public TsCommandHandler {
public:
    QKFindDialog(QKMainWindow* main, unsigned long id, TsWindow* owner);
    ~QKFindDialog() override;

    // Searches one tree from its place, which it moves on; true on a hit, which is then
    // shown and selected.
    bool searchContainer(bool caseSensitive, bool useHostResults, const TsString& text,
                         TsCnrCtl* tree, std::optional<QKTreeFindPlace>& place);
    // A new search starts from the beginning of every tree.
    void reset();
    // Forgets the objects the host returned.
    void freeResults();
    // Whether the objects the host returned for the last host search are still held.
    bool hasHostResults() const { return !hostResults_.empty(); }

    TsComboBox& findBox() { return combo_; }
    TsCheckBox& caseSensitiveBox() { return caseBox_; }
    TsCheckBox& searchTarqBox() { return tarqBox_; }
    TsRadioButton& leftSideButton() { return left_; }
    TsRadioButton& rightSideButton() { return right_; }
    TsRadioButton& bothSidesButton() { return both_; }
    TsPushButton& findFirstButton() { return findFirst_; }
    TsPushButton& findNextButton() { return findNext_; }
    TsPushButton& cancelButton() { return cancel_; }

protected:
    bool command(TsEvent& event) override;

private:
    void hostResultsArrived(QKQueryResults results);
    void find(bool first);
    void searchStep();
    void showSideOptions(bool show);
    void closeDialog();

    QKMainWindow* main_;
    QKSettingsStore& settings_;
    QKPersonality hostSearchPersonality_ = QKPersonality::koralt;
    // The search text, upper-cased in place when the search ignores case, and as typed.
    TsString findText_;
    TsString findTextTyped_;
    // The objects the host returned for the last host search.
    QKQueryResults hostResults_;
    std::optional<QKTreeFindPlace> tarqPlace_, leftPlace_, right1Place_, right2Place_;

    TsMultiCellCanvas client_;
    TsMultiCellCanvas findRow_;
    TsStaticText label_;
    TsComboBox combo_;
    TsMultiCellCanvas options_;
    TsCheckBox caseBox_;
    TsCheckBox tarqBox_;
    TsRadioButton left_, right_, both_;
    TsSetCanvas buttons_;
    TsPushButton findFirst_, findNext_, cancel_, help_;
    // Closing the dialog refuses what its host search still delivers.
    TsReplySlot<QKQueryResults> hostReply_;
};
