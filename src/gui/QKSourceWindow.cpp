/*
 * Builds the modal window that shows the KORALT source generated from the main window's two built
 * trees, and lets the operator edit it, search it and re-import it. The constructor generates the
 * text on the GUI thread, fills the edit control and enters the modal loop, so it returns only
 * after the window has closed. A separate close handler sends each Close event through mayClose,
 * which asks before hand edits are lost, and closed() then closes the Find dialogs opened for this
 * text. The test hooks for the Find opener and for acting once the window is shown are file-level
 * globals behind one mutex.
 */
#include "gui/QKSourceWindow.h"

#include "gui/QKHelp.h"
#include "gui/QKMainWindow.h"
#include "gui/QKMainWindowSites.h"
#include "gui/QKSettings.h"
#include "gui/QKTextFindDialog.h"
#include "gui/core/QKSettingsProfile.h"
#include "model/QKMessage.h"
#include "model/QKSourceWriter.h"
#include "model/core/QKIds.h"
#include "model/core/QKSourceReader.h"
#include "model/core/QKTextIds.h"
#include "tessel/core/TsStringTable.h"
#include "tessel/qt/TsDesktop.h"
#include "tessel/qt/TsEditOps.h"
#include "tessel/qt/TsMessageBox.h"

#include <mutex>

namespace {
// Guards both hooks below. Each reader copies its hook under the lock and calls the copy after the
// lock is released, so a hook may call a setter without blocking on this non-recursive mutex.
std::mutex hooksMutex;
// When this is empty, cmdFind opens a real QKTextFindDialog and records it in findDialogs_.
QKSourceWindow::FindDialogFactory findFactory;
std::function<void(QKSourceWindow&)> shownHook;
} // namespace

void QKSourceWindow::setFindDialogFactory(FindDialogFactory factory) {
    std::lock_guard lock(hooksMutex);
    findFactory = std::move(factory);
}

void QKSourceWindow::setShownHook(std::function<void(QKSourceWindow&)> hook) {
    std::lock_guard lock(hooksMutex);
    shownHook = std::move(hook);
}

QKSourceWindow::QKSourceWindow(QKMainWindow& main, unsigned long windowId)
    : TsFrameWindow(windowId, nullptr, &main,
                    TsFrameWindow::defaultStyle & ~TsFrameWindow::minimizeButton),
      main_(main), text_(textId, this) {
    handleEventsFor(this);
    setClient(&text_);
    // The trees are read on the GUI thread, which owns them.
    TsString separator = main_.settings().get(&QKSettings::separator);
    // tsOnGui runs the lambda on the GUI thread and hands back its value. Only the text of the
    // generated result is kept, with CR LF line ends and the separator read from the settings just
    // above.
    TsString source = tsOnGui([&] {
        return generateSource(main_.resourceBuildTree()->tree(), main_.viewBuildTree()->tree(),
                              main_.session().programVersion(), main_.session().languageVersion(),
                              QKLineEnd::crLf, separator.view())
            .text;
    });

    associateHelp(this, &main_);
    TsSize desktop = tsDesktopSize();
    // Half the desktop's width and three quarters of its height; for example, a 1920x1080 desktop
    // gives 960x810.
    sizeTo({desktop.width / 2, desktop.height * 3 / 4});
    tsMoveWindow(this, 50, 50);
    text_.setFont(main_.settings().get(&QKSettings::outputFont));
    text_.setText(source);
    // Clears the changed flag after filling the control, so the generated text does not count as a
    // hand edit. Without this, mayClose would ask on every close.
    text_.setChanged(false);
    tsEditSetCursor(text_, 0);
    text_.setReadOnly(false);
    // The hook is posted to the current thread rather than called here, so it runs only once the
    // modal loop below is processing events, with the window already shown.
    std::function<void(QKSourceWindow&)> hook;
    {
        std::lock_guard lock(hooksMutex);
        hook = shownHook;
    }
    if (hook)
        TsThread::current()->post([this, hook] { hook(*this); });
    // Modal over the main window only: the Find dialogs it opens must take input.
    showModallyOverOwner();
}

QKSourceWindowCloseHandler::QKSourceWindowCloseHandler(QKSourceWindow* window) : window_(window) {
    handleEventsFor(window);
}

