/*
 * Builds the Query window, whose nine criterion boxes and two operator spinners make up one query,
 * and starts the query job from Find first. The criteria_ array gives each box an index k, which
 * matches both the k-th history list from the site and the k-th entry of sQueryCriteria.
 * Prefilling, reading the current values and recording history therefore all run through the same
 * loops. Find first checks that some criterion is set and that buildQueryText accepts the values;
 * only then does it begin the search, record the history and start the job. The Clear button,
 * handled through ownCommand, empties the criteria and resets both operators.
 */
#include "tarq/QKQueryWindow.h"

#include "host/QKTarqJobs.h"
#include "model/core/QKCardTables.h"
#include "model/core/QKIds.h"
#include "model/core/QKTextIds.h"
#include "tarq/QKTarqWindowSite.h"
#include "tarq/core/QKSearchHistory.h"
#include "tessel/core/TsStringTable.h"
#include "tessel/qt/TsFitToText.h"
#include "tessel/qt/TsFormParts.h"

namespace {
enum : unsigned long {
    idClient = 2461,
    idStartText = 2462,
    idStartGrid = 2463,
    idNameLabel = 2464,
    idName = 2465,
    idIdLabel = 2466,
    idId = 2467,
    idClassLabel = 2468,
    idClass = 2469,
    idClassIdLabel = 2470,
    idClassId = 2471,
    idFieldText = 2472,
    idFieldGrid = 2473,
    idFieldLabel = 2474,
    idField = 2475,
    idOperator1 = 2476,
    idValueLabel = 2477,
    idValue = 2478,
    idFollowText = 2479,
    idFollowGrid = 2480,
    idFollowLabel = 2481,
    idFollow = 2482,
    idConnectedText = 2483,
    idConnectedGrid = 2484,
    idConnectedLabel = 2485,
    idConnectedField = 2486,
    idOperator2 = 2487,
    idConnectedValueLabel = 2488,
    idConnectedValue = 2489,
    idButtons = 2490,
    idFindFirst = 2491,
    idFindNext = 2492,
    idCancel = 2494,
    idHelp = 2495,
    idClear = 2496,
};
// The ids handed to the base search window: buttons, repeat command, help panel and frame.
constexpr QKSearchIds kQueryIds{idFindFirst,   idFindNext,     idCancel,  idHelp,
                                cmdQueryAgain, helpPanelQuery, frameQuery};

// The colour of the four section headings.
const TsColor darkBlue{0, 0, 128};

// The operator spinners' choices, copied from kQueryOperators in table order.
std::vector<TsString> operatorChoices() {
    return {kQueryOperators.begin(), kQueryOperators.end()};
}
} // namespace

