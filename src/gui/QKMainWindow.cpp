/*
 * Builds and runs the program's main window. The constructor wires commands, panes, fonts and
 * settings, then settles the KORALT or TARQView personality and shows its pane. After that it
 * sizes the frame, decides on sockets, and starts help, the loader and host work, in that order.
 * State that worker threads touch (worker flag, help flag, current tree and object) sits behind
 * mutex_, and window work goes through tsOnGui. Menu enabling is recomputed from one snapshot
 * whenever the worker flag or personality changes, and placeholders cover a pane's tree area while
 * a worker fills, saves or empties it.
 */
#include "gui/QKMainWindow.h"
#include "gui/core/QKCommandLine.h"
#include "gui/core/QKMainWindowSize.h"
#include "gui/core/QKSocketsProbe.h"
#include "model/QKControlCard.h"
#include "model/QKMessage.h"
#include "model/core/QKIds.h"
#include "model/core/QKTextIds.h"
#include "tarq/QKFieldsWindowController.h"

#include "gui/QKCardEditor.h"
#include "gui/QKCommands.h"
#include "gui/QKHelp.h"
#include "gui/QKMainWindowSites.h"
#include "gui/QKSettings.h"
#include "gui/QKSystemCommandHandler.h"

#include "tessel/core/TsStringTable.h"
#include "tessel/qt/TsFormParts.h"
#include "tessel/qt/TsHelpWindow.h"
#include "tessel/qt/TsMessageBox.h"

#include <cstdlib>

namespace {

// Shared by every placeholder text set up in the constructor.
const TsFont kPlaceholderFont{"Helv", 24};

} // namespace

// Delegates with a value-initialised QKWindowStart; its sockets flag then decides, together with
// the probe, whether sockets are used.
QKMainWindow::QKMainWindow(QKSettingsStore& settings, QKDocument& document, QKHostSession& session,
                           unsigned long resourceId, const TsString& host, const TsString& port,
                           const TsString& personalityOption)
    : QKMainWindow(QKWindowStart{}, settings, document, session, resourceId, host, port,
                   personalityOption) {}

QKMainWindow::QKMainWindow(const QKWindowStart& starting, QKSettingsStore& settings,
                           QKDocument& document, QKHostSession& session, unsigned long resourceId,
                           const TsString& host, const TsString& port,
                           const TsString& personalityOption)
    : TsFrameWindow(resourceId), start_(starting), panes_(this), settings_(settings),
      document_(document), session_(session) {
    handleEventsFor(this);
    // Commands must be in commands_ before any call to applyCommandRules, which walks the table.
    addCommands(commands_, *this);

    setClient(&panes_.clientCanvas);
    setIcon(iconProgram);
    panes_.clientCanvas.setBackgroundColor(TsColor::paleGray());
    // The defaults go on before loadSettings, so anything loadSettings sets is not overwritten by
    // them.
    applyDefaultFonts(*this);
    layOut();
    loadSettings(*this);

    // The command-line option, stripped, is resolved against the stored personality, which is
    // passed as the fallback; the result is stored back.
    settings_.set(&QKSettings::personality,
                  personalityFromOption(personalityOption.stripped(),
                                        settings_.get(&QKSettings::personality)));
    // Must follow the personality being settled, since the pane chosen here is read from that
    // setting.
    placePersonalityPane();
    if (settings_.get(&QKSettings::personality) == QKPersonality::tarqView)
        setStatusTextFromResource(textTarqStartHint);
    else
        setStatusTextFromResource(textKoraltStartHint);

    // Host and port given at start replace the stored values and are set after loadSettings, so
    // they win; an empty value keeps what was stored.
    if (!port.isEmpty())
        settings_.set(&QKSettings::port, port);
    if (!host.isEmpty())
        settings_.set(&QKSettings::hostName, host);

    // Without a menu bar the check marks are skipped.
    if (auto* m = menuBar()) {
        m->checkItem(cmdRemindAtStartup, settings_.get(&QKSettings::remindAtStartup));
        m->checkItem(cmdPromptOnExit, settings_.get(&QKSettings::promptOnExit));
    }

    struct {
        TsStaticText* text;
        unsigned long id;
    } placeholders[] = {{&panes_.leftOpening, textOpening},
                        {&panes_.rightOpening, textOpening},
                        {&panes_.tarqOpening, textOpening},
                        {&panes_.rightDeleting, textDeleting},
                        {&panes_.rightSaving, textSaving}};
    // Each placeholder gets its text, centring, the pane's background and the shared font, and
    // starts hidden until showPlaceholder swaps it in.
    for (auto& p : placeholders) {
        p.text->setText(TsStringTable::get(p.id));
        p.text->setAlignment(TsStaticText::centered, TsStaticText::verticallyCentered);
        p.text->setBackgroundColor(TsColor::paleGray());
        p.text->setFont(kPlaceholderFont);
        p.text->hide();
    }

    struct {
        TsCnrCtl* tree;
        unsigned long title;
    } trees[] = {{&panes_.resourceTree, textResourceTypes},
                 {&panes_.resourceBuildTree, textBuildSetResources},
                 {&panes_.viewBuildTree, textKoraltTreeTitle},
                 {&panes_.tarqTree, textTarqEntities}};
    // All four trees, TARQ included, get the same title, separator, small-icon tree view and
    // background, whichever personality shows.
    for (auto& t : trees) {
        t.tree->setTitle(TsStringTable::get(t.title)).showTitle().showTitleSeparator();
        t.tree->showTreeIconView().showSmallIcons();
        t.tree->setBackgroundColor(TsColor::paleGray());
    }

    // Left to itself the frame would open at the smallest size its panes allow, with the
    // trees too narrow to read.
    const TsSize desktop = tsDesktopSize(), smallest = tsSmallestSize(*this);
    const QKExtent start =
        mainWindowStartSize({desktop.width, desktop.height}, {smallest.width, smallest.height});
    sizeTo({start.width, start.height});

    // Split shares are applied from the stored record after the frame has its start size.
    showSplitShares();

    // Sockets count only when the start options allow them and the probe succeeds; the rules
    // applied next grey the host items otherwise.
    session_.setSocketsAvailable(start_.sockets && probeSockets());
    applyCommandRules();

    startHelpAndLoader();

    // The session knows the program version before host work starts.
    session_.setProgramVersion(TsStringTable::get(textProgramVersion));
    startHostWork();
}

