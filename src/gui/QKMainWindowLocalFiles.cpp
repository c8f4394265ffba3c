// The main window's local source files: New, Open, Merge, Save, Save as and the exit
// request.
//
// The two built trees are the current KORALT file. These members keep track of the file
// they belong to, ask before unsaved changes are discarded, read a file into the trees
// through the source loader and write them with saveSourceFile, with no window. A save
// replaces the old file only once the new text is on the disk; when it cannot, the
// operator is told, the old file stays as it was and the trees stay marked as changed.

#include "gui/QKMainWindow.h"
#include "gui/QKMainWindowSites.h"
#include "gui/QKSaveLocalThread.h"
#include "gui/QKSettings.h"
#include "gui/core/QKUnsavedChanges.h"
#include "model/QKMessage.h"
#include "model/core/QKTextIds.h"
#include "tessel/core/TsStringTable.h"
#include "tessel/qt/TsFileDialog.h"
#include "tessel/qt/TsMessageBox.h"

#include <cstdio>
#include <sys/stat.h>

namespace {

TsAnswer askYesNoCancel(TsWindow* owner, unsigned long textId) {
    return showProgramMessage(owner, TsStringTable::get(textId), TsMessageBox::yesNoCancelButton,
                              TsMessageBox::queryIcon, 1);
}

// Opens a source file for reading. Only a regular file counts: a folder opens for
// reading on this system but holds no text.
std::FILE* openForReading(const TsString& name) {
    std::FILE* f = std::fopen(name.c_str(), "r");
    if (!f)
        return nullptr;
    struct stat st {};
    if (::fstat(::fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
        std::fclose(f);
        return nullptr;
    }
    return f;
}
} // namespace

void QKSaveLocalThread::run() {
    window_->saveLocalFile();
}

TsAnswer QKMainWindow::checkUnsavedChanges() {
    bool holds = resourceBuildTree()->objectCount() + viewBuildTree()->objectCount() > 0;
    return unsavedChangesDecision(
        document_.modified(), holds,
        [&] { return askYesNoCancel(this, textUnsavedChangesQuestion); },
        [&] { return saveLocalFile(); });
}

void QKMainWindow::clearTrees() {
    resourceBuildTree()->deleteAllObjects();
    viewBuildTree()->deleteAllObjects();
    document_.setFileName(TsStringTable::get(textSourceFilePattern));
    document_.setNeedsFileName(true);
}

void QKMainWindow::newFile() {
    if (checkUnsavedChanges() == TsAnswer::cancel)
        return;
    showRightDeleting(true);
    clearTrees();
    showRightDeleting(false);
    panes_.buildSplit.refresh();
    document_.setNeedsFileName(true);
    document_.setModified(false);
}

void QKMainWindow::openLocalFile(bool merge) {
    if (checkUnsavedChanges() == TsAnswer::cancel)
        return;
    TsFileDialog::Settings dlg{TsStringTable::get(merge ? textMergeFileTitle : textOpenFileTitle),
                               TsStringTable::get(textOpenButton),
                               TsStringTable::get(textSourceFilePattern), false};
    document_.setMergeMode(merge);
    if (!TsFileDialog::choose(dlg, this))
        return;
    TsString name = dlg.fileName;
    std::FILE* file = openForReading(name);
    if (!file) {
        TsString text = TsStringTable::get(textCannotOpenFile);
        text.change("%s", name.view());
        TsMessageBox(this).show(text, TsMessageBox::okButton, TsMessageBox::errorIcon);
        return;
    }
    document_.setOpenedFile(file);
    if (!merge) {
        document_.setFileName(name);
        settings_.set(&QKSettings::lastFileLoaded, name);
        showRightDeleting(true);
        viewBuildTree()->deleteAllObjects();
        resourceBuildTree()->deleteAllObjects();
        showRightDeleting(false);
        document_.setModified(false);
    } else {
        document_.setModified(true);
    }
    startSourceLoader(name);
}

void QKMainWindow::startSave(bool saveAs) {
    document_.setNeedsFileName(
        saveNeedsFileName(document_.fileName(), TsStringTable::get(textSourceFilePattern), saveAs));
    TsThread::start(std::make_shared<QKSaveLocalThread>(this));
}

TsAnswer QKMainWindow::saveLocalFile() {
    TsString previousName = document_.fileName();
    bool previousNeeds = document_.needsFileName();
    if (previousNeeds) {
        TsFileDialog::Settings dlg{TsStringTable::get(textSaveFileTitle),
                                   TsStringTable::get(textSaveTitle),
                                   TsStringTable::get(textSourceFilePattern), true};
        if (!TsFileDialog::choose(dlg, this))
            return TsAnswer::cancel;
        document_.setFileName(dlg.fileName);
        document_.setNeedsFileName(false);
    }
    TsString name = document_.fileName();
    setWorkerRunning(true);
    showRightSaving(true);
    const std::optional<QKSaveResult> written =
        saveSourceFile(this, session_.programVersion(), session_.languageVersion(), name);
    showRightSaving(false);
    setWorkerRunning(false);
    if (written && !written->ok) {
        // The old file is untouched and the trees keep their changed mark; the file name
        // goes back to what it was, so the next Save asks again if there was none.
        document_.setFileName(previousName);
        document_.setNeedsFileName(previousNeeds);
        showProgramMessage(this, TsStringTable::format(textSaveFailed, name, written->reason()));
        return TsAnswer::cancel;
    }
    document_.setModified(false);
    if (written)
        setStatusText(TsStringTable::format(textSaveFileFinished, name));
    return TsAnswer::yes;
}

bool QKMainWindow::closeApplication() {
    // Changed trees that hold nothing have nothing to save: the unsaved-changes question
    // would not be asked, so the exit question is, as after no change at all.
    const bool holds = resourceBuildTree()->objectCount() + viewBuildTree()->objectCount() > 0;
    bool close = exitDecision(
        document_.modified() && holds, settings_.get(&QKSettings::promptOnExit),
        [&] { return checkUnsavedChanges(); },
        [&] { return askYesNoCancel(this, textExitQuestion); });
    // The windows it opened close before it, each as its own close would, so that what
    // they keep goes into the settings; one that stays open keeps the program running.
    if (close && closeOwnedFrames()) {
        saveSettings(*this, QKSettingsGroups::all());
        closeNow();
    }
    return true;
}

void QKMainWindow::startSourceLoader(const TsString& fileName) {
    std::FILE* file = document_.openedFile();
    document_.setOpenedFile(nullptr); // the loader closes it
    QKMainWindow* window = this;
    TsThread::start([window, file, fileName] { loadSourceFile(window, file, fileName); });
}
