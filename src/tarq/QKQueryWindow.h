// The TARQ Query window: searches TARQ with up to eleven criteria and steps through the
// objects found, one per Find next.
//
// The main window opens at most one (cmdQuery, in both personalities) and re-activates
// it; the window is modeless and deletes itself when it closes. Find first hands the query
// text to a query job on a thread of its own; the job places the objects found in the
// personality's tree (the TARQ tree in TARQView, the resource tree in KORALT) and delivers
// the results to the window, or sends cmdRequestFailed when the request failed. The
// window then owns the results: each step expands the next object's collapsed ancestors,
// scrolls it into view and selects it, passing over objects deleted meanwhile.
//
//   auto* w = new QKQueryWindow(site, host, tarq);     // built, filled and shown
//   w->setAutoDeleteObject();
//
// The criteria and operators go into the query histories (five values per criterion, two
// operators) when a search starts; the settings profile keeps them between runs.
#pragma once

#include "model/core/QKIds.h"
#include "tarq/QKSearchWindow.h"
#include "tarq/core/QKQueryRules.h"
#include "tessel/qt/TsCanvas.h"
#include "tessel/qt/TsControls.h"

#include <array>

class QKQueryWindow : public QKSearchWindow {
public:
    QKQueryWindow(QKTarqWindowSite& site, QKHostSite& host, QKTarqSite& tarq,
                  unsigned long id = frameQuery);
    ~QKQueryWindow() override;

    // 1 when the criteria or operators differ from the last query; with update set the
    // changed criteria are recorded in the histories and at the top of their lists.
    int updateHistory(int update);

    // The controls, by criterion (QKQueryCriterion) and by role.
    TsComboBox& criterion(std::size_t k) { return *criteria_[k]; }
    TsTextSpinButton& firstOperator() { return operator1_; }
    TsTextSpinButton& secondOperator() { return operator2_; }
    TsPushButton& clearButton() { return clear_; }
    TsPushButton& cancelButton() { return cancel_; }

protected:
    QKFindButtons findButtons() override { return {findFirst_, findNext_}; }
    void findFirst() override;
    // Records nothing: the find first that a change starts records what it sends.
    bool inputChanged() override;
    TsString noMoreResultsText() override;
    void ownCommand(unsigned long id) override;

private:
    void clearCriteria();
    sQueryCriteria currentCriteria() const;

    TsSetCanvas client_;
    TsStaticText startText_;
    TsMultiCellCanvas startGrid_;
    TsStaticText nameLabel_, idLabel_, classLabel_, classIdLabel_;
    TsComboBox name_, id_, className_, classId_;
    TsStaticText fieldText_;
    TsMultiCellCanvas fieldGrid_;
    TsStaticText fieldLabel_, valueLabel_;
    TsComboBox field_;
    TsTextSpinButton operator1_;
    TsComboBox value_;
    TsStaticText followText_;
    TsMultiCellCanvas followGrid_;
    TsStaticText followLabel_;
    TsComboBox follow_;
    TsStaticText connectedText_;
    TsMultiCellCanvas connectedGrid_;
    TsStaticText connectedLabel_, connectedValueLabel_;
    TsComboBox connectedField_;
    TsTextSpinButton operator2_;
    TsComboBox connectedValue_;
    TsSetCanvas buttons_;
    TsPushButton findFirst_, findNext_, clear_, cancel_, help_;
    std::array<TsComboBox*, kQueryCriteriaCount> criteria_;

    TsString lastOperator1_ = "=";
    TsString lastOperator2_ = "=";
};
