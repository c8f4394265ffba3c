// QKMainWindow: the program's one top-level window and its central object.
//
// Exactly one exists per run; main() builds it and it lives until the message loop
// ends. The windows it opens get it from it (the lower layers get its sites instead): for
// the four trees, the status line, the menu enabling while a worker runs, the
// "Opening...", "Saving..." and "Deleting..." placeholders, the current object and
// container that a command acts on, the host and TARQView settings, the program and
// language versions, and whether help is available.
//
// Threads: the accessors, the status line, the menu enabling and the placeholders may be
// called from any thread. Window operations are carried to the GUI thread as a send, so
// the calls of one thread keep their order (a worker's placeholder-off never overtakes
// its placeholder-on). The settings are the store that main() hands in (QKSettingsStore):
// the window loads the profile into it when it is built and writes it back at exit.
//
// Commands reach the window as command events, from its menus and accelerators and from
// other windows and threads:
//
//   TsTargetHandle(main_).sendCommand(cmdGetChildren);   // waits until handled
//
// command() runs on the GUI thread.
#pragma once

#include "gui/QKMainPanes.h"
#include "gui/QKOpenWindows.h"
#include "gui/core/QKCommandTable.h"
#include "gui/core/QKDocument.h"
#include "gui/core/QKSettingsStore.h"
#include "host/core/QKFieldsRequest.h"
#include "host/core/QKHostSession.h"
#include "model/core/QKIds.h"
#include "tessel/core/TsIds.h"
#include "tessel/core/TsString.h"
#include "tessel/qt/TsCanvas.h"
#include "tessel/qt/TsCnrCtl.h"
#include "tessel/qt/TsControls.h"
#include "tessel/qt/TsFrameWindow.h"

#include <cstdio>
#include <memory>
#include <mutex>

class QKControlCard;
class QKSystemCommandHandler;
class TsHelpWindow;

// What the window starts beside itself as it is built; the program starts all of it.
// Tests that build windows with no card file and no host leave the jobs out, and leave
// the sockets out to see the window of a machine that has none.
struct QKWindowStart {
    bool jobs = true;    // the card-definitions loader and the start-up ping
    bool sockets = true; // false: the host functions stay off, as when the probe fails
};

class QKMainWindow : public TsFrameWindow, public TsCommandHandler {
public:
    // Window ids of the main window's parts (model/core/QKIds.h).
    using enum QKWindowId;

    // Builds the window with its panes, trees and status line, and loads the profile into
    // settings, which outlives the window. The personality option is the command line's /M
    // value ("" keeps the current personality); host and port replace the settings when
    // not empty.
    // The document and the host session, like the settings, are main()'s and outlive the
    // window.
    QKMainWindow(QKSettingsStore& settings, QKDocument& document, QKHostSession& session,
                 unsigned long resourceId = frameMain, const TsString& host = TsString(),
                 const TsString& port = TsString(), const TsString& personalityOption = TsString());
    // The same, starting only what start asks for.
    QKMainWindow(const QKWindowStart& start, QKSettingsStore& settings, QKDocument& document,
                 QKHostSession& session, unsigned long resourceId = 10,
                 const TsString& host = TsString(), const TsString& port = TsString(),
                 const TsString& personalityOption = TsString());
    ~QKMainWindow() override;

    // ---- trees ----
    TsCnrCtl* resourceTree() { return &panes_.resourceTree; }
    TsCnrCtl* resourceBuildTree() { return &panes_.resourceBuildTree; }
    TsCnrCtl* viewBuildTree() { return &panes_.viewBuildTree; }
    TsCnrCtl* tarqTree() { return &panes_.tarqTree; }
    TsComboBox* statusCombo() { return &panes_.statusCombo; }

    // ---- status line ----
    // Adds text as the newest entry of the status list and shows it in the entry field
    // (cut to the entry's limit; the list keeps the whole text).
    void setStatusText(const TsString& text);
    void setStatusTextFromResource(unsigned long stringId);

    // ---- menu enabling ----
    // A worker holds the trees from its start to its end; meanwhile the commands whose
    // rule says so are greyed (gui/core/QKCommandTable.h). Any thread.
    void setWorkerRunning(bool running);
    // The table the window runs its commands from, for the tests of its rules.
    const QKCommandTable& commands() const { return commands_; }

    // ---- placeholders: true shows it in place of the pane's trees, false restores ----
    void showLeftOpening(bool show);
    void showRightOpening(bool show);
    void showRightSaving(bool show);
    void showRightDeleting(bool show);

