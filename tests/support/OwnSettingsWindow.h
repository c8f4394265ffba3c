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
//
// Their settings keep the TARQView password under a key file beside the profile unless the
// test hands them a keyring (InKeyring below).
#pragma once

#include "gui/QKMainWindow.h"

#include <utility>

namespace detail {
// A base of its own, so the objects are made before the window and outlive it.
struct OwnedSettings {
    explicit OwnedSettings(QKKeyring* keyring) : ownSettings(keyring) {}
    QKSettingsStore ownSettings;
    QKDocument ownDocument;
    QKHostSession ownSession;
};
} // namespace detail

inline constexpr QKWindowStart kTestWindowStart{.jobs = false};

// The keyring the settings keep the TARQView password in, as main()'s keep it in the
// desktop's; it outlives the window. Given first:
//
//   OwnSettingsWindow window(InKeyring{&fake}, frameMain);
struct InKeyring {
    QKKeyring* keyring = nullptr;
};

class OwnSettingsWindow : private detail::OwnedSettings, public QKMainWindow {
public:
    template <class... Args>
    explicit OwnSettingsWindow(Args&&... args)
        : OwnSettingsWindow(InKeyring{}, kTestWindowStart, std::forward<Args>(args)...) {}
    template <class... Args>
    explicit OwnSettingsWindow(QKWindowStart start, Args&&... args)
        : OwnSettingsWindow(InKeyring{}, start, std::forward<Args>(args)...) {}
    template <class... Args>
    explicit OwnSettingsWindow(InKeyring keyring, Args&&... args)
        : OwnSettingsWindow(keyring, kTestWindowStart, std::forward<Args>(args)...) {}
    template <class... Args>
    explicit OwnSettingsWindow(InKeyring keyring, QKWindowStart start, Args&&... args)
        : OwnedSettings(keyring.keyring),
          QKMainWindow(start, ownSettings, ownDocument, ownSession, std::forward<Args>(args)...) {}
};
