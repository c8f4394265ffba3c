/*
 * Builds the Locate dialog: its layout, its field list and the name history in its name box. It
 * supplies findFirst, inputChanged and noMoreResultsText to the QKSearchWindow base, which
 * receives the button, command, help and frame ids and the pending results kept in QKLocateMemory.
 * Find first records the name as typed in the site's locate history and the name box, and starts a
 * locate job with an upper-cased copy and the chosen field.
 */
#include "tarq/QKLocateDialog.h"

#include "host/QKTarqJobs.h"
#include "model/core/QKIds.h"
#include "model/core/QKTextIds.h"
#include "tarq/QKTarqWindowSite.h"
#include "tarq/core/QKSearchHistory.h"
#include "tessel/core/TsStringTable.h"

namespace {
enum : unsigned long {
    idClient = 2431,
    idInputs = 2432,
    idSpacing = 2433,
    idButtons = 2434,
    idNameLabel = 2435,
    idName = 2436,
    idFieldLabel = 2437,
    idField = 2438,
    idFindFirst = 2439,
    idFindNext = 2440,
    idCancel = 2441,
    idHelp = 2442,
};
// The ids the base needs: the buttons it handles, the repeat command, the help panel and the
// frame.
constexpr QKSearchIds kLocateIds{idFindFirst,    idFindNext,      idCancel,   idHelp,
                                 cmdLocateAgain, helpPanelLocate, frameLocate};
// The locate history keeps at most 15 names; the same bound is used for listing entries and for
// recordIfNew.
constexpr std::size_t kLocateHistorySize = 15;
} // namespace

QKLocateDialog::QKLocateDialog(QKTarqWindowSite& site, QKHostSite& host, QKTarqSite& tarq,
                               QKLocateMemory& memory, unsigned long id)
    : QKSearchWindow(site, host, tarq, id, kLocateIds, memory.results), client_(idClient, this),
      inputs_(idInputs, &client_), spacing_(idSpacing, &client_),
      buttons_(idButtons, &client_, TsSetCanvas::horizontal), nameLabel_(idNameLabel, &inputs_),
      name_(idName, &inputs_), fieldLabel_(idFieldLabel, &inputs_), field_(idField, &inputs_),
      findFirst_(idFindFirst, &buttons_), findNext_(idFindNext, &buttons_),
      cancel_(idCancel, &buttons_), help_(idHelp, &buttons_), memory_(memory) {
    setClient(&client_);
    client_.setFont(site.mainFont());

    // Inputs, spacing and buttons stack down column 1, in rows 1 to 3.
    client_.addToCell(&inputs_, 1, 1).addToCell(&spacing_, 1, 2).addToCell(&buttons_, 1, 3);
    client_.setColumnWidth(1, 0, true).setRowHeight(1, 0, true);
    // Labels go in column 2 and boxes in column 4, on rows 2 and 4, so the odd cells stay empty as
    // gaps.
    inputs_.addToCell(&nameLabel_, 2, 2)
        .addToCell(&name_, 4, 2)
        .addToCell(&fieldLabel_, 2, 4)
        .addToCell(&field_, 4, 4);
    inputs_.setRowHeight(4, 0, true);
    nameLabel_.setText(TsStringTable::get(textLocateNameLabel));
    fieldLabel_.setText(TsStringTable::get(textLocateFieldLabel));
    name_.setLimit(64);
    field_.setLimit(64);
    findFirst_.setText(TsStringTable::get(textFindFirstButton));
    findNext_.setText(TsStringTable::get(textFindNextButton));
    cancel_.setText(TsStringTable::get(textCancelButton));
    help_.setText(TsStringTable::get(textHelpButton));

    // Each name is inserted at the top, so the list ends in reverse order with DisplayResourceName
    // first, which is also the preset field.
    for (const char* f :
         {"", "", "iPAddress", "LocateName", "ExceptionViewList", "DisplayResourceName"})
        field_.insertItem(0, f);
    field_.setText("DisplayResourceName");

    TsString* history = site.locateHistory();
    // Inserting the listed entries from last to first at index 0 keeps history order with the
    // newest on top: a history of A, B, C shows A, B, C.
    auto listed = historyListEntries(history, kLocateHistorySize);
    for (auto it = listed.rbegin(); it != listed.rend(); ++it)
        name_.insertItem(0, *it);
    // The newest history entry, when there is one, presets the name.
    if (!history[0].isEmpty())
        name_.setText(history[0]);

    name_.setFocus();
    open();
}

QKLocateDialog::~QKLocateDialog() {
    retire();
}

void QKLocateDialog::findFirst() {
    // Both copies start as typed. Only name is upper-cased, and only after the typed form has gone
    // to the history, so the list and the no-more text keep the operator's case.
    memory_.name = memory_.nameTyped = name_.text();
    if (memory_.name.isEmpty())
        return;
    // The name enters the box only when recordIfNew answers true, so the box gets no entry that
    // the history did not record.
    if (recordIfNew(site().locateHistory(), kLocateHistorySize, memory_.nameTyped))
        name_.insertItem(0, memory_.nameTyped);
    // beginSearch runs before the job starts and yields the personality that the job receives.
    const QKPersonality personality = beginSearch();
    memory_.name.upperCase();
    TsThread::start(std::make_shared<QKLocateJob>(hostRequests(), tarqRequests(), memory_.name,
                                                  field_.text(), personality, resultsReply()));
}

bool QKLocateDialog::inputChanged() {
    // Only the name box is compared, and against the newest history entry alone.
    return name_.text() != site().locateHistory()[0];
}

TsString QKLocateDialog::noMoreResultsText() {
    // Shows the name as typed, not the upper-cased one that was searched.
    return TsStringTable::format(textNoMoreOccurrences, memory_.nameTyped);
}