QKMainWindow::~QKMainWindow() {
    retire();
    // Jobs and the windows they run report to this window through its site: none may
    // outlive it. A job that still runs after the limit is left to the operating system.
    TsThread::endWorkers(std::chrono::seconds(20));
    // Open show-fields requests are abandoned only after workers have been waited for, so none are
    // registered after this sweep by a job that was still running.
    fieldsRequests_.abandonAll();
    endHostWork();
    // The sites are forgotten only after the workers are waited for, since jobs report through
    // them.
    forgetMainWindowSites(this);
    QKCardEditorWindow::uninstall(*this);
}

// Each outlined pane is a 3 x 3 grid: the group box spans all nine cells, the tree area sits in
// the middle cell 2,2, and the border columns and rows have a fixed width. showPlaceholder depends
// on that middle cell.
void QKMainWindow::layOut() {
    panes_.clientCanvas.addToCell(&panes_.paneCanvas, 1, 1).addToCell(&panes_.statusCombo, 1, 2);
    panes_.clientCanvas.setColumnWidth(1, 0, true)
        .setRowHeight(1, 0, true)
        .setRowHeight(2, 0, false);

    // The pane canvas has one column and two rows; placePersonalityPane puts the shown pane in
    // cell 1,2.
    panes_.paneCanvas.setColumnWidth(1, 0, true).setRowHeight(1, 0, false).setRowHeight(2, 0, true);

    panes_.leftPane.addToCell(&panes_.leftOutline, 1, 1, 3, 3)
        .addToCell(&panes_.resourceSplit, 2, 2);
    panes_.leftPane.setColumnWidth(1, 2).setColumnWidth(2, 0, true).setColumnWidth(3, 2);
    panes_.leftPane.setRowHeight(1, 2).setRowHeight(2, 0, true).setRowHeight(3, 2);
    panes_.resourceSplit.setOrientation(TsSplitCanvas::verticalSplit);

    panes_.rightPane.addToCell(&panes_.rightOutline, 1, 1, 3, 3)
        .addToCell(&panes_.buildSplit, 2, 2);
    panes_.rightPane.setColumnWidth(1, 2).setColumnWidth(2, 0, true).setColumnWidth(3, 2);
    panes_.rightPane.setRowHeight(1, 2).setRowHeight(2, 0, true).setRowHeight(3, 2);
    panes_.buildSplit.setOrientation(TsSplitCanvas::verticalSplit);

    panes_.tarqPane.addToCell(&panes_.tarqOutline, 1, 1, 3, 3).addToCell(&panes_.tarqTree, 2, 2);
    panes_.tarqPane.setColumnWidth(1, 2).setColumnWidth(2, 0, true).setColumnWidth(3, 1);
    panes_.tarqPane.setRowHeight(1, 2).setRowHeight(2, 0, true).setRowHeight(3, 2);

    panes_.leftPane.setBackgroundColor(TsColor::white());
    panes_.rightPane.setBackgroundColor(TsColor::white());
    panes_.statusCombo.setBackgroundColor(TsColor::paleGray()).setForegroundColor(TsColor::black());
    // The status line reports; it is not a place to type.
    panes_.statusCombo.setEntryReadOnly();
    for (TsWindow* w :
         std::initializer_list<TsWindow*>{&panes_.leftPane, &panes_.resourceTree,
                                          &panes_.resourceBuildTree, &panes_.viewBuildTree})
        w->setMinimumSize({5, 5});
}

