// QKOpenWindows: which of the main window's child windows are open now.
//
// There is at most one window of each kind; a command that would open a second one
// brings the open one forward instead, and the settings and fonts reach the open ones.
// A slot reads as empty (null) once the window it names has closed, however it closed.
// The main window owns one; the commands that open the windows fill it, and the windows
// empty their own slot when they close by Cancel or Esc:
//
//   if (TsWindow* open = windows.get(QKOpenWindow::find)) ...
//   windows.set(QKOpenWindow::locate, made);
//
// Any thread; the Locate memory belongs to the GUI thread.
#pragma once

#include "tessel/qt/TsWindow.h"

#include <array>
#include <memory>
#include <mutex>

struct QKLocateMemory;

enum class QKOpenWindow { hostSettings, find, locate, query, transactionLog, count };

class QKOpenWindows {
public:
    QKOpenWindows();
    ~QKOpenWindows();
    QKOpenWindows(const QKOpenWindows&) = delete;
    QKOpenWindows& operator=(const QKOpenWindows&) = delete;

    TsWindow* get(QKOpenWindow which) const;
    void set(QKOpenWindow which, TsWindow* window);
    // The window is closing: the slot that names it empties.
    void closing(TsWindow* window);

    // What one Locate dialog leaves to the next.
    QKLocateMemory& locateMemory();

private:
    mutable std::mutex mutex_;
    std::array<TsWindowHandle, static_cast<std::size_t>(QKOpenWindow::count)> slots_;
    std::unique_ptr<QKLocateMemory> locateMemory_;
};
