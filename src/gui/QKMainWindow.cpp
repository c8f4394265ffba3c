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
#include "host/QKTarqSite.h"

#include "tessel/core/TsStringTable.h"
#include "tessel/qt/TsFormParts.h"
#include "tessel/qt/TsHelpWindow.h"
#include "tessel/qt/TsMessageBox.h"

#include <cstdlib>

namespace {

const TsFont kPlaceholderFont{"Helv", 24};

} // namespace

QKMainWindow::QKMainWindow(QKSettingsStore& settings, QKDocument& document, QKHostSession& session,
                           unsigned long resourceId, const TsString& host, const TsString& port,
                           const TsString& personalityOption)
    : QKMainWindow(QKWindowStart{}, settings, document, session, resourceId, host, port,
                   personalityOption) {}

QKMainWindow::QKMainWindow(const QKWindowStart& starting, QKSettingsStore& settings,
                           QKDocument& document, QKHostSession& session, unsigned long resourceId,
                           const TsString& host, const TsString& port,
                           const TsString& personalityOption)
    : TsFrameWindow(resourceId), start_(starting), clientCanvas_(clientCanvasId, this),
      paneCanvas_(paneCanvasId, &clientCanvas_), tarqPane_(tarqPaneId, &paneCanvas_),
      koraltPane_(koraltPaneId, &paneCanvas_, TsSplitCanvas::horizontalSplit),
      leftPane_(leftPaneId, &koraltPane_), leftOutline_(leftOutlineId, &leftPane_),
      resourceSplit_(resourceSplitId, &leftPane_), resourceTree_(resourceTreeId, &resourceSplit_),
      rightPane_(rightPaneId, &koraltPane_), rightOutline_(rightOutlineId, &rightPane_),
      buildSplit_(buildSplitId, &rightPane_), resourceBuildTree_(resourceBuildTreeId, &buildSplit_),
      viewBuildTree_(viewBuildTreeId, &buildSplit_),
      statusCombo_(statusComboId, &clientCanvas_, TsComboBox::dropDown),
      rightSaving_(rightSavingId, &rightPane_), leftOpening_(leftOpeningId, &leftPane_),
      rightOpening_(rightOpeningId, &rightPane_), tarqOpening_(tarqOpeningId, &tarqPane_),
      tarqTree_(tarqTreeId, &tarqPane_), tarqOutline_(tarqOutlineId, &tarqPane_),
      rightDeleting_(rightDeletingId, &rightPane_), settings_(settings), document_(document),
      session_(session) {
    // The lower layers reach this window only through its site.
    setMainHostSite(&mainWindowSites(this).host);
    setTarqSite(&mainWindowSites(this).tarq);
    handleEventsFor(this);
    addCommands(commands_, *this);

    setClient(&clientCanvas_);
    setIcon(iconProgram);
    clientCanvas_.setBackgroundColor(TsColor::paleGray());
    applyDefaultFonts(*this);
    layOut();
    loadSettings(*this);

    settings_.set(&QKSettings::personality,
                  personalityFromOption(personalityOption.stripped(),
                                        settings_.get(&QKSettings::personality)));
    placePersonalityPane();
    if (settings_.get(&QKSettings::personality) == QKPersonality::tarqView)
        setStatusTextFromResource(textTarqStartHint);
    else
        setStatusTextFromResource(textKoraltStartHint);

    if (!port.isEmpty())
        settings_.set(&QKSettings::port, port);
    if (!host.isEmpty())
        settings_.set(&QKSettings::hostName, host);

    if (auto* m = menuBar()) {
        m->checkItem(cmdRemindAtStartup, settings_.get(&QKSettings::remindAtStartup));
        m->checkItem(cmdPromptOnExit, settings_.get(&QKSettings::promptOnExit));
    }

    struct {
        TsStaticText* text;
        unsigned long id;
    } placeholders[] = {{&leftOpening_, textOpening},
                        {&rightOpening_, textOpening},
                        {&tarqOpening_, textOpening},
                        {&rightDeleting_, textDeleting},
                        {&rightSaving_, textSaving}};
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
    } trees[] = {{&resourceTree_, textResourceTypes},
                 {&resourceBuildTree_, textBuildSetResources},
                 {&viewBuildTree_, textKoraltTreeTitle},
                 {&tarqTree_, textTarqEntities}};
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

    showSplitShares();

    startHelpAndLoader();

    session_.setSocketsAvailable(start_.sockets && probeSockets());
    applyCommandRules();

    setFieldsWindowSite(&mainWindowSites(this).fieldsWindows);

    session_.setProgramVersion(TsStringTable::get(textProgramVersion));
    startHostWork();
}

