/*
 * Searches the main window's trees for the operator's text and shows each hit in turn. Find First
 * records the text in the history and resets every tree's place. It then either starts a host
 * locate job, whose results return through hostResultsArrived, or posts cmdShowNext at once; Find
 * Next always posts it directly. Each cmdShowNext runs searchStep, which continues from the place
 * kept for each tree until nothing is left and the places are reset. The TARQ-view personality
 * searches only the TARQ tree; the other personalities search the trees that the side options
 * select.
 */
#include "gui/QKFindDialog.h"

#include "gui/QKHelp.h"
#include "gui/QKMainWindow.h"
#include "gui/QKMainWindowSites.h"
#include "gui/core/QKSettingsProfile.h"
#include "host/QKTarqJobs.h"
#include "model/QKControlCard.h"
#include "model/core/QKIds.h"
#include "model/core/QKTextIds.h"
#include "tarq/QKSearchSteps.h"
#include "tarq/core/QKSearchHistory.h"
#include "tessel/core/TsStringTable.h"
#include "tessel/qt/TsCnrCtl.h"
#include "tessel/qt/TsFormParts.h"
#include "tessel/qt/TsMessageBox.h"

#include <set>

namespace {
// cancelKey is handled exactly like the Cancel button in command().
enum : unsigned long {
    cancelKey = 2,
    idClient = 2211,
    idRow = 2212,
    idButtons = 2214,
    idLabel = 2215,
    idCombo = 2216,
    idFindFirst = 2217,
    idFindNext = 2218,
    idCancel = 2219,
    idHelp = 2220,
    idCase = 2221,
    idLeft = 2222,
    idRight = 2223,
    idTarq = 2224,
    idBoth = 2225,
};
} // namespace

// main must not be null, because its settings are read before the body runs.
QKFindDialog::QKFindDialog(QKMainWindow* main, unsigned long id, TsWindow* owner)
    : TsFrameWindow(id, nullptr, nullptr, dialogStyle), main_(main), settings_(main->settings()),
      client_(idClient, this), findRow_(idRow, &client_), label_(idLabel, &findRow_),
      combo_(idCombo, &findRow_), options_(idRow, &client_), caseBox_(idCase, &options_),
      tarqBox_(idTarq, &options_), left_(idLeft, &options_), right_(idRight, &options_),
      both_(idBoth, &options_), buttons_(idButtons, &client_, TsSetCanvas::horizontal),
      findFirst_(idFindFirst, &buttons_), findNext_(idFindNext, &buttons_),
      cancel_(idCancel, &buttons_), help_(idHelp, &buttons_),
      hostReply_(*this, [this](QKQueryResults r) { hostResultsArrived(std::move(r)); }) {
    setOwner(owner);
    TsCommandHandler::handleEventsFor(this);
    setClient(&client_);
    tsAddCancelKey(*this);

    // Rows 1 to 3 of column 1 hold the find row, the options and the buttons.
    client_.addToCell(&findRow_, 1, 1).addToCell(&options_, 1, 2).addToCell(&buttons_, 1, 3);
    client_.setColumnWidth(1, 0, true);
    findRow_.addToCell(&label_, 2, 2).addToCell(&combo_, 4, 2);
    findRow_.setColumnWidth(4, 0, true);
    options_.addToCell(&caseBox_, 2, 2, 3, 1)
        .addToCell(&tarqBox_, 6, 2, 3, 1)
        .addToCell(&left_, 2, 3, 3, 1)
        .addToCell(&right_, 6, 3, 3, 1)
        .addToCell(&both_, 10, 3, 3, 1);
    label_.setText(TsStringTable::get(textFindPrompt));
    caseBox_.setText(TsStringTable::get(textCaseSensitive));
    tarqBox_.setText(TsStringTable::get(textSearchTarq));
    left_.setText(TsStringTable::get(textSearchLeft));
    right_.setText(TsStringTable::get(textSearchRight));
    both_.setText(TsStringTable::get(textSearchBoth));
    findFirst_.setText(TsStringTable::get(textFindFirstButton));
    findNext_.setText(TsStringTable::get(textFindNextButton));
    cancel_.setText(TsStringTable::get(textCancelButton));
    help_.setText(TsStringTable::get(textHelpButton));
    client_.setFont(settings_.get(&QKSettings::mainFont));

    const TsString* history = settings_.histories().find;
    // The saved history fills the drop-down, and its first entry, when it is not empty, also goes
    // into the field.
    for (const TsString& t : historyListEntries(history, kHistorySize))
        combo_.addAsLast(t);
    if (!history[0].isEmpty())
        combo_.setText(history[0]);
    combo_.setFocus();
    caseBox_.select(settings_.get(&QKSettings::findCaseSensitive));
    tarqBox_.select(settings_.get(&QKSettings::findSearchTarq));
    both_.select();
    findFirst_.setDefault();
    // Find Next stays disabled until a step has found something.
    findNext_.disable();
    // TARQ view searches only the TARQ tree, so the side options are hidden.
    if (settings_.get(&QKSettings::personality) == QKPersonality::tarqView)
        showSideOptions(false);

    setIcon(iconProgram);
    sizeTo(tsSmallestSize(*this));
    centerOnDesktop();
    associateHelp(this, main_);
    show();
}

