// Frame windows (top-level windows with a title, an optional menu bar and accelerators)
// and their menus.
//
// A frame is made from a resource id: its title is the string-table text with that
// number, its menu bar is res/menus/<id>.txt and its accelerator table
// res/accel/<id>.txt, each when it exists and the style asks for it. Menu items and
// accelerators send command events (source 0 and 2) to the frame, where a
// TsCommandHandler attached to it receives them on the GUI thread.
//
// A frame built by a thread other than the GUI thread is still a widget on the GUI
// thread; it records the building thread as its logical owner, whose
// runMessageLoopWhileOwning() runs until the frame closes.
//
//   class MyFrame : public TsFrameWindow, public TsCommandHandler {
//   public:
//       MyFrame() : TsFrameWindow(10) { handleEventsFor(this); }
//       bool command(TsEvent& e) override { ... }
//   };
//
// Closing: close() (and the title bar's close button) first offers a Close event to the
// handlers; a handler that answers true keeps the frame open (it may close it later with
// closeNow()). Otherwise the frame closes: it is hidden, its handles stop reaching it,
// and a modal loop waiting for it returns.
//
// A frame that names another as its owner (built with it, or given it by setOwner) is of
// no use without it and may point into it: it never stays open past its owner. However
// the owner closes, or goes without closing, the frames it owns close first, unasked. An
// owner that wants their questions answered first (unsaved work, say) offers them their
// close with closeOwnedFrames() before it closes:
//
//   if (!closeOwnedFrames())
//       return true;    // one of them stayed open: so does this frame
//   closeNow();
//
// A frame that a worker owns is taken down by that worker while the operator's clicks,
// keys and title-bar close reach it on the GUI thread. The two are ordered there: input
// to a frame that has closed is dropped, and the worker learns that its frame closed
// (its loop for its windows, or showModally, returns) only once the close is done and no
// handler of the frame runs on the GUI thread any more. A worker whose loop ends early
// (the program is ending its jobs) has its open frames closed first. So a worker takes
// down only frames that no longer take input, whatever their destructors do.
#pragma once

#include "tessel/qt/TsMenu.h"
#include "tessel/qt/TsWindow.h"

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class TsFrameWindow;

// The menu bar of a frame, filled from a menu resource (see TsMenu for the item
// operations).
class TsMenuBar : public TsMenu {
public:
    // Creates the frame's menu bar; loads menu `menuId` when it is not 0.
    explicit TsMenuBar(TsFrameWindow* frame, unsigned long menuId = 0);
    ~TsMenuBar() override;

    // Replaces the items by those of the resource.
    TsMenuBar& setMenu(unsigned long menuId);

private:
    TsFrameWindow* frame_;
};

class TsFrameWindow : public TsWindow {
public:
    enum Style : unsigned {
        titleBar = 1,
        systemMenu = 2,
        sizingBorder = 4,
        minimizeButton = 8,
        maximizeButton = 16,
        menuResource = 32,        // load res/menus/<id>.txt as the menu bar
        acceleratorResource = 64, // load res/accel/<id>.txt
        dialogBackground = 128,
        noTaskList = 256,
        defaultStyle = titleBar | systemMenu | sizingBorder | minimizeButton | maximizeButton |
                       menuResource | acceleratorResource,
        dialogStyle =
            titleBar | systemMenu | sizingBorder | maximizeButton | dialogBackground | noTaskList,
    };

    explicit TsFrameWindow(unsigned long resourceId, TsWindow* parent = nullptr,
                           TsWindow* owner = nullptr, unsigned style = defaultStyle);
    ~TsFrameWindow() override;

    // The title bar text.
    TsString text() const override;
    TsWindow& setText(const TsString& text) override;

    // The window that fills the frame below its menu bar.
    TsFrameWindow& setClient(TsWindow* client);
    TsWindow* client() const { return client_; }
    TsMenuBar* menuBar() const { return menuBar_; }

    // Sets the frame's icon from the program's icon resources (icons/<id>.png).
    TsFrameWindow& setIcon(unsigned long iconId);
    TsFrameWindow& centerOnDesktop();
    TsFrameWindow& activate();

    // Offers a Close event to the handlers, then closes unless one kept the frame open.
    void close();
    // Closes without asking the handlers.
    void closeNow();
    // The open frames that name this one as their owner.
    std::vector<TsFrameWindow*> ownedFrames() const;
    // Offers each open frame this one owns its close, as its title bar would; a handler of
    // one may keep it open. Answers whether none stayed open.
    bool closeOwnedFrames();
    bool isClosed() const { return closed_.load(); }
    // Deletes this object (on the GUI thread, after the current event) once it closes.
    TsFrameWindow& setAutoDeleteObject(bool on = true);

    // Shows the frame and waits until it closes. From the GUI thread a nested loop keeps
    // the program live; from another thread only that thread waits, serving its own
    // messages. Returns the result given to dismiss() (0 when closed otherwise).
    unsigned long showModally();
    // The same, but only the owner (and its owners) stop taking input: windows that are
    // no part of that chain, such as a modeless dialog the frame opens, stay usable.
    unsigned long showModallyOverOwner();
    // Closes with a result for showModally().
    void dismiss(unsigned long result);
    unsigned long result() const { return result_; }

    // Issues a command as the menu would (source 0).
    bool postCommand(unsigned long id);

    // Runs the handlers as TsEventTarget does; on the GUI thread the frame counts as busy
    // with input meanwhile, so its owner does not learn of its close before they return.
    bool dispatchEvent(TsEvent& event) override;

    // The operator's input to a window on the GUI thread: runs fn unless the frame that
    // holds the window has closed or is going, and holds back the owner's news of a close
    // that fn brings about until fn has returned. Controls deliver their clicks, changes
    // and keys through it. Answers whether fn ran.
    static bool deliverInput(TsWindow* window, const std::function<void()>& fn);

    // For a frame taken down while it is still open outside its owner's loop: call first
    // thing in a derived destructor. The frame stops taking events on the GUI thread, so
    // input that comes while the rest of it goes finds it gone instead of reaching members
    // already destroyed; input being handled there (and not waiting in a nested loop) ends
    // before this returns. Idempotent.
    void retire();

protected:
    // Called on the GUI thread once the frame has closed.
    virtual void closed() {}

private:
    friend class TsApplication;
    friend class TsMenuBar;
    friend class TsFrameWidget;
    // Closes every frame that deletes itself once closed and is open still; their deletes
    // wait in the GUI thread's queue.
    static void closeSelfDeletingFrames();
    struct Input;
    class InputScope;
    void finishClose();
    void release();
    TsWindow* client_ = nullptr;
    TsMenuBar* menuBar_ = nullptr;
    std::unique_ptr<TsMenuBar> ownMenu_;
    std::shared_ptr<TsThread> logicalOwner_;
    TsThread::OwnedWindow ownedAs_ = 0;
    // Set once the owner may take the frame down; shared, as the owner may do so at once.
    std::shared_ptr<std::atomic<bool>> released_ = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<Input> input_;
    std::atomic<bool> closed_{false};
    bool autoDelete_ = false;
    bool finished_ = false;
    bool modalOverOwner_ = false;
    unsigned long result_ = 0;
    std::vector<std::shared_ptr<TsThread>> modalWaiters_;
    std::vector<std::function<void()>> closeWatchers_;
    unsigned style_ = 0;

public:
    // Called on the GUI thread when the frame closes (the application's run loop uses it).
    void whenClosed(std::function<void()> fn);
};