// The other pane leaves cell 1,2 before the shown one enters it, so the cell holds one pane. The
// rules are reapplied because the TARQView flag is part of their state.
void QKMainWindow::placePersonalityPane() {
    tsOnGui([&] {
        bool tarq = settings_.get(&QKSettings::personality) == QKPersonality::tarqView;
        TsWindow& shown = tarq ? static_cast<TsWindow&>(panes_.tarqPane) : panes_.koraltPane;
        TsWindow& other = tarq ? static_cast<TsWindow&>(panes_.koraltPane) : panes_.tarqPane;
        panes_.paneCanvas.removeFromCell(&other);
        other.hide();
        panes_.paneCanvas.addToCell(&shown, 1, 2);
        shown.show();
        applyCommandRules();
    });
}

// ---- status line ------------------------------------------------------------------------

void QKMainWindow::setStatusText(const TsString& text) {
    // Each status is inserted at index 0, so the drop-down lists past messages newest first.
    tsOnGui([&] {
        panes_.statusCombo.deselect();
        panes_.statusCombo.insertItem(0, text);
        // setText cuts the text to the entry's limit.
        panes_.statusCombo.setText(text);
    });
}

void QKMainWindow::setStatusTextFromResource(unsigned long stringId) {
    setStatusText(TsStringTable::find(stringId));
}

// ---- menu enabling ----------------------------------------------------------------------

void QKMainWindow::setWorkerRunning(bool running) {
    {
        // Only the write is locked; the rules run outside the lock because applyCommandRules takes
        // mutex_ itself, and a nested lock would deadlock.
        std::lock_guard<std::mutex> lock(mutex_);
        workerRunning_ = running;
    }
    applyCommandRules();
}

void QKMainWindow::applyCommandRules() {
    // The state is read where it is applied, on the GUI thread: a worker that read it
    // before its turn there would put back a state that the GUI thread has changed since
    // (the host items stayed greyed when the card loader's read came before the sockets
    // were known).
    tsOnGui([&] {
        // One snapshot feeds the rules. A worker running with sockets up greys the whenIdle and
        // whenIdleWithSockets items, while the withSockets and always items stay enabled.
        QKCommandState state;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            state.workerRunning = workerRunning_;
        }
        state.sockets = session_.socketsAvailable();
        state.tarqView = settings_.get(&QKSettings::personality) == QKPersonality::tarqView;
        // Without a menu bar nothing is enabled or greyed.
        if (auto* m = menuBar())
            commands_.applyEnabling(state,
                                    [m](unsigned long id, bool on) { m->enableItem(id, on); });
    });
}

// ---- placeholders -----------------------------------------------------------------------

void QKMainWindow::showPlaceholder(TsMultiCellCanvas& pane, TsWindow& area,
                                   TsStaticText& placeholder, bool show,
                                   const std::function<void()>& restored) {
    // One send, so the swap is whole when another thread calls.
    tsOnGui([&] {
        // Showing swaps the area out of the middle cell 2,2 and the placeholder in. Hiding
        // reverses the swap and runs restored before the area shows again, so its refresh happens
        // with the area back in its cell.
        if (show) {
            pane.removeFromCell(&area);
            pane.addToCell(&placeholder, 2, 2);
            area.hide();
            placeholder.show();
        } else {
            pane.removeFromCell(&placeholder);
            pane.addToCell(&area, 2, 2);
            restored();
            placeholder.hide();
            area.show();
        }
    });
}

void QKMainWindow::showLeftOpening(bool show) {
    tsOnGui([&] {
        // The placeholder follows the personality: TARQView covers the TARQ tree, KORALT the
        // resource split. On restore, the uncovered tree takes focus and is refreshed.
        if (settings_.get(&QKSettings::personality) == QKPersonality::tarqView)
            showPlaceholder(panes_.tarqPane, panes_.tarqTree, panes_.tarqOpening, show,
                            [this] { panes_.tarqTree.setFocus().refresh(); });
        else
            showPlaceholder(panes_.leftPane, panes_.resourceSplit, panes_.leftOpening, show,
                            [this] { panes_.resourceTree.setFocus().refresh(); });
    });
}