QKFindDialog::~QKFindDialog() {
    retire();
    TsCommandHandler::stopHandlingEventsFor(this);
}

void QKFindDialog::freeResults() {
    hostResults_.clear();
}

// Forgets every tree's place, so the next step starts afresh in each tree.
void QKFindDialog::reset() {
    QKFindButtons{findFirst_, findNext_}.ready();
    tarqPlace_.reset();
    leftPlace_.reset();
    right1Place_.reset();
    right2Place_.reset();
}

void QKFindDialog::showSideOptions(bool show) {
    for (TsWindow* w : std::initializer_list<TsWindow*>{&tarqBox_, &left_, &right_, &both_})
        w->show(show);
}

void QKFindDialog::find(bool first) {
    // Both options are saved before the empty check, so they persist even when nothing is typed.
    settings_.set(&QKSettings::findCaseSensitive, caseBox_.isSelected());
    settings_.set(&QKSettings::findSearchTarq, tarqBox_.isSelected());
    findText_ = findTextTyped_ = combo_.text();
    if (findText_.isEmpty())
        return;
    // Held host results are dropped on Find First and Find Next alike, so Find Next never reuses
    // them.
    if (hasHostResults())
        freeResults();
    TsTargetHandle self(this);
    if (!first) {
        self.sendCommand(cmdShowNext);
        return;
    }
    reset();
    // A text that is new to the history also goes to the front of the drop-down.
    if (recordIfNew(settings_.histories().find, kHistorySize, findText_))
        combo_.insertItem(0, findText_);
    // Only koralt with the TARQ option set asks the host first; the step then runs when
    // hostResultsArrived posts cmdShowNext.
    if (tarqBox_.isSelected() && settings_.get(&QKSettings::personality) == QKPersonality::koralt) {
        hostSearchPersonality_ = settings_.get(&QKSettings::personality);
        QKFindButtons{findFirst_, findNext_}.searching();
        QKMainWindowSites& sites = mainWindowSites(main_);
        TsThread::start(std::make_shared<QKLocateJob>(sites.host, sites.tarq, findTextTyped_,
                                                      "DisplayResourceName", hostSearchPersonality_,
                                                      hostReply_.replyTo()));
        return;
    }
    self.sendCommand(cmdShowNext);
}