QKQueryWindow::QKQueryWindow(QKTarqWindowSite& site, QKHostSite& host, QKTarqSite& tarq,
                             unsigned long id)
    : QKSearchWindow(site, host, tarq, id, kQueryIds),
      client_(idClient, this, TsSetCanvas::vertical), startText_(idStartText, &client_),
      startGrid_(idStartGrid, &client_), nameLabel_(idNameLabel, &startGrid_),
      idLabel_(idIdLabel, &startGrid_), classLabel_(idClassLabel, &startGrid_),
      classIdLabel_(idClassIdLabel, &startGrid_), name_(idName, &startGrid_),
      id_(idId, &startGrid_), className_(idClass, &startGrid_), classId_(idClassId, &startGrid_),
      fieldText_(idFieldText, &client_), fieldGrid_(idFieldGrid, &client_),
      fieldLabel_(idFieldLabel, &fieldGrid_), valueLabel_(idValueLabel, &fieldGrid_),
      field_(idField, &fieldGrid_), operator1_(idOperator1, &fieldGrid_),
      value_(idValue, &fieldGrid_), followText_(idFollowText, &client_),
      followGrid_(idFollowGrid, &client_), followLabel_(idFollowLabel, &followGrid_),
      follow_(idFollow, &followGrid_), connectedText_(idConnectedText, &client_),
      connectedGrid_(idConnectedGrid, &client_), connectedLabel_(idConnectedLabel, &connectedGrid_),
      connectedValueLabel_(idConnectedValueLabel, &connectedGrid_),
      connectedField_(idConnectedField, &connectedGrid_), operator2_(idOperator2, &connectedGrid_),
      connectedValue_(idConnectedValue, &connectedGrid_),
      buttons_(idButtons, &client_, TsSetCanvas::horizontal), findFirst_(idFindFirst, &buttons_),
      findNext_(idFindNext, &buttons_), clear_(idClear, &buttons_), cancel_(idCancel, &buttons_),
      help_(idHelp, &buttons_), criteria_{&name_,          &id_,    &className_, &classId_,
                                          &field_,         &value_, &follow_,    &connectedField_,
                                          &connectedValue_} {
    setClient(&client_);
    client_.setFont(site.mainFont());
    client_.setBackgroundColor(TsColor::paleGray());

    startText_.setText(TsStringTable::get(textQueryStartWith));
    fieldText_.setText(TsStringTable::get(textQueryFieldContains));
    followText_.setText(TsStringTable::get(textQueryFollowField));
    connectedText_.setText(TsStringTable::get(textQueryConnectedContains));
    for (TsStaticText* t : {&startText_, &fieldText_, &followText_, &connectedText_})
        t->setForegroundColor(darkBlue);

    // Labels sit in columns 3 and 7 and boxes in columns 5 and 9, on rows 1 and 3; the other
    // columns and row 2 stay empty as gaps.
    startGrid_.addToCell(&nameLabel_, 3, 1)
        .addToCell(&name_, 5, 1)
        .addToCell(&idLabel_, 7, 1)
        .addToCell(&id_, 9, 1)
        .addToCell(&classLabel_, 3, 3)
        .addToCell(&className_, 5, 3)
        .addToCell(&classIdLabel_, 7, 3)
        .addToCell(&classId_, 9, 3);
    startGrid_.setColumnWidth(5, 0, true);
    nameLabel_.setText(TsStringTable::get(textQueryObjectName));
    idLabel_.setText(TsStringTable::get(textQueryObjectId));
    classLabel_.setText(TsStringTable::get(textQueryClassName));
    classIdLabel_.setText(TsStringTable::get(textQueryClassId));

    // Field, operator and value run left to right in one row; the connected grid below repeats
    // this layout with operator2_.
    fieldGrid_.addToCell(&fieldLabel_, 3, 1)
        .addToCell(&field_, 5, 1)
        .addToCell(&operator1_, 7, 1)
        .addToCell(&valueLabel_, 9, 1)
        .addToCell(&value_, 11, 1);
    fieldGrid_.setColumnWidth(11, 0, true);
    fieldLabel_.setText(TsStringTable::get(textQueryField));
    valueLabel_.setText(TsStringTable::get(textQueryValue));

    followGrid_.addToCell(&followLabel_, 3, 1).addToCell(&follow_, 5, 1);
    followGrid_.setColumnWidth(5, 0, true);
    followLabel_.setText(TsStringTable::get(textQueryField));

    connectedGrid_.addToCell(&connectedLabel_, 3, 1)
        .addToCell(&connectedField_, 5, 1)
        .addToCell(&operator2_, 7, 1)
        .addToCell(&connectedValueLabel_, 9, 1)
        .addToCell(&connectedValue_, 11, 1);
    connectedGrid_.setColumnWidth(11, 0, true);
    connectedLabel_.setText(TsStringTable::get(textQueryField));
    connectedValueLabel_.setText(TsStringTable::get(textQueryValue));

    // Limits per box: 16 characters for the object id and 6 for the class id; field boxes get 64
    // and values 255 below.
    id_.setLimit(16);
    classId_.setLimit(6);
    for (TsComboBox* f : {&field_, &follow_, &connectedField_}) {
        f->setLimit(64);
        // A field name cut at its end reads as another field's.
        tsFitWidthToText(*f);
    }
    value_.setLimit(255);
    connectedValue_.setLimit(255);
    // Both spinners offer the same choices on a white background.
    for (TsTextSpinButton* op : {&operator1_, &operator2_}) {
        op->setChoices(operatorChoices());
        op->setBackgroundColor(TsColor::white());
    }

    findFirst_.setText(TsStringTable::get(textFindFirstButton));
    findNext_.setText(TsStringTable::get(textFindNextButton));
    clear_.setText(TsStringTable::get(textClearButton));
    cancel_.setText(TsStringTable::get(textCancelButton));
    help_.setText(TsStringTable::get(textHelpButton));

    // Class names in ascending order, one per table entry, below the history.
    for (const TsString& cls : sortedClassNames(tarqClassNames()))
        className_.addAsLast(cls);
    // The class list shows 10 rows at a time.
    tsSetVisibleRows(className_, 10);

    // history[k] belongs to criteria_[k]. Each list is inserted from last to first at index 0 so
    // it shows newest first, and its newest entry presets the box.
    auto history = site.queryHistory();
    for (std::size_t k = 0; k < kQueryCriteriaCount; ++k) {
        auto listed = historyListEntries(history[k], kQueryHistoryDepth);
        for (auto it = listed.rbegin(); it != listed.rend(); ++it)
            criteria_[k]->insertItem(0, *it);
        if (!history[k][0].isEmpty())
            criteria_[k]->setText(history[k][0]);
    }
    // The conjunction history holds one entry per operator: conj[0] presets operator1_ and conj[1]
    // presets operator2_. An empty entry leaves that spinner as it is.
    TsString* conj = site.queryConjHistory();
    if (!conj[0].isEmpty())
        operator1_.setText(conj[0]);
    if (!conj[1].isEmpty())
        operator2_.setText(conj[1]);

    name_.setFocus();
    open();
}

