// Plays the operator while modal windows run on the GUI thread.
//
// A modal dialog runs a nested loop on the GUI thread until it closes, so a test cannot
// act on it from the GUI thread's own call stack. Operator::act runs the operator's
// script on a thread of its own while the test's thread (the GUI thread) serves the
// windows; the script chooses menu items and presses keys by posting them to the GUI
// thread (the dialog they open then runs there), waits for frames to open, and works
// the controls, whose operations are carried to the GUI thread in order.
//
//   Operator::act([&] {
//       Operator::choose(window->menuBar(), cmdHostCommunications);
//       TsFrameWindow* d = Operator::waitForFrame(frameHostSettings);
//       ...
//   });
#pragma once

#include "tessel/core/TsThread.h"
#include "tessel/qt/TsApplication.h"
#include "tessel/qt/TsControls.h"
#include "tessel/qt/TsFormParts.h"
#include "tessel/qt/TsFrameWindow.h"
#include "tessel/qt/TsWindowOps.h"
#include "tessel/testing/TsOperatorInput.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>

namespace Operator {

namespace detail {
// Set while a late script is being wound up: its waits give up at once.
inline std::atomic<bool>& abandoned() {
    static std::atomic<bool> flag{false};
    return flag;
}
} // namespace detail

// Runs the script on a thread of its own and serves the GUI until it ends; false when it
// did not end in time. A late script holds the test's locals by reference, so it is never
// left running: its waits give up from then on and the GUI is served until it has ended
// (the test program stops when even that does not end it).
inline bool act(const std::function<void()>& script, int timeoutMs = 60000) {
    detail::abandoned() = false;
    auto t = TsThread::start(script);
    if (TsApplication::waitUntil([&] { return t->ended(); }, timeoutMs))
        return true;
    detail::abandoned() = true;
    if (!TsApplication::waitUntil([&] { return t->ended(); }, 60000)) {
        std::fputs("Operator::act: a late script did not end; stopping the test program\n", stderr);
        std::abort();
    }
    detail::abandoned() = false;
    return false;
}

inline bool waitFor(const std::function<bool()>& cond, int timeoutMs = 20000);

// Chooses a menu item as the operator does: a greyed item (a job of the window's own, such
// as the start-up ping, greys some while it runs) is chosen once it is back. Returns once
// the choice is made, without waiting for what it opens; false when the item stayed grey.
inline bool choose(TsMenu* menu, unsigned long id) {
    return waitFor([menu, id] {
        // Looked at and chosen in one turn of the GUI thread, so that it cannot grey in
        // between; the choice may open a modal window, so the answer comes before it.
        auto enabled = std::make_shared<std::atomic<int>>(-1);
        TsThread::gui()->post([menu, id, enabled] {
            const bool on = menu->isItemEnabled(id);
            enabled->store(on ? 1 : 0);
            if (on)
                menu->selectItem(id);
        });
        while (enabled->load() < 0 && !detail::abandoned())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return enabled->load() == 1;
    });
}
// Presses a key in the window's frame as the keyboard does; returns at once.
inline void press(TsWindow* window, const TsString& key) {
    TsThread::gui()->post([window, key] { tsPressKey(*window, key); });
}
// Clicks a button; returns at once (the button may open a modal window).
inline void click(TsPushButton* button) {
    TsThread::gui()->post([button] { button->click(); });
}
// Replaces a field's text by typing it.
inline void type(TsEntryField& field, const TsString& text) {
    field.setText("");
    tsTypeText(field, text);
}

inline bool waitFor(const std::function<bool()>& cond, int timeoutMs) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!cond()) {
        if (detail::abandoned() || std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// The frame with the id once it is open, or null when none opens in time.
template <class Frame = TsFrameWindow>
inline Frame* waitForFrame(unsigned long id, int timeoutMs = 20000) {
    TsFrameWindow* f = nullptr;
    waitFor([&] { return (f = tsOpenFrame(id)) != nullptr; }, timeoutMs);
    return dynamic_cast<Frame*>(f);
}
inline bool waitUntilClosed(unsigned long id, int timeoutMs = 20000) {
    return waitFor([&] { return tsOpenFrame(id) == nullptr; }, timeoutMs);
}

} // namespace Operator
