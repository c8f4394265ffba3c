// The File menu's Host items: open, merge and save host files, run them, the transaction
// window, stopping the server, and the notice that the host did not answer at start-up.
// Without sockets the host is out of reach, so its items are greyed for the whole run; the
// file items are greyed while a worker holds the trees too. Run as a collection and Stop
// host server stay as they are: the host answers them itself.
#include "gui/QKCommands.h"
#include "gui/QKMainWindow.h"
#include "gui/QKMainWindowSites.h"
#include "gui/core/QKCommandTable.h"
#include "host/QKHostFileDialogs.h"
#include "host/QKHostJobs.h"
#include "host/QKHostUnavailableNotice.h"
#include "host/core/QKHostDialogRules.h"
#include "model/QKMessage.h"
#include "model/core/QKIds.h"
#include "model/core/QKTextIds.h"
#include "tessel/core/TsStringTable.h"
#include "tessel/qt/TsMessageBox.h"

namespace {

// Open (merge false) or Merge from host: the host file is named in a dialog first, and a
// job fetches it.
bool getFromHost(QKMainWindow& w, bool merge) {
    if (!merge && w.checkUnsavedChanges() == TsMessageBox::cancel)
        return true;
    w.document().setMergeMode(merge);
    QKOpenFromHostDialog dialog(mainWindowSites(&w).hostWindows);
    TsString file = dialog.run();
    if (!hostFileCancelled(file))
        TsThread::start(std::make_shared<QKGetFileJob>(mainWindowSites(&w).host, !merge, file,
                                                       w.settings().get(&QKSettings::useLoadDD)));
    return true;
}
bool openFromHost(QKMainWindow& w) {
    return getFromHost(w, false);
}
bool mergeFromHost(QKMainWindow& w) {
    return getFromHost(w, true);
}

bool putToHost(QKMainWindow& w, unsigned long titleId, QKSaveMode mode) {
    QKSaveToHostDialog dialog(mainWindowSites(&w).hostWindows, titleId);
    TsString file = dialog.run();
    if (!hostFileCancelled(file))
        TsThread::start(std::make_shared<QKPutFileJob>(
            mainWindowSites(&w).host, file, w.settings().get(&QKSettings::useSaveDD), mode));
    return true;
}
bool saveToHost(QKMainWindow& w) {
    return putToHost(w, QKSaveToHostDialog::saveTitle, QKSaveMode::save);
}
bool saveAndRun(QKMainWindow& w) {
    return putToHost(w, QKSaveToHostDialog::runTitle, QKSaveMode::run);
}
bool saveAndCollect(QKMainWindow& w) {
    return putToHost(w, QKSaveToHostDialog::collectionTitle, QKSaveMode::collect);
}

bool showTransactions(QKMainWindow& w) {
    if (TsWindow* log = w.openWindows().get(QKOpenWindow::transactionLog))
        TsTargetHandle(log).sendCommand(cmdShowTransactions);
    return true;
}

bool stopServer(QKMainWindow& w) {
    if (showProgramMessage(&w, TsStringTable::get(textStopServerQuestion),
                           TsMessageBox::yesNoButton, TsMessageBox::queryIcon,
                           2) == TsMessageBox::yes)
        TsThread::start(std::make_shared<QKStopServerJob>(mainWindowSites(&w).host));
    return true;
}

bool hostUnavailable(QKMainWindow& w) {
    QKHostUnavailableNotice::open(mainWindowSites(&w).hostWindows);
    return true;
}

} // namespace

void addHostFileCommands(QKCommandTable& t, QKMainWindow& w) {
    using R = QKEnableRule;
    t.add(cmdOpenFromHost, R::whenIdleWithSockets, [&w] { return openFromHost(w); });
    t.add(cmdMergeFromHost, R::whenIdleWithSockets, [&w] { return mergeFromHost(w); });
    t.add(cmdSaveToHost, R::whenIdleWithSockets, [&w] { return saveToHost(w); });
    t.add(cmdSaveAndRun, R::whenIdleWithSockets, [&w] { return saveAndRun(w); });
    t.add(cmdSaveAndCollect, R::always, [&w] { return saveAndCollect(w); });
    t.add(cmdShowTransactions, R::withSockets, [&w] { return showTransactions(w); });
    t.add(cmdStopServer, R::always, [&w] { return stopServer(w); });
    t.add(cmdHostUnavailable, R::always, [&w] { return hostUnavailable(w); });
}