namespace {
void restoreBuilt(TsSplitCanvas& split, TsCnrCtl& view, TsCnrCtl& resource) {
    split.refresh();
    view.refresh();
    resource.refresh();
}
} // namespace

// Opening, saving and deleting each cover the same build split with their own text and restore it
// the same way through restoreBuilt.
void QKMainWindow::showRightOpening(bool show) {
    showPlaceholder(panes_.rightPane, panes_.buildSplit, panes_.rightOpening, show, [this] {
        restoreBuilt(panes_.buildSplit, panes_.viewBuildTree, panes_.resourceBuildTree);
    });
}

void QKMainWindow::showRightSaving(bool show) {
    showPlaceholder(panes_.rightPane, panes_.buildSplit, panes_.rightSaving, show, [this] {
        restoreBuilt(panes_.buildSplit, panes_.viewBuildTree, panes_.resourceBuildTree);
    });
}

void QKMainWindow::showRightDeleting(bool show) {
    showPlaceholder(panes_.rightPane, panes_.buildSplit, panes_.rightDeleting, show, [this] {
        restoreBuilt(panes_.buildSplit, panes_.viewBuildTree, panes_.resourceBuildTree);
    });
}

// ---- help -------------------------------------------------------------------------------

void QKMainWindow::showHelpUnavailable(TsWindow* owner) {
    showProgramMessage(owner, TsStringTable::get(textHelpUnavailable));
}

// ---- accessors --------------------------------------------------------------------------

#define QK_GETSET(Type, get, set, field)                                                           \
    Type QKMainWindow::get() const {                                                               \
        std::lock_guard<std::mutex> lock(mutex_);                                                  \
        return field;                                                                              \
    }                                                                                              \
    void QKMainWindow::set(Type value) {                                                           \
        std::lock_guard<std::mutex> lock(mutex_);                                                  \
        field = value;                                                                             \
    }

// Each generated getter and setter locks mutex_, so worker threads can read and write the help
// flag and the current tree.
QK_GETSET(bool, helpAvailable, setHelpAvailable, helpAvailable_)
QK_GETSET(TsCnrCtl*, currentContainer, setCurrentContainer, currentContainer_)
#undef QK_GETSET

// The operator, or a job, may delete the current object while the window holds it: it
// then reads as none.
QKControlCard* QKMainWindow::currentObject() const {
    // The ref follows the object's life: once the card is deleted the ref yields null and this
    // returns nullptr, even though currentObject_ still holds the old address.
    std::lock_guard<std::mutex> lock(mutex_);
    return currentObjectRef_.get() ? currentObject_ : nullptr;
}
void QKMainWindow::setCurrentObject(QKControlCard* obj) {
    // The reference is built before the lock is taken, so its construction does not run under
    // mutex_.
    TsCnrObjRef ref(obj);
    std::lock_guard<std::mutex> lock(mutex_);
    currentObject_ = obj;
    currentObjectRef_ = ref;
}

// Both splits get complementary shares from the stored record. A mainSplitPercentage of 40 gives
// the left pane 40 and the right pane 60; aggSplitPercentage does the same for the two build
// trees.
void QKMainWindow::showSplitShares() {
    const QKWindowSettings stored = settings_.record();
    const auto share = [](int percent) { return static_cast<unsigned long>(percent); };
    panes_.koraltPane.setSplitWindowPercentage(&panes_.leftPane, share(stored.mainSplitPercentage));
    panes_.koraltPane.setSplitWindowPercentage(&panes_.rightPane,
                                               share(100 - stored.mainSplitPercentage));
    panes_.buildSplit.setSplitWindowPercentage(&panes_.resourceBuildTree,
                                               share(stored.aggSplitPercentage));
    panes_.buildSplit.setSplitWindowPercentage(&panes_.viewBuildTree,
                                               share(100 - stored.aggSplitPercentage));
}

// Reads the live left-pane share back as an int; the const_cast is there only because the query
// takes a non-const pointer.
int QKMainWindow::currentMainSplitPercentage() const {
    return static_cast<int>(
        panes_.koraltPane.splitWindowPercentage(const_cast<TsMultiCellCanvas*>(&panes_.leftPane)));
}

// Same as above for the resource build tree's share of the build split, the counterpart of
// aggSplitPercentage.
int QKMainWindow::currentAggSplitPercentage() const {
    return static_cast<int>(
        panes_.buildSplit.splitWindowPercentage(const_cast<TsCnrCtl*>(&panes_.resourceBuildTree)));
}