QKMainWindow::~QKMainWindow() {
    retire();
    // Jobs and the windows they run report to this window through its site: none may
    // outlive it. A job that still runs after the limit is left to the operating system.
    TsThread::endWorkers(std::chrono::seconds(20));
    fieldsRequests_.abandonAll();
    endHostWork();
    forgetMainWindowSites(this);
    QKCardEditorWindow::uninstall(*this);
}

void QKMainWindow::layOut() {
    clientCanvas_.addToCell(&paneCanvas_, 1, 1).addToCell(&statusCombo_, 1, 2);
    clientCanvas_.setColumnWidth(1, 0, true).setRowHeight(1, 0, true).setRowHeight(2, 0, false);

    paneCanvas_.setColumnWidth(1, 0, true).setRowHeight(1, 0, false).setRowHeight(2, 0, true);

    leftPane_.addToCell(&leftOutline_, 1, 1, 3, 3).addToCell(&resourceSplit_, 2, 2);
    leftPane_.setColumnWidth(1, 2).setColumnWidth(2, 0, true).setColumnWidth(3, 2);
    leftPane_.setRowHeight(1, 2).setRowHeight(2, 0, true).setRowHeight(3, 2);
    resourceSplit_.setOrientation(TsSplitCanvas::verticalSplit);

    rightPane_.addToCell(&rightOutline_, 1, 1, 3, 3).addToCell(&buildSplit_, 2, 2);
    rightPane_.setColumnWidth(1, 2).setColumnWidth(2, 0, true).setColumnWidth(3, 2);
    rightPane_.setRowHeight(1, 2).setRowHeight(2, 0, true).setRowHeight(3, 2);
    buildSplit_.setOrientation(TsSplitCanvas::verticalSplit);

    tarqPane_.addToCell(&tarqOutline_, 1, 1, 3, 3).addToCell(&tarqTree_, 2, 2);
    tarqPane_.setColumnWidth(1, 2).setColumnWidth(2, 0, true).setColumnWidth(3, 1);
    tarqPane_.setRowHeight(1, 2).setRowHeight(2, 0, true).setRowHeight(3, 2);

    leftPane_.setBackgroundColor(TsColor::white());
    rightPane_.setBackgroundColor(TsColor::white());
    statusCombo_.setBackgroundColor(TsColor::paleGray()).setForegroundColor(TsColor::black());
    // The status line reports; it is not a place to type.
    statusCombo_.setEntryReadOnly();
    for (TsWindow* w : std::initializer_list<TsWindow*>{&leftPane_, &resourceTree_,
                                                        &resourceBuildTree_, &viewBuildTree_})
        w->setMinimumSize({5, 5});
}

void QKMainWindow::placePersonalityPane() {
    tsOnGui([&] {
        bool tarq = settings_.get(&QKSettings::personality) == QKPersonality::tarqView;
        TsWindow& shown = tarq ? static_cast<TsWindow&>(tarqPane_) : koraltPane_;
        TsWindow& other = tarq ? static_cast<TsWindow&>(koraltPane_) : tarqPane_;
        paneCanvas_.removeFromCell(&other);
        other.hide();
        paneCanvas_.addToCell(&shown, 1, 2);
        shown.show();
        applyCommandRules();
    });
}

// ---- status line ------------------------------------------------------------------------

void QKMainWindow::setStatusText(const TsString& text) {
    tsOnGui([&] {
        statusCombo_.deselect();
        statusCombo_.insertItem(0, text);
        // setText cuts the text to the entry's limit.
        statusCombo_.setText(text);
    });
}

