// QKSourceWindow: the KORALT source that the two built trees make, shown to the operator.
//
// The window ("Show KORALT source") shows the generated text in an editable text control
// and runs modally: the operator reads it, edits it, searches it, and may re-import the
// edited text into the built trees. (The local save writes the same source without a
// window: saveSourceFile in gui/QKMainWindowSites.h.)
//
//   QKSourceWindow source(*this, frameSource);    // the main window; returns when the operator closes it
//
// Re-import asks the main window's unsaved-changes question, empties the built trees and
// reads the text back into them; the window stays open with its text.
#pragma once

#include "tessel/qt/TsControls.h"
#include "tessel/qt/TsFrameWindow.h"

#include <functional>
#include <vector>

class QKMainWindow;

class QKSourceWindow;

// Asks before the window closes over hand edits that were never re-imported.
class QKSourceWindowCloseHandler : public TsHandler {
public:
    explicit QKSourceWindowCloseHandler(QKSourceWindow* window);
    ~QKSourceWindowCloseHandler() override;
    bool dispatchHandlerEvent(TsEvent& event) override;

private:
    QKSourceWindow* window_;
};

class QKSourceWindow : public TsFrameWindow, public TsCommandHandler {
public:
    enum Id : unsigned long { textId = 2080 };

    // The source of the main window's built trees, with its versions; the main window
    // owns the window.
    QKSourceWindow(QKMainWindow& main, unsigned long windowId);
    ~QKSourceWindow() override;

    bool command(TsEvent& event) override;

    TsMultiLineEdit& textControl() { return text_; }
    // The Find command opens a new text Find dialog on the text control each time; tests
    // put their own opener in its place.
    using FindDialogFactory = std::function<void(TsMultiLineEdit& text, TsWindow* owner)>;
    static void setFindDialogFactory(FindDialogFactory factory);

    // Runs while the window is open in display mode, right after it is shown (tests use
    // it to act inside the modal loop).
    static void setShownHook(std::function<void(QKSourceWindow&)> hook);

    // Whether the window may close now: asks first when the text was edited by hand and
    // not re-imported since.
    bool mayClose();

protected:
    void closed() override;

private:
    void reimport();
    void clipboardFull();

    QKMainWindow& main_;
    TsMultiLineEdit text_;
    QKSourceWindowCloseHandler closeHandler_{this};
    std::vector<TsWindowHandle> findDialogs_;
};