    // ---- help ----
    bool helpAvailable() const;
    void setHelpAvailable(bool available);
    // The help window, null when its file could not be read.
    TsHelpWindow* helpWindow() const { return help_.get(); }
    // The message that help is unavailable, owned by the given window; returns when closed.
    void showHelpUnavailable(TsWindow* owner);

    // ---- current object and container of the next command ----
    QKControlCard* currentObject() const;
    void setCurrentObject(QKControlCard* obj);
    TsCnrCtl* currentContainer() const;
    void setCurrentContainer(TsCnrCtl* cnr);

    // ---- settings: what the profile keeps, in the store main() handed in ----
    QKSettingsStore& settings() const { return settings_; }

    // Puts the personality's pane into the pane canvas and hides the other one.
    void placePersonalityPane();

    // ---- the built trees as a file, and the host session ----
    QKDocument& document() const { return document_; }
    QKHostSession& session() const { return session_; }

    // ---- layout ----
    // Gives the split canvases the shares stored in the settings.
    void showSplitShares();
    // What the two split canvases show now (the operator may have moved the splitters).
    int currentMainSplitPercentage() const;
    int currentAggSplitPercentage() const;

    // ---- show-fields requests ----
    // Adds a show-fields request and opens its busy window, titled with the text;
    // answers the request, for its job. Defined in QKMainWindowFields.cpp.
    std::shared_ptr<QKFieldsRequest> startFieldsRequest(const TsString& text);
    // Those still under way; the window abandons them when it goes.
    QKFieldsRequests& fieldsRequests() { return fieldsRequests_; }

    // ---- the child windows open now ----
    QKOpenWindows& openWindows() { return openWindows_; }

    // ---- the panes, the trees they hold, the status line and the placeholders ----
    QKMainPanes& panes() { return panes_; }

    // The command handler (menus, accelerators, other windows and threads): runs the
    // command's entry in the window's command table (gui/QKCommands.h).
    bool command(TsEvent& event) override { return commands_.run(event.id); }

    // ---- local source files (QKMainWindowLocalFiles.cpp) ----
    // The unsaved-changes question: Yes (saved or nothing to save), No (discard), Cancel
    // (stop).
    TsAnswer checkUnsavedChanges();
    void newFile();
    // Deletes the built trees' objects and forgets the file name.
    void clearTrees();
    // Asks for a name when needed and writes the built trees: Yes when written, Cancel when
    // the operator cancelled or the file could not be written.
    TsAnswer saveLocalFile();
    // The exit request; closes the window when the operator agrees and every window it
    // opened has closed first (one that keeps itself open stops the exit). Always true.
    bool closeApplication();
    // Open (merge false) or Merge a local source file.
    void openLocalFile(bool merge);
    // Save (saveAs false) or Save as on a worker thread.
    void startSave(bool saveAs);
    // Starts the source loader on the file that Open or Merge opened.
    void startSourceLoader(const TsString& fileName);

private:
    const QKWindowStart start_;
    void layOut();
    // Greys and enables the menu bar's items by the rules of their commands.
    void applyCommandRules();
    // Construction steps that start the work beside the GUI (QKMainWindowStartup.cpp):
    // help, the card-definitions loader and the trees' handlers; then, after the sockets
    // probe, the host side.
    void startHelpAndLoader();
    void startHostWork();
    // Ends the transaction window and its thread.
    void endHostWork();
    void showPlaceholder(TsMultiCellCanvas& pane, TsWindow& area, TsStaticText& placeholder,
                         bool show, const std::function<void()>& restored);

    QKMainPanes panes_;

    QKSettingsStore& settings_;
    QKDocument& document_;
    QKHostSession& session_;
    // State; guarded by mutex_ where other threads read it.
    mutable std::mutex mutex_;
    // Serves the transaction window for the whole run (GUI thread).
    std::shared_ptr<TsThread> logWindowThread_;
    // Turns the title bar's close into the exit request.
    std::unique_ptr<QKSystemCommandHandler> systemCommandHandler_;
    std::unique_ptr<TsHelpWindow> help_;
    QKControlCard* currentObject_ = nullptr;
    TsCnrObjRef currentObjectRef_;
    TsCnrCtl* currentContainer_ = nullptr;
    QKOpenWindows openWindows_;
    bool helpAvailable_ = true;
    bool workerRunning_ = false;
    QKFieldsRequests fieldsRequests_;
    // Each feature module's commands with their handlers and enable rules.
    QKCommandTable commands_;
};
