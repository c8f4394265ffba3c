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
#include "gui/core/QKSourceState.h"
#include "gui/core/QKUnsavedChanges.h"
#include "model/QKMessage.h"
#include "model/core/QKTextIds.h"
#include "tessel/core/TsStringTable.h"
#include "tessel/qt/TsFileDialog.h"
#include "tessel/qt/TsMessageBox.h"

#include <cstdio>
#include <sys/stat.h>

namespace {

int askYesNoCancel(TsWindow* owner, unsigned long textId) {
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

int QKMainWindow::checkUnsavedChanges() {
    bool holds = resourceBuildTree()->objectCount() + viewBuildTree()->objectCount() > 0;
    return unsavedChangesDecision(
        sourceModified != 0, holds,
        [&] { return askYesNoCancel(this, textUnsavedChangesQuestion); },
        [&] { return saveLocalFile(); });
}

void QKMainWindow::clearTrees() {
    resourceBuildTree()->deleteAllObjects();
    viewBuildTree()->deleteAllObjects();
    setSourceFileName(TsStringTable::get(textSourceFilePattern));
    setNeedsFileName(1);
}

void QKMainWindow::newFile() {
    if (checkUnsavedChanges() == TsAnswers::cancel)
        return;
    showRightDeleting(true);
    clearTrees();
    showRightDeleting(false);
    buildSplit()->refresh();
    setNeedsFileName(1);
    sourceModified = 0;
}

void QKMainWindow::openLocalFile(bool merge) {
    if (checkUnsavedChanges() == TsAnswers::cancel)
        return;
    TsFileDialog::Settings dlg{TsStringTable::get(merge ? textMergeFileTitle : textOpenFileTitle),
                               TsStringTable::get(textOpenButton),
                               TsStringTable::get(textSourceFilePattern), false};
    setMergeMode(merge ? 1 : 0);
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
    setSourceFile(file);
    if (!merge) {
        setSourceFileName(name);
        setLastFileLoaded(name);
        showRightDeleting(true);
        viewBuildTree()->deleteAllObjects();
        resourceBuildTree()->deleteAllObjects();
        showRightDeleting(false);
        sourceModified = 0;
    } else {
        sourceModified = 1;
    }
    startSourceLoader(name);
}

void QKMainWindow::startSave(bool saveAs) {
    setNeedsFileName(
        saveNeedsFileName(sourceFileName(), TsStringTable::get(textSourceFilePattern), saveAs) ? 1
                                                                                               : 0);
    TsThread::start(std::make_shared<QKSaveLocalThread>(this));
}

int QKMainWindow::saveLocalFile() {
    TsString previousName = sourceFileName();
    int previousNeeds = needsFileName();
    if (needsFileName() == 1) {
        TsFileDialog::Settings dlg{TsStringTable::get(textSaveFileTitle),
                                   TsStringTable::get(textSaveTitle),
                                   TsStringTable::get(textSourceFilePattern), true};
        if (!TsFileDialog::choose(dlg, this))
            return TsAnswers::cancel;
        setSourceFileName(dlg.fileName);
        setNeedsFileName(0);
    }
    TsString name = sourceFileName();
    enableMenus(false);
    showRightSaving(true);
    int generated = 0;
    QKSaveResult written =
        saveSourceFile(this, programVersion(), languageVersion(), name, generated);
    showRightSaving(false);
    enableMenus(true);
    if (!written.ok) {
        // The old file is untouched and the trees keep their changed mark; the file name
        // goes back to what it was, so the next Save asks again if there was none.
        setSourceFileName(previousName);
        setNeedsFileName(previousNeeds);
        showProgramMessage(this, TsStringTable::format(textSaveFailed, name, written.reason()));
        return TsAnswers::cancel;
    }
    sourceModified = 0;
    if (generated)
        setStatusText(TsStringTable::format(textSaveFileFinished, name));
    return TsAnswers::yes;
}

bool QKMainWindow::closeApplication() {
    // Changed trees that hold nothing have nothing to save: the unsaved-changes question
    // would not be asked, so the exit question is, as after no change at all.
    const bool holds = resourceBuildTree()->objectCount() + viewBuildTree()->objectCount() > 0;
    bool close = exitDecision(
        sourceModified != 0 && holds, promptOnExit() != 0, [&] { return checkUnsavedChanges(); },
        [&] { return askYesNoCancel(this, textExitQuestion); });
    if (close) {
        saveSettings(*this, QKSettingsGroups::all());
        closeNow();
    }
    return true;
}

std::FILE* QKMainWindow::sourceFile() const {
    std::lock_guard lock(mutex_);
    return sourceFile_;
}

void QKMainWindow::setSourceFile(std::FILE* file) {
    std::lock_guard lock(mutex_);
    sourceFile_ = file;
}

void QKMainWindow::startSourceLoader(const TsString& fileName) {
    std::FILE* file = sourceFile();
    setSourceFile(nullptr); // the loader closes it
    QKMainWindow* window = this;
    TsThread::start([window, file, fileName] { loadSourceFile(window, file, fileName); });
}
