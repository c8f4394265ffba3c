// A main window that brings fresh settings, a document and a host session of its own, as
// main() gives the program its ones: what a test puts into them (fonts, histories, host
// values, the modified flag) goes with the window and never reaches the next test.
//
//   auto window = std::make_unique<OwnSettingsWindow>(10);   // then as a QKMainWindow
//   window->settings().histories().find[0] = "older";
#pragma once

#include "gui/QKMainWindow.h"

#include <utility>

namespace detail {
// A base of its own, so the objects are made before the window and outlive it.
struct OwnedSettings {
    QKSettingsStore ownSettings;
    QKDocument ownDocument;
    QKHostSession ownSession;
};
} // namespace detail

class OwnSettingsWindow : private detail::OwnedSettings, public QKMainWindow {
public:
    template <class... Args>
    explicit OwnSettingsWindow(Args&&... args)
        : QKMainWindow(ownSettings, ownDocument, ownSession, std::forward<Args>(args)...) {}
};
