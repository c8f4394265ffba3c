// TsWindow: the base of every window and control of the class library.
//
// A window has a numeric id, a parent (the window it sits in; none for a top-level
// window), an owner (the window it belongs to without sitting in it: a dialog's owner is
// the main window), a text, a font and colours. Every widget lives on the GUI thread; a
// window is an event target whose events are handled there. Every operation may be
// called from any thread: a call from another thread is carried to the GUI thread as a
// send, so one thread's calls keep their order.
//
// Windows are plain C++ objects owned by their creator (usually as members of the frame
// that holds them). Destroying a window destroys its widget and the widgets inside it;
// Ts objects of child windows stay valid but have no widget any more.
//
//   TsStaticText label(2017, &pane);
//   label.setText("Opening...").setAlignment(TsStaticText::centered);
//   label.show();
//
// A TsWindowHandle names a window safely across threads: get() answers null once the
// window has closed or gone away.
#pragma once

#include "tessel/core/TsEventTarget.h"
#include "tessel/core/TsFont.h"
#include "tessel/core/TsString.h"

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

struct TsColor {
    int red = 0, green = 0, blue = 0;
    bool operator==(const TsColor&) const = default;
    static TsColor paleGray() { return {192, 192, 192}; }
    static TsColor white() { return {255, 255, 255}; }
    static TsColor black() { return {0, 0, 0}; }
};

struct TsSize {
    int width = 0, height = 0;
    bool operator==(const TsSize&) const = default;
};

// A rectangle of a window, from the window's top left corner.
struct TsRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool isEmpty() const { return width <= 0 || height <= 0; }
    bool operator==(const TsRect&) const = default;
};

class TsWindowImpl;

class TsWindow : public TsEventTarget {
public:
    // Wraps the widget that make() builds on the GUI thread. Derived classes pass their
    // widget factory; the widget is placed inside the parent's widget.
    virtual ~TsWindow();

    unsigned long id() const { return id_; }
    TsWindow* parent() const { return parent_; }
    TsWindow* owner() const { return owner_; }
    TsWindow& setOwner(TsWindow* owner);
    // The windows created with this one as parent, in creation order.
    std::vector<TsWindow*> children() const;
    // The first window with the given id among this window's descendants (or itself).
    TsWindow* windowWithId(unsigned long id);

    TsWindow& show(bool visible = true);
    TsWindow& hide() { return show(false); }
    // Whether the window itself is set visible (its parents may still be hidden).
    bool isVisible() const;
    TsWindow& enable(bool enabled = true);
    TsWindow& disable() { return enable(false); }
    bool isEnabled() const;
    TsWindow& setFocus();
    bool hasFocus() const;

    virtual TsString text() const;
    virtual TsWindow& setText(const TsString& text);

    // Sets the font of this window and every window inside it.
    TsWindow& setFont(const TsFont& font);
    TsFont font() const;
    TsWindow& setBackgroundColor(const TsColor& c);
    TsColor backgroundColor() const;
    TsWindow& setForegroundColor(const TsColor& c);
    TsColor foregroundColor() const;
    TsWindow& setMinimumSize(const TsSize& s);
    TsSize minimumSize() const;
    TsSize size() const;
    TsWindow& sizeTo(const TsSize& s);
    // Redraws the window now.
    TsWindow& refresh();

    // Whether the widget still exists and the window has not been closed.
    bool isValid() const;

    TsWindowImpl* impl() const { return impl_.get(); }

protected:
    // Builds the window on the GUI thread. The factory runs there and returns the widget
    // (a QWidget*, passed as void* so no header needs Qt).
    TsWindow(unsigned long id, TsWindow* parent,
             const std::function<void*(void* parentWidget)>& make);

    // Marks the window closed: handles stop reaching it.
    void markClosed();

private:
    friend class TsWindowImpl;
    unsigned long id_ = 0;
    TsWindow* parent_ = nullptr;
    TsWindow* owner_ = nullptr;
    std::vector<TsWindow*> children_;
    std::unique_ptr<TsWindowImpl> impl_;
};

// A handle that knows when its window has closed or been destroyed.
class TsWindowHandle {
public:
    TsWindowHandle() = default;
    TsWindowHandle(TsWindow* w) : window_(w), handle_(w) {}
    TsWindow* get() const { return handle_.alive() ? window_ : nullptr; }
    bool alive() const { return handle_.alive(); }
    const TsTargetHandle& target() const { return handle_; }
    explicit operator bool() const { return alive(); }

private:
    TsWindow* window_ = nullptr;
    TsTargetHandle handle_;
};

// Routes command events to command(): derive a window from it as well and attach it with
// handleEventsFor(this).
class TsCommandHandler : public TsHandler {
public:
    bool dispatchHandlerEvent(TsEvent& event) override {
        return event.kind == TsEvent::Command ? command(event) : false;
    }

protected:
    virtual bool command(TsEvent& event) = 0;
};
