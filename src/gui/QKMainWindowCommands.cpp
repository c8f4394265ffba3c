// The main window's command handler: every menu item, accelerator and command that other
// windows and workers send to the main window arrives here and is dispatched by its id.
// Small things happen here; everything that takes time goes to a worker or a host job on
// a thread of its own, and the handler never waits for one.
#include "gui/QKFindDialog.h"
#include "gui/QKMainWindow.h"
#include "gui/QKMainWindowSites.h"
#include "gui/QKSaveLocalThread.h"
#include "gui/QKSettings.h"
#include "gui/QKSourceWindow.h"
#include "host/QKHostFileDialogs.h"
#include "host/QKHostJobs.h"
#include "host/QKHostSettingsDialog.h"
#include "host/QKHostUnavailableNotice.h"
#include "host/QKTarqJobs.h"
#include "host/core/QKHostDialogRules.h"
#include "model/QKControlCard.h"
#include "model/QKMessage.h"
#include "model/core/QKIds.h"
#include "model/core/QKTextIds.h"
#include "tarq/QKLocateDialog.h"
#include "tarq/QKQueryWindow.h"
#include "tessel/core/TsStringTable.h"
#include "tessel/qt/TsMessageBox.h"

namespace {
int askQuestion(QKMainWindow& w, const TsString& text, TsMessageBox::Buttons buttons,
                int defaultButton) {
    return showProgramMessage(&w, text, buttons, TsMessageBox::queryIcon, defaultButton);
}

// Expands or collapses the current object, or without one all of the current container.
void expandOrCollapse(QKMainWindow& w, bool expand) {
    // Without a current container there is nothing to act on, so the command does nothing and
    // still counts as handled.
    TsCnrCtl* cnr = w.currentContainer();
    if (!cnr)
        return;
    if (QKControlCard* obj = w.currentObject()) {
        // The object is toggled only when its state differs from the one asked for, so expanding
        // an object that is already expanded does nothing.
        if (cnr->isExpanded(obj) != expand)
            expand ? cnr->expand(obj) : cnr->collapse(obj);
    } else if (cnr->objectCount() > 0) {
        // An empty container is left alone; with objects in it, every object of that one container
        // is expanded or collapsed.
        expand ? cnr->expandAll() : cnr->collapseAll();
    }
}

// Acts on every tree of the current personality: in TARQView only the TARQ tree, otherwise the
// view build, resource build and resource trees. Empty trees are skipped.
void expandOrCollapseAll(QKMainWindow& w, bool expand) {
    auto apply = [expand](TsCnrCtl* cnr) {
        if (cnr->objectCount() > 0)
            expand ? cnr->expandAll() : cnr->collapseAll();
    };
    if (w.personality() == QKPersonality::tarqView) {
        apply(w.tarqTree());
    } else {
        apply(w.viewBuildTree());
        apply(w.resourceBuildTree());
        apply(w.resourceTree());
    }
}

void deleteSelectedObjects(QKMainWindow& w) {
    // The question text holds %1 for the object's description. Without a current object, " %1" is
    // removed together with its leading space, so the sentence keeps single spacing.
    TsString question = TsStringTable::get(textDeleteObjectQuestion);
    if (QKControlCard* obj = w.currentObject())
        question.change("%1", obj->description().view());
    else
        question.change(" %1", "");
    // Only Yes goes on; No, Cancel or closing the box leaves the trees untouched.
    if (askQuestion(w, question, TsMessageBox::yesNoCancelButton, 2) != TsMessageBox::yes)
        return;
    TsCnrCtl* cnr = w.currentContainer();
    if (!cnr)
        return;
    // The document is marked modified before anything is deleted, so the unsaved-changes question
    // later covers the deletion.
    w.document().setModified(true);
    cnr->deleteSelectedObjects();
    cnr->refresh();
    // After the container, the build split and the left pane are redrawn. The current container is
    // cleared so that a later command does not act on this one.
    w.buildSplit()->refresh();
    w.leftPane()->refresh();
    w.setCurrentContainer(nullptr);
}

void deleteKeyPressed(QKMainWindow& w) {
    // Only the resource build, view build and TARQ trees react to the key. The first of them that
    // has the focus becomes the current container with no current object, so the delete question
    // is asked without a description.
    for (TsCnrCtl* cnr : {w.resourceBuildTree(), w.viewBuildTree(), w.tarqTree()}) {
        if (cnr->hasFocus()) {
            w.setCurrentContainer(cnr);
            w.setCurrentObject(nullptr);
            // The command goes back through command() to the cmdDeleteSelected case; the loop
            // stops at the first focused tree.
            TsTargetHandle(&w).sendCommand(cmdDeleteSelected);
            return;
        }
    }
}

void removeChildren(QKMainWindow& w) {
    // As with deleting, only Yes goes on.
    if (askQuestion(w, TsStringTable::get(textRemoveChildrenQuestion),
                    TsMessageBox::yesNoCancelButton, 2) != TsMessageBox::yes)
        return;
    TsCnrCtl* cnr = w.currentContainer();
    QKControlCard* obj = w.currentObject();
    if (!cnr)
        return;
    // The object is collapsed before its children go.
    if (obj && cnr->isExpanded(obj))
        cnr->collapse(obj);
    // Refreshing is off while children are deleted and back on afterwards, so the tree is redrawn
    // once when they are gone.
    cnr->setRefreshOn(false);
    // The children are fetched again after each pass until none remain. The loop runs only when
    // there is a current object.
    for (auto children = cnr->childrenOf(obj); obj && !children.empty();
         children = cnr->childrenOf(obj))
        for (TsCnrObj* child : children)
            cnr->deleteObject(child);
    cnr->setRefreshOn(true);
    cnr->refresh();
    w.setCurrentContainer(nullptr);
}

void switchPersonality(QKMainWindow& w, QKPersonality personality) {
    // Asking for the personality already in use changes nothing, and no window is told.
    if (w.personality() == personality)
        return;
    w.setPersonality(personality);
    w.placePersonalityPane();
    bool koralt = personality == QKPersonality::koralt;
    (koralt ? w.resourceTree() : w.tarqTree())->setFocus();
    // Of the two switch items, the one leading to the personality now in use is greyed and the
    // other is enabled.
    w.menuBar()->enableItem(cmdToKoralt, !koralt).enableItem(cmdToTarqView, koralt);
    w.setStatusTextFromResource(koralt ? textKoraltStartHint : textTarqStartHint);
    // Each open Find, Locate or Query window gets the matching switched-to command. Empty slots
    // are skipped.
    for (TsWindow* other : {w.findDialog(), w.locateDialog(), w.queryWindow()})
        if (other)
            TsTargetHandle(other).sendCommand(koralt ? cmdSwitchedToKoralt : cmdSwitchedToTarqView);
}

// The Find, Locate and Query windows: the open one comes to the front, else a new one
// takes the slot. Each deletes itself when it closes, which empties its slot.
void activateOrCreate(QKMainWindow& w, unsigned long id) {
    // Picks the accessor of the slot that belongs to the id. Any id other than cmdFind and
    // cmdLocate means the Query window.
    TsWindow* (QKMainWindow::*slot)() const = id == cmdFind     ? &QKMainWindow::findDialog
                                              : id == cmdLocate ? &QKMainWindow::locateDialog
                                                                : &QKMainWindow::queryWindow;
    if (auto* open = dynamic_cast<TsFrameWindow*>((w.*slot)())) {
        open->activate();
        return;
    }
    TsFrameWindow* made = nullptr;
    if (id == cmdFind) {
        made = new QKFindDialog(&w, frameFind, &w);
        w.setFindDialog(made);
    } else if (id == cmdLocate) {
        made = new QKLocateDialog(mainWindowSite(&w), w.locateMemory(), frameLocate);
        w.setLocateDialog(made);
    } else {
        made = new QKQueryWindow(mainWindowSite(&w), frameQuery);
        w.setQueryWindow(made);
    }
    // Each branch assigns made, so it is set here.
    made->setAutoDeleteObject();
}

void toggleCheck(QKMainWindow& w, unsigned long item, void (QKMainWindow::*store)(int)) {
    // The new state is the opposite of the menu's check mark. It is stored as 1 or 0 through the
    // setter passed in: a checked item becomes unchecked and the setter gets 0.
    bool checked = !w.menuBar()->isItemChecked(item);
    w.menuBar()->checkItem(item, checked);
    (w.*store)(checked ? 1 : 0);
}

void tellTransactionWindowFontChanged(QKMainWindow& w) {
    // Without a transaction window, nothing is sent.
    if (TsWindow* log = w.transactionLogWindow())
        TsTargetHandle(log).sendCommand(cmdFontChanged);
}

// The TARQ commands on the current object, each a job on a thread of its own. Without a
// current object nothing starts and the command counts as not handled.
bool startTarqJob(QKMainWindow& w, unsigned long id) {
    QKControlCard* obj = w.currentObject();
    if (!obj)
        return false;
    TsCnrCtl* cnr = w.currentContainer();
    if (id == cmdShowFields) {
        // The job works on a copy, so the operator may delete the object meanwhile.
        auto* copy = static_cast<QKControlCard*>(obj->objectCopy());
        // The busy window of the request is titled with the copy's icon text.
        auto request = w.startFieldsRequest(copy->iconText());
        TsThread::start(std::make_shared<QKShowFieldsJob>(sObjectRecord(copy, cnr), request));
    } else if (id == cmdDeleteFromTarq) {
        // Delete and Get children work on the object itself, not on a copy.
        TsThread::start(std::make_shared<QKDeleteObjectJob>(sObjectRecord(obj, cnr), &w));
    } else {
        // cmdGetChildren and cmdGetChildrenToo both start the same get-children job.
        TsThread::start(std::make_shared<QKGetChildrenJob>(sObjectRecord(obj, cnr)));
    }
    return true;
}

// Host commands that name a host file in a dialog first and start a job with its answer.
void openFromHost(QKMainWindow& w, bool merge) {
    // Only Open asks about unsaved changes first, and Cancel stops it before the dialog. Merge
    // adds to the current trees, so it does not ask.
    if (!merge && w.checkUnsavedChanges() == TsMessageBox::cancel)
        return;
    // The merge mode is set before the dialog and stays set even when the dialog is cancelled.
    w.document().setMergeMode(merge);
    QKOpenFromHostDialog dialog(mainWindowSite(&w));
    TsString file = dialog.run();
    // The job's first argument is 0 for Merge and 1 for Open.
    if (!hostFileCancelled(file))
        TsThread::start(std::make_shared<QKGetFileJob>(merge ? 0 : 1, file, w.useLoadDD()));
}

void saveToHost(QKMainWindow& w, unsigned long titleId, QKSaveMode mode) {
    QKSaveToHostDialog dialog(mainWindowSite(&w), titleId);
    TsString file = dialog.run();
    // Save, Save and run, and Save and collect differ only in the dialog title and the mode handed
    // to the put-file job.
    if (!hostFileCancelled(file))
        TsThread::start(std::make_shared<QKPutFileJob>(file, w.useSaveDD(), mode));
}

// At most one settings dialog: a second request gives the open one the focus.
void hostCommunications(QKMainWindow& w) {
    if (auto* open = dynamic_cast<TsFrameWindow*>(w.hostSettingsDialog())) {
        open->activate();
        return;
    }
    QKHostSettingsDialog dialog(mainWindowSite(&w));
}
} // namespace