void QKMainWindow::setStatusTextFromResource(unsigned long stringId) {
    setStatusText(TsStringTable::find(stringId));
}

// ---- menu enabling ----------------------------------------------------------------------

void QKMainWindow::setWorkerRunning(bool running) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        workerRunning_ = running;
    }
    applyCommandRules();
}

void QKMainWindow::applyCommandRules() {
    QKCommandState state;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        state.workerRunning = workerRunning_;
    }
    state.sockets = session_.socketsAvailable();
    state.tarqView = settings_.get(&QKSettings::personality) == QKPersonality::tarqView;
    tsOnGui([&] {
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
        if (settings_.get(&QKSettings::personality) == QKPersonality::tarqView)
            showPlaceholder(tarqPane_, tarqTree_, tarqOpening_, show,
                            [this] { tarqTree_.setFocus().refresh(); });
        else
            showPlaceholder(leftPane_, resourceSplit_, leftOpening_, show,
                            [this] { resourceTree_.setFocus().refresh(); });
    });
}

namespace {
void restoreBuilt(TsSplitCanvas& split, TsCnrCtl& view, TsCnrCtl& resource) {
    split.refresh();
    view.refresh();
    resource.refresh();
}
} // namespace

void QKMainWindow::showRightOpening(bool show) {
    showPlaceholder(rightPane_, buildSplit_, rightOpening_, show,
                    [this] { restoreBuilt(buildSplit_, viewBuildTree_, resourceBuildTree_); });
}

void QKMainWindow::showRightSaving(bool show) {
    showPlaceholder(rightPane_, buildSplit_, rightSaving_, show,
                    [this] { restoreBuilt(buildSplit_, viewBuildTree_, resourceBuildTree_); });
}

void QKMainWindow::showRightDeleting(bool show) {
    showPlaceholder(rightPane_, buildSplit_, rightDeleting_, show,
                    [this] { restoreBuilt(buildSplit_, viewBuildTree_, resourceBuildTree_); });
}

TsStaticText* QKMainWindow::placeholder(unsigned long id) {
    switch (id) {
    case rightSavingId:
        return &rightSaving_;
    case leftOpeningId:
        return &leftOpening_;
    case rightOpeningId:
        return &rightOpening_;
    case tarqOpeningId:
        return &tarqOpening_;
    case rightDeletingId:
        return &rightDeleting_;
    default:
        return nullptr;
    }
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

QK_GETSET(bool, helpAvailable, setHelpAvailable, helpAvailable_)
QK_GETSET(TsCnrCtl*, currentContainer, setCurrentContainer, currentContainer_)
#undef QK_GETSET

// The operator, or a job, may delete the current object while the window holds it: it
// then reads as none.
QKControlCard* QKMainWindow::currentObject() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return currentObjectRef_.get() ? currentObject_ : nullptr;
}
void QKMainWindow::setCurrentObject(QKControlCard* obj) {
    TsCnrObjRef ref(obj);
    std::lock_guard<std::mutex> lock(mutex_);
    currentObject_ = obj;
    currentObjectRef_ = ref;
}

void QKMainWindow::showSplitShares() {
    const QKWindowSettings stored = settings_.record();
    const auto share = [](int percent) { return static_cast<unsigned long>(percent); };
    koraltPane_.setSplitWindowPercentage(&leftPane_, share(stored.mainSplitPercentage));
    koraltPane_.setSplitWindowPercentage(&rightPane_, share(100 - stored.mainSplitPercentage));
    buildSplit_.setSplitWindowPercentage(&resourceBuildTree_, share(stored.aggSplitPercentage));
    buildSplit_.setSplitWindowPercentage(&viewBuildTree_, share(100 - stored.aggSplitPercentage));
}

int QKMainWindow::currentMainSplitPercentage() const {
    return static_cast<int>(
        koraltPane_.splitWindowPercentage(const_cast<TsMultiCellCanvas*>(&leftPane_)));
}

int QKMainWindow::currentAggSplitPercentage() const {
    return static_cast<int>(
        buildSplit_.splitWindowPercentage(const_cast<TsCnrCtl*>(&resourceBuildTree_)));
}
