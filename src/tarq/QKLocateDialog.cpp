#include "tarq/QKLocateDialog.h"

#include "host/QKObjectList.h"
#include "host/QKTarqJobs.h"
#include "model/QKControlCard.h"
#include "tarq/QKSearchSteps.h"
#include "tarq/QKTarqWindowSite.h"
#include "tarq/core/QKSearchHistory.h"
#include "tessel/core/TsStringTable.h"
#include "tessel/qt/TsCnrCtl.h"
#include "tessel/qt/TsFormParts.h"
#include "tessel/qt/TsMessageBox.h"

TsString locateName;
TsString locateNameTyped;
sQueryResultNode* locatedObjects = nullptr;
sQueryResultNode* nextLocatedObject = nullptr;

namespace {
enum : unsigned long {
    cancelKey = 2,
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
    cmdShowNext = 4233,
    cmdFindAgain = 4234,
    cmdRequestFailed = 4236,
    cmdSwitchedToKoralt = 4250,
    cmdSwitchedToTarqView = 4251,
    helpPanel = 104,
    textNoMore = 377,
};
constexpr std::size_t kLocateHistorySize = 15;
} // namespace

QKLocateDialog::QKLocateDialog(unsigned long id)
    : TsFrameWindow(id, nullptr, nullptr, dialogStyle), QKAsyncReplyHandler(resultList),
      client_(idClient, this), inputs_(idInputs, &client_), spacing_(idSpacing, &client_),
      buttons_(idButtons, &client_, TsSetCanvas::horizontal), nameLabel_(idNameLabel, &inputs_),
      name_(idName, &inputs_), fieldLabel_(idFieldLabel, &inputs_), field_(idField, &inputs_),
      findFirst_(idFindFirst, &buttons_), findNext_(idFindNext, &buttons_),
      cancel_(idCancel, &buttons_), help_(idHelp, &buttons_) {
    QKTarqWindowSite& site = tarqWindowSite();
    setOwner(site.owner());
    TsCommandHandler::handleEventsFor(this);
    QKAsyncReplyHandler::handleEventsFor(this);
    setClient(&client_);
    tsAddCancelKey(*this);
    client_.setFont(site.mainFont());

    client_.addToCell(&inputs_, 1, 1).addToCell(&spacing_, 1, 2).addToCell(&buttons_, 1, 3);
    client_.setColumnWidth(1, 0, true).setRowHeight(1, 0, true);
    inputs_.addToCell(&nameLabel_, 2, 2)
        .addToCell(&name_, 4, 2)
        .addToCell(&fieldLabel_, 2, 4)
        .addToCell(&field_, 4, 4);
    inputs_.setRowHeight(4, 0, true);
    nameLabel_.setText(TsStringTable::get(593));
    fieldLabel_.setText(TsStringTable::get(594));
    name_.setLimit(64);
    field_.setLimit(64);
    findFirst_.setText(TsStringTable::get(360));
    findNext_.setText(TsStringTable::get(361));
    cancel_.setText(TsStringTable::get(354));
    help_.setText(TsStringTable::get(357));

    for (const char* f :
         {"", "", "iPAddress", "LocateName", "ExceptionViewList", "DisplayResourceName"})
        field_.insertItem(0, f);
    field_.setText("DisplayResourceName");

    TsString* history = site.locateHistory();
    auto listed = historyListEntries(history, kLocateHistorySize);
    for (auto it = listed.rbegin(); it != listed.rend(); ++it)
        name_.insertItem(0, *it);
    if (!history[0].isEmpty())
        name_.setText(history[0]);

    name_.setFocus();
    findFirst_.setDefault().setFocusOnClick(false);
    findNext_.setFocusOnClick(false);
    findNext_.disable();

    setIcon(100);
    sizeTo(tsSmallestSize(*this));
    centerOnDesktop();
    site.associateHelp(this);
    show();
}

QKLocateDialog::~QKLocateDialog() {
    retire();
    TsCommandHandler::stopHandlingEventsFor(this);
    QKAsyncReplyHandler::stopHandlingEventsFor(this);
}

void QKLocateDialog::freeResults() {
    freeQueryResultList(locatedObjects);
    locatedObjects = nullptr;
    nextLocatedObject = nullptr;
}

void QKLocateDialog::resetButtons() {
    QKFindButtons{findFirst_, findNext_}.ready();
}

void QKLocateDialog::findFirst() {
    locateName = locateNameTyped = name_.text();
    if (locateName.isEmpty())
        return;
    if (locatedObjects)
        freeResults();
    QKFindButtons{findFirst_, findNext_}.searching();
    if (recordIfNew(tarqWindowSite().locateHistory(), kLocateHistorySize, locateNameTyped))
        name_.insertItem(0, locateNameTyped);
    personality_ = tarqWindowSite().personality();
    targetTree_ = personality_ ? tarqWindowSite().tarqCtl() : tarqWindowSite().resourceCtl();
    locateName.upperCase();
    TsThread::start(std::make_shared<QKLocateJob>(locateName, field_.text(), personality_, this));
}

void QKLocateDialog::showNextResult() {
    if (!stepResults(nextLocatedObject, targetTree_)) {
        TsMessageBox box(this);
        box.setTitle(TsStringTable::get(2430));
        box.show(TsStringTable::format(textNoMore, locateNameTyped), TsMessageBox::okButton,
                 TsMessageBox::informationIcon);
        resetButtons();
        return;
    }
    QKFindButtons{findFirst_, findNext_}.browsing();
}

void QKLocateDialog::closeDialog() {
    freeResults();
    tarqWindowSite().windowClosing(this);
    close();
}

bool QKLocateDialog::command(TsEvent& event) {
    switch (event.id) {
    case idFindFirst:
    case cmdFindAgain:
        findFirst();
        break;
    case idFindNext:
        // A changed field alone does not start a new search.
        TsTargetHandle(this).sendCommand(
            name_.text() != tarqWindowSite().locateHistory()[0] ? cmdFindAgain : cmdShowNext);
        break;
    case cmdShowNext:
        showNextResult();
        break;
    case idCancel:
    case cancelKey:
        closeDialog();
        break;
    case idHelp:
        tarqWindowSite().showHelp(this, helpPanel);
        break;
    case cmdRequestFailed:
        freeResults();
        resetButtons();
        activate();
        break;
    case cmdSwitchedToKoralt:
    case cmdSwitchedToTarqView:
        freeResults();
        resetButtons();
        break;
    default:
        break;
    }
    return false;
}

bool QKLocateDialog::replyArrived(TsEvent& event) {
    takeResultList(locatedObjects, nextLocatedObject,
                   reinterpret_cast<sQueryResultNode*>(event.param1));
    TsTargetHandle(this).sendCommand(cmdShowNext);
    return true;
}