bool QKMainWindow::command(TsEvent& event) {
    // Table commands come first: an id found in commands_ never reaches the search windows or the
    // switch below.
    if (commands_.has(event.id))
        return commands_.run(event.id);
    // The search windows: one of each kind.
    if (event.id == cmdFind || event.id == cmdLocate || event.id == cmdQuery) {
        activateOrCreate(*this, event.id);
        return true;
    }
    switch (event.id) {
    case cmdExpandItem:
    case cmdCollapseItem:
        expandOrCollapse(*this, event.id == cmdExpandItem);
        return true;
    case cmdOpenSettings:
        // Without a current object no editor opens, but the command still counts as handled.
        if (QKControlCard* obj = currentObject())
            obj->openEditor();
        return true;
    case cmdDeleteSelected:
        deleteSelectedObjects(*this);
        return true;
    case cmdDeleteKey:
        deleteKeyPressed(*this);
        return true;
    case cmdRemoveChildIcons:
        removeChildren(*this);
        return false;
    case cmdShowSource: {
        QKSourceWindow source(*this, frameSource);
        return true;
    }
    case cmdOpenFile:
    case cmdMergeFile:
        openLocalFile(event.id == cmdMergeFile);
        return true;
    case cmdSaveFile:
    case cmdSaveFileAs:
        startSave(event.id == cmdSaveFileAs);
        return true;
    case cmdClose:
        closeApplication();
        return true;
    case cmdNewFile:
        newFile();
        return true;
    case cmdStopServer:
        // The stop-server job starts only on Yes.
        if (askQuestion(*this, TsStringTable::get(textStopServerQuestion),
                        TsMessageBox::yesNoButton, 2) == TsMessageBox::yes)
            TsThread::start(std::make_shared<QKStopServerJob>());
        return true;
    case cmdExpandAll:
    case cmdCollapseAll:
        expandOrCollapseAll(*this, event.id == cmdExpandAll);
        return true;
    case cmdToKoralt:
    case cmdToTarqView:
        switchPersonality(*this, event.id == cmdToKoralt ? QKPersonality::koralt
                                                         : QKPersonality::tarqView);
        return false;
    case cmdRemindAtStartup:
        toggleCheck(*this, cmdRemindAtStartup, &QKMainWindow::setRemindAtStartup);
        return true;
    case cmdPromptOnExit:
        toggleCheck(*this, cmdPromptOnExit, &QKMainWindow::setPromptOnExit);
        return true;
    case cmdShowTransactions:
        if (TsWindow* log = transactionLogWindow())
            TsTargetHandle(log).sendCommand(cmdShowTransactions);
        return true;
    case cmdFontDialogs:
        // The dialog font is chosen with the status combo. The transaction window is then told
        // that the font changed.
        chooseFont(settings(), &QKSettings::mainFont, statusCombo());
        tellTransactionWindowFontChanged(*this);
        return true;
    case cmdFontContainers:
        // The container font chosen with the Koralt pane is also set on the right and TARQ panes,
        // so all three show the same font.
        chooseFont(settings(), &QKSettings::containerFont, koraltPane());
        rightPane()->setFont(settings().get(&QKSettings::containerFont));
        tarqPane()->setFont(settings().get(&QKSettings::containerFont));
        return true;
    case cmdFontOutput:
        // The output font has no window here to apply it to; only the transaction window is told.
        chooseFont(settings(), &QKSettings::outputFont, nullptr);
        tellTransactionWindowFontChanged(*this);
        return true;
    case cmdFontReset:
        // The fonts go back to their defaults, and only the fonts group of the settings is saved.
        applyDefaultFonts(*this);
        saveSettings(*this, QKSettingsGroups::fontsOnly());
        return true;
    case cmdSaveToHost:
        saveToHost(*this, QKSaveToHostDialog::saveTitle, QKSaveMode::save);
        return true;
    case cmdSaveAndRun:
        saveToHost(*this, QKSaveToHostDialog::runTitle, QKSaveMode::run);
        return true;
    case cmdSaveAndCollect:
        saveToHost(*this, QKSaveToHostDialog::collectionTitle, QKSaveMode::collect);
        return true;
    case cmdOpenFromHost:
    case cmdMergeFromHost:
        openFromHost(*this, event.id == cmdMergeFromHost);
        return true;
    case cmdHostCommunications:
        hostCommunications(*this);
        return true;
    case cmdHostUnavailable:
        QKHostUnavailableNotice::open(mainWindowSite(this));
        return true;

    // These return whatever startTarqJob returns, which is false when there is no current object.
    case cmdGetChildren:
    case cmdGetChildrenToo:
    case cmdShowFields:
    case cmdDeleteFromTarq:
        return startTarqJob(*this, event.id);

    case cmdAltBackspace: // no action in the main window
    case cmdShiftInsert:
    // Ids not listed here are reported as not handled.
    default:
        return false;
    }
}
