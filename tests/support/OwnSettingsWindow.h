// A main window that brings a fresh settings store of its own, as main() gives the program
// its one: what a test puts into the settings (fonts, histories, host values) goes with
// the window and never reaches the next test.
//
//   auto window = std::make_unique<OwnSettingsWindow>(10);   // then as a QKMainWindow
//   window->settings().histories().find[0] = "older";
#pragma once

#include "gui/QKMainWindow.h"

#include <utility>

namespace detail {
// A base of its own, so the store is made before the window and outlives it.
struct OwnedSettings {
    QKSettingsStore ownSettings;
};
} // namespace detail

class OwnSettingsWindow : private detail::OwnedSettings, public QKMainWindow {
public:
    template <class... Args>
    explicit OwnSettingsWindow(Args&&... args)
        : QKMainWindow(ownSettings, std::forward<Args>(args)...) {}
};