QKSourceWindowCloseHandler::~QKSourceWindowCloseHandler() {
    stopHandlingEventsFor(window_);
}

bool QKSourceWindowCloseHandler::dispatchHandlerEvent(TsEvent& event) {
    if (event.kind != TsEvent::Close)
        return false;
    // Returning true consumes the Close event, and the window stays open. When mayClose agrees,
    // false lets the close go on.
    return !window_->mayClose(); // handled: the window stays open
}

bool QKSourceWindow::mayClose() {
    // Hand edits reach the trees only through a re-import; closing would lose them.
    if (!text_.isChanged())
        return true;
    // Only a Yes answer lets the window close; any other answer keeps it open with its edits.
    return showProgramMessage(this, TsStringTable::get(textHandEditsQuestion),
                              TsMessageBox::yesNoButton, TsMessageBox::warningIcon,
                              2) == TsMessageBox::yes;
}

void QKSourceWindow::closed() {
    // Its Find dialogs search this text only; they go with it.
    auto dialogs = std::move(findDialogs_);
    // Handles whose dialog no longer exists, or is already closed, are skipped.
    for (const TsWindowHandle& h : dialogs)
        if (auto* d = static_cast<TsFrameWindow*>(h.get()); d && !d->isClosed())
            d->close();
}

QKSourceWindow::~QKSourceWindow() {
    stopHandlingEventsFor(this);
    retire();
}

void QKSourceWindow::clipboardFull() {
    showProgramMessage(this, TsStringTable::get(textClipboardFull));
}

void QKSourceWindow::reimport() {
    // Cancel in the unsaved-changes question leaves the trees and the text untouched.
    if (main_.checkUnsavedChanges() == TsAnswer::cancel)
        return;
    // The modified flag is cleared before newFile empties the trees, and it is set again once the
    // parsed statements are in them.
    main_.document().setModified(false);
    main_.newFile();
    QKStatementList list;
    // The text is split with the same separator the source was generated with. An empty parse
    // leaves the trees empty, and any import notes go to the status line.
    parseStatementText(text_.text().view(), list.head(),
                       main_.settings().get(&QKSettings::separator).view());
    QKImportPlan::Notes notes;
    if (list.first())
        instantiateStatements(&main_, list.first(), &notes);
    if (notes.any())
        main_.setStatusText(importNotice(notes));
    main_.document().setModified(true);
    text_.setChanged(false); // the trees hold what the text says now
}

bool QKSourceWindow::command(TsEvent& event) {
    switch (event.id) {
    case cmdClose:
        close(); // through the close handler, which asks about edits not re-imported
        return true;
    case cmdFind: {
        FindDialogFactory factory;
        {
            std::lock_guard lock(hooksMutex);
            factory = findFactory;
        }
        // A factory set by a test takes the place of the real dialog; what it opens is not
        // recorded in findDialogs_, so closed() does not close it.
        if (factory)
            factory(text_, this);
        else
            findDialogs_.emplace_back(QKTextFindDialog::open(main_, &text_, false, this));
        return true;
    }
    case cmdFontOutput:
        ::chooseFont(main_.settings(), &QKSettings::outputFont, &text_);
        if (TsWindow* log = main_.openWindows().get(QKOpenWindow::transactionLog))
            TsTargetHandle(log).sendCommand(cmdFontChanged);
        return true;
    case cmdReimportText:
        reimport();
        return true;
    case cmdCut:
        // With no selection, Cut and Copy do nothing. A failed Cut or Copy is reported as a full
        // clipboard.
        if (tsEditHasSelection(text_) && !tsEditCut(text_))
            clipboardFull();
        return true;
    case cmdCopy:
        if (tsEditHasSelection(text_) && !tsEditCopy(text_))
            clipboardFull();
        return true;
    case cmdPaste:
        tsEditPaste(text_);
        return true;
    case cmdUndo:
        if (tsEditCanUndo(text_))
            tsEditUndo(text_);
        return true;
    case cmdRefreshFont:
        text_.setFont(main_.settings().get(&QKSettings::outputFont));
        return true;
    default:
        return false;
    }
}
