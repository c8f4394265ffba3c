#include "tarq/QKSearchWindow.h"

#include "host/QKObjectList.h"
#include "model/core/QKIds.h"
#include "tarq/QKTarqWindowSite.h"
#include "tessel/core/TsStringTable.h"
#include "tessel/qt/TsControls.h"
#include "tessel/qt/TsFormParts.h"
#include "tessel/qt/TsMessageBox.h"

namespace {
enum : unsigned long {
    cancelKey = 2,
};
} // namespace

QKSearchWindow::QKSearchWindow(QKTarqWindowSite& site, unsigned long id, const QKSearchIds& ids)
    : QKSearchWindow(site, id, ids, ownPending_, ownNext_) {
    ownsList_ = true;
}

QKSearchWindow::QKSearchWindow(QKTarqWindowSite& site, unsigned long id, const QKSearchIds& ids,
                               sQueryResultNode*& pending, sQueryResultNode*& next)
    : TsFrameWindow(id, nullptr, nullptr, dialogStyle), QKAsyncReplyHandler(resultList),
      site_(site), ids_(ids), ownsList_(false), pending_(pending), next_(next) {
    setOwner(site_.owner());
    TsCommandHandler::handleEventsFor(this);
    QKAsyncReplyHandler::handleEventsFor(this);
    tsAddCancelKey(*this);
}

QKSearchWindow::~QKSearchWindow() {
    retire();
    TsCommandHandler::stopHandlingEventsFor(this);
    QKAsyncReplyHandler::stopHandlingEventsFor(this);
    // A list of the window's own still pending when it closed through its title bar.
    if (ownsList_)
        freeResults();
}

void QKSearchWindow::open() {
    QKFindButtons buttons = findButtons();
    buttons.findFirst.setDefault().setFocusOnClick(false);
    buttons.findNext.setFocusOnClick(false);
    buttons.findNext.disable();
    setIcon(100);
    sizeTo(tsSmallestSize(*this));
    centerOnDesktop();
    site_.associateHelp(this);
    show();
}

void QKSearchWindow::freeResults() {
    freeQueryResultList(pending_);
    pending_ = nullptr;
    next_ = nullptr;
}

void QKSearchWindow::resetButtons() {
    findButtons().ready();
}

QKPersonality QKSearchWindow::beginSearch() {
    if (pending_)
        freeResults();
    personality_ = site_.personality();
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
    if (!stepResults(next_, targetTree_)) {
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
        TsTargetHandle(this).sendCommand(inputChanged() ? ids_.findAgain : cmdShowNext);
    } else if (id == cmdShowNext) {
        showNextResult();
    } else if (id == ids_.cancel || id == cancelKey) {
        closeWindow();
    } else if (id == ids_.help) {
        site_.showHelp(this, ids_.helpPanel);
    } else if (id == cmdRequestFailed) {
        freeResults();
        resetButtons();
        activate();
    } else if (id == cmdSwitchedToKoralt || id == cmdSwitchedToTarqView) {
        freeResults();
        resetButtons();
    } else {
        ownCommand(id);
    }
    // Every command goes on to the frame's own processing as well.
    return false;
}

bool QKSearchWindow::replyArrived(TsEvent& event) {
    takeResultList(pending_, next_, reinterpret_cast<sQueryResultNode*>(event.param1));
    TsTargetHandle(this).sendCommand(cmdShowNext);
    return true;
}