QKQueryWindow::~QKQueryWindow() {
    retire();
}

// Reads the boxes in criteria_ order, so c.criteria[k] lines up with history[k].
sQueryCriteria QKQueryWindow::currentCriteria() const {
    sQueryCriteria c;
    for (std::size_t k = 0; k < kQueryCriteriaCount; ++k)
        c.criteria[k] = criteria_[k]->text();
    c.operator1 = operator1_.text();
    c.operator2 = operator2_.text();
    return c;
}

int QKQueryWindow::updateHistory(int update) {
    QKTarqWindowSite& site = this->site();
    sQueryCriteria c = currentCriteria();
    // recorded[k] starts false; updateQueryHistories sets it for each criterion it added to
    // history k, and that value then goes to the top of box k as well.
    std::array<bool, kQueryCriteriaCount> recorded{};
    // update != 0 tells updateQueryHistories whether to record. lastOperator1_ and lastOperator2_
    // are passed as the operators of the last query sent, and the count it answers is returned
    // unchanged.
    int changed = updateQueryHistories(site.queryHistory(), site.queryConjHistory(), c,
                                       lastOperator1_, lastOperator2_, update != 0, &recorded);
    for (std::size_t k = 0; k < kQueryCriteriaCount; ++k)
        if (recorded[k])
            criteria_[k]->insertItem(0, c.criteria[k]);
    return changed;
}

void QKQueryWindow::findFirst() {
    sQueryCriteria c = currentCriteria();
    // When queryHasCriterion answers false, nothing is sent and the message goes through tell with
    // its flag set to true.
    if (!queryHasCriterion(c)) {
        tell(TsStringTable::get(textQueryNoCriteria), true);
        return;
    }
    // A value with a double quote would end its quoted value early at the host and shift
    // every value behind it: refused here, before anything changes.
    QKTarqWindowSite& site = this->site();
    // refusedValue names the offending criterion, which queryValueLabel turns into the label shown
    // in the message.
    sQueryText query = buildQueryText(site.querySettings(), c);
    if (query.refused) {
        tell(TsStringTable::format(textQuoteRefused, queryValueLabel(query.refusedValue)), true);
        return;
    }
    // Order matters here: updateHistory(1) runs while lastOperator1_ and lastOperator2_ still hold
    // the previous query's operators, and they are replaced only afterwards.
    const QKPersonality personality = beginSearch();
    updateHistory(1);
    lastOperator1_ = c.operator1;
    lastOperator2_ = c.operator2;
    TsThread::start(std::make_shared<QKQueryJob>(hostRequests(), tarqRequests(), query.text,
                                                 personality, resultsReply()));
}

bool QKQueryWindow::inputChanged() {
    // Only a query that is sent enters the history: the find first that follows records
    // the changed criteria once it has not refused them.
    return updateHistory(0) != 0;
}

TsString QKQueryWindow::noMoreResultsText() {
    return TsStringTable::get(textNoMoreQueryObjects);
}

void QKQueryWindow::clearCriteria() {
    // Empties all nine criterion boxes and puts both operators back to "=".
    for (TsComboBox* c : criteria_)
        c->setText(TsString());
    operator1_.setText("=");
    operator2_.setText("=");
}

void QKQueryWindow::ownCommand(unsigned long id) {
    // Only the Clear button is handled here; any other id is ignored.
    if (id == idClear)
        clearCriteria();
}
