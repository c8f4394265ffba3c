// A main window that brings fresh settings, a document and a host session of its own, as
// main() gives the program its ones: what a test puts into them (fonts, histories, host
// values, the modified flag) goes with the window and never reaches the next test.
//
//   auto window = std::make_unique<OwnSettingsWindow>(frameMain);   // then as a QKMainWindow
//   window->settings().histories().find[0] = "older";
//
// Test windows start without the card-definitions loader and the start-up ping (they have
// no card file and no host, and want no worker reporting into them); a test that wants
// them gives its QKWindowStart first:
//
//   OwnSettingsWindow window(QKWindowStart{.sockets = false}, frameMain);   // loader, no host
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

inline constexpr QKWindowStart kTestWindowStart{.jobs = false};

class OwnSettingsWindow : private detail::OwnedSettings, public QKMainWindow {
public:
    template <class... Args>
    explicit OwnSettingsWindow(Args&&... args)
        : QKMainWindow(kTestWindowStart, ownSettings, ownDocument, ownSession,
                       std::forward<Args>(args)...) {}
    template <class... Args>
    explicit OwnSettingsWindow(QKWindowStart start, Args&&... args)
        : QKMainWindow(start, ownSettings, ownDocument, ownSession, std::forward<Args>(args)...) {}
};
