// TsHelpWindow: the help window that shows the panels of a help file by number.
//
// The help file (see TsHelpFile) is looked for in the folders of the HELP environment
// variable (separated by ':'), then among the program's own resources (res/help/). When
// it is in neither place the constructor throws TsAccessError, and the program runs
// without help.
//
// The window is a top-level window that stays above its owner. Frames associated with it
// show help on F1: the panel given to the window with the focus (or to one of the windows
// around it) with setHelpId, else the general panel.
//
//   TsHelpWindow help({"Visual KORALT Help", 5001, "Koralt.HLP", 4130}, frame);
//   help.associateWindow(frame);
//   help.showPanel(102);
//
// Every operation may be called from any thread.
#pragma once

#include "tessel/core/TsHelpFile.h"
#include "tessel/core/TsString.h"

#include <memory>

class TsWindow;

struct TsHelpSettings {
    TsString title;
    unsigned long helpTable = 0;
    TsString fileName;
    unsigned long helpMenuId = 0;
    // The panel that general help and F1 outside any help id show.
    unsigned long generalPanel = 0;
};

class TsHelpWindow {
public:
    TsHelpWindow(const TsHelpSettings& settings, TsWindow* owner);
    ~TsHelpWindow();
    TsHelpWindow(const TsHelpWindow&) = delete;
    TsHelpWindow& operator=(const TsHelpWindow&) = delete;

    // F1 in the frame shows the help of the focused window.
    TsHelpWindow& associateWindow(TsWindow* frame);
    // The panel that F1 shows while w or a window inside it has the focus.
    static void setHelpId(TsWindow* w, unsigned long panel);

    // Shows the panel; a number the file lacks shows a page that says so.
    void showPanel(unsigned long id);
    void showContents();
    void showIndex();
    void showGeneralHelp();
    // The help for the window that has the focus in the frame (what F1 shows).
    void showHelpForFocus(TsWindow* frame);

    const TsHelpFile& file() const { return file_; }
    // What the window shows now: a panel number, or 0 for the contents or the index.
    unsigned long currentPanel() const;
    bool isShown() const;
    // What the window shows, as plain text: a paragraph is one line however the window
    // wraps it.
    TsString shownText() const;
    TsString title() const { return settings_.title; }
    void hide();

private:
    void present(const class QString& html, unsigned long panel);
    struct Impl;
    TsHelpSettings settings_;
    TsHelpFile file_;
    TsWindow* owner_;
    std::unique_ptr<Impl> d_;
};
