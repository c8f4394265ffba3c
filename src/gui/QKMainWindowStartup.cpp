// The steps of the main window's construction that start work beside the GUI thread:
// help, the card-definitions loader, the trees' handlers, the host site and the start-up
// ping. The loader starts before the sockets probe and before the window is shown, so
// the window may appear while the left pane still says "Opening...".
#include "gui/QKEditingSetup.h"
#include "gui/QKHelp.h"
#include "gui/QKMainWindow.h"
#include "gui/QKMainWindowSites.h"
#include "gui/QKSystemCommandHandler.h"
#include "host/QKHostJobs.h"
#include "host/QKTransactionWindow.h"
#include "model/QKCardLoader.h"
#include "model/core/QKIds.h"
#include "model/core/QKTextIds.h"
#include "tessel/core/TsException.h"
#include "tessel/core/TsStringTable.h"
#include "tessel/qt/TsHelpWindow.h"

namespace {
constexpr int kSilentPingWithNotice = 2;
} // namespace

void QKMainWindow::startHelpAndLoader() {
    systemCommandHandler_ = std::make_unique<QKSystemCommandHandler>(this);

    // Help: without its file the program runs on and every Help shows why there is none.
    try {
        help_ = std::make_unique<TsHelpWindow>(TsHelpSettings{TsStringTable::get(textHelpTitle),
                                                              helpTableKoralt, "Koralt.HLP",
                                                              menuHelp, helpPanelUsing},
                                               this);
        help_->associateWindow(this);
        TsHelpWindow::setHelpId(resourceTree(), helpPanelResourceTypesTree);
    } catch (const TsAccessError&) {
        setHelpAvailable(false);
    }

    if (start_.jobs)
        startCardDefinitionsLoader(mainWindowSites(this).cardLoader);

    // Opening a card goes to the card through the container control itself; the trees'
    // pop-up menus, dragging and the card editor come with the editing windows.
    attachEditing(this);
}

void QKMainWindow::endHostWork() {
    endTransactionWindow(logWindowThread_);
    logWindowThread_ = nullptr;
}

void QKMainWindow::startHostWork() {
    // The transaction window is built hidden on a thread of its own and serves that
    // thread's loop for the whole run; requests sent before it exists are not logged.
    logWindowThread_ =
        TsThread::start(std::make_shared<QKLogWindowThread>(mainWindowSites(this).hostWindows));
    const QKWindowSettings s = settings_.record();
    if (s.remindAtStartup && session_.socketsAvailable() && start_.jobs)
        TsThread::start(std::make_shared<QKPingJob>(mainWindowSites(this).host, s.hostName, s.port,
                                                    s.userName, s.password, kSilentPingWithNotice));
}
