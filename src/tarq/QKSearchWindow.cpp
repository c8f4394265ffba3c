/*
 * Drives a search window's find cycle through its command handler. Find first calls the derived
 * findFirst, whose beginSearch clears old results, picks the tree and disables both buttons. The
 * job's results reach resultsArrived, which stores them and posts cmdShowNext. Each Find next
 * either restarts the search through findAgain, when inputChanged says so, or shows the next live
 * result. Request failure, a personality switch and closing all free the results.
 */
#include "tarq/QKSearchWindow.h"

#include "model/core/QKIds.h"
#include "tarq/QKTarqWindowSite.h"
#include "tessel/core/TsStringTable.h"
#include "tessel/qt/TsControls.h"
#include "tessel/qt/TsFormParts.h"
#include "tessel/qt/TsMessageBox.h"

namespace {
// Answered in command exactly like the window's own Cancel id.
enum : unsigned long {
    cancelKey = 2,
};
} // namespace

QKSearchWindow::QKSearchWindow(QKTarqWindowSite& site, QKHostSite& host, QKTarqSite& tarq,
                               unsigned long id, const QKSearchIds& ids)
    : QKSearchWindow(site, host, tarq, id, ids, ownPending_) {}

QKSearchWindow::QKSearchWindow(QKTarqWindowSite& site, QKHostSite& host, QKTarqSite& tarq,
                               unsigned long id, const QKSearchIds& ids, QKPendingResults& pending)
    : TsFrameWindow(id, nullptr, nullptr, dialogStyle), site_(site), host_(host), tarq_(tarq),
      ids_(ids), pending_(pending),
      results_(*this, [this](QKQueryResults results) { resultsArrived(std::move(results)); }) {
    setOwner(site_.owner());
    // Paired with stopHandlingEventsFor in the destructor.
    TsCommandHandler::handleEventsFor(this);
    tsAddCancelKey(*this);
}

QKSearchWindow::~QKSearchWindow() {
    retire();
    TsCommandHandler::stopHandlingEventsFor(this);
}

void QKSearchWindow::open() {
    QKFindButtons buttons = findButtons();
    buttons.findFirst.setDefault().setFocusOnClick(false);
    buttons.findNext.setFocusOnClick(false);
    // Find next stays disabled until a result has been shown.
    buttons.findNext.disable();
    setIcon(iconProgram);
    sizeTo(tsSmallestSize(*this));
    centerOnDesktop();
    site_.associateHelp(this);
    show();
}

void QKSearchWindow::freeResults() {
    pending_.clear();
}

void QKSearchWindow::resetButtons() {
    findButtons().ready();
}

QKPersonality QKSearchWindow::beginSearch() {
    // take drops results while a list is pending, so the old list must go before the job can
    // deliver the new one.
    if (pending_.pending())
        freeResults();
    personality_ = site_.personality();
    // The tree may be null when the personality has none; step then treats every result as gone
    // and the window reports none left.
    targetTree_ = personality_ == QKPersonality::tarqView ? site_.tarqCtl() : site_.resourceCtl();
    findButtons().searching();
    return personality_;
}

void QKSearchWindow::tell(const TsString& text, bool warning) {
    TsMessageBox box(this);
    box.setTitle(TsStringTable::get(ids_.title));
    box.show(text, TsMessageBox::okButton,
             warning ? TsMessageBox::warningIcon : TsMessageBox::informationIcon);
}

void QKSearchWindow::showNextResult() {
    if (!pending_.step(targetTree_)) {
        tell(noMoreResultsText(), false);
        resetButtons();
        return;
    }
    findButtons().browsing();
}

void QKSearchWindow::closeWindow() {
    freeResults();
    site_.windowClosing(this);
    close();
}

bool QKSearchWindow::command(TsEvent& event) {
    const unsigned long id = event.id;
    if (id == ids_.findFirst || id == ids_.findAgain) {
        findFirst();
    } else if (id == ids_.findNext) {
        // Changed input restarts the search through findAgain, which lands in findFirst; otherwise
        // the next stored result is shown.
        TsTargetHandle(this).sendCommand(inputChanged() ? ids_.findAgain : cmdShowNext);
    } else if (id == cmdShowNext) {
        showNextResult();
    } else if (id == ids_.cancel || id == cancelKey) {
        closeWindow();
    } else if (id == ids_.help) {
        site_.showHelp(this, ids_.helpPanel);
    } else if (id == cmdRequestFailed) {
        // The failed job delivers nothing, so the window returns to its ready state and is
        // activated.
        freeResults();
        resetButtons();
        activate();
    } else if (id == cmdSwitchedToKoralt || id == cmdSwitchedToTarqView) {
        // The results sit in the other personality's tree, so they are dropped.
        freeResults();
        resetButtons();
    } else {
        ownCommand(id);
    }
    // Every command goes on to the frame's own processing as well.
    return false;
}

void QKSearchWindow::resultsArrived(QKQueryResults results) {
    pending_.take(std::move(results));
    // The first result is shown as a command of the window's, the way the operator's
    // input reaches it, so a message box it opens keeps the window until it has gone.
    TsTargetHandle(this).sendCommand(cmdShowNext);
}