bool QKFindDialog::searchContainer(bool caseSensitive, bool useHostResults, const TsString& typed,
                                   TsCnrCtl* tree, std::optional<QKTreeFindPlace>& place) {
    TsString text = typed;
    if (!caseSensitive)
        text.upperCase();
    if (!tree)
        return false;
    // A tree's first search creates its place, and later steps continue from it.
    if (!place)
        place.emplace();
    // The ids of the host's objects that are still in a tree; an object without an id
    // matches nothing, so an empty id never makes every template a hit.
    std::set<TsString> hostIds;
    if (useHostResults)
        for (const sQueryResult& r : hostResults_)
            if (QKControlCard* o = r.liveObject(); o && !o->objectId().isEmpty())
                hostIds.insert(o->objectId());
    // When host ids are held, a card with one of them is a hit whatever its text; otherwise the
    // icon text decides.
    TsCnrObj* hit = treeFindNext(tree->tree(), *place, [&](TsCnrObj* obj) {
        if (!hostIds.empty()) {
            auto* card = dynamic_cast<QKControlCard*>(obj);
            if (card && hostIds.count(card->objectId()))
                return true;
        }
        return treeFindTextHit(obj->iconText(), text, caseSensitive);
    });
    if (!hit)
        return false;
    showFoundObject(tree, hit);
    return true;
}

void QKFindDialog::searchStep() {
    if (!findFirst_.isEnabled()) {
        findFirst_.enable();
        findFirst_.setDefault();
    }
    const bool caseSensitive = caseBox_.isSelected();
    const bool useHost = tarqBox_.isSelected();
    bool found = false;
    if (settings_.get(&QKSettings::personality) == QKPersonality::tarqView) {
        found = searchContainer(caseSensitive, useHost, findText_, main_->tarqTree(), tarqPlace_);
    } else if (main_) {
        // The left tree is searched first, and the built trees only when it has no further hit,
        // never with host results. The resource build tree goes before the view tree because ||
        // stops at the first hit.
        if (left_.isSelected() || both_.isSelected())
            found = searchContainer(caseSensitive, useHost, findText_, main_->resourceTree(),
                                    leftPlace_);
        if (!found && (right_.isSelected() || both_.isSelected())) {
            found = searchContainer(caseSensitive, false, findText_, main_->resourceBuildTree(),
                                    right1Place_) ||
                    searchContainer(caseSensitive, false, findText_, main_->viewBuildTree(),
                                    right2Place_);
        }
    }
    // A hit makes Find Next the default, so Enter continues the search.
    if (found) {
        main_->setStatusText(TsStringTable::format(textFound, findTextTyped_));
        findFirst_.setDefault(false);
        if (!findNext_.isEnabled()) {
            findNext_.enable();
            findNext_.setDefault();
        }
        return;
    }
    // The message quotes the field's current text, which may differ from the text that was
    // searched.
    TsString message = TsStringTable::format(textNoMoreOccurrences, combo_.text());
    TsMessageBox box(this);
    box.setTitle(TsStringTable::get(frameFind));
    box.show(message, TsMessageBox::okButton, TsMessageBox::informationIcon);
    if (main_)
        main_->setStatusText(message);
    reset();
}

// Emptying the find slot before closing makes the next Find create a new dialog.
void QKFindDialog::closeDialog() {
    settings_.set(&QKSettings::findCaseSensitive, caseBox_.isSelected());
    if (main_) {
        main_->openWindows().set(QKOpenWindow::find, nullptr);
    }
    freeResults();
    close();
}

bool QKFindDialog::command(TsEvent& event) {
    switch (event.id) {
    case idFindFirst:
        find(true);
        return true;
    case idFindNext:
        find(false);
        return true;
    case cmdShowNext:
        searchStep();
        return true;
    case idCancel:
    case cancelKey:
        closeDialog();
        return true;
    case idHelp:
        showHelp(this, helpPanelFind, main_);
        return true;
    // A failed host request leaves the buttons ready and brings the dialog forward.
    case cmdRequestFailed:
        reset();
        activate();
        return true;
    // A switch changes which trees are searched, so the places reset.
    case cmdSwitchedToKoralt:
        showSideOptions(true);
        reset();
        return true;
    case cmdSwitchedToTarqView:
        showSideOptions(false);
        reset();
        return true;
    default:
        return false;
    }
}

void QKFindDialog::hostResultsArrived(QKQueryResults results) {
    // While results are held, later ones are ignored, but each arrival still posts a step.
    if (!hasHostResults())
        hostResults_ = std::move(results);
    // Shown as a command of the dialog's, the way the operator's input reaches it.
    TsTargetHandle(this).sendCommand(cmdShowNext);
}
