// QKPasswordStore: keeps the TARQView password out of Koralt.INI in readable form.
//
// The settings profile asks it for the form to store under ZXPass and for the password
// behind a stored form. Two protected forms exist:
//
//   {KRLT-KEYRING1}        the password itself lives in the desktop's credential store
//                          (Secret Service), filed under the profile's path;
//   {KRLT-GCM1}<base64>    the password encrypted with AES-256-GCM (random nonce) under
//                          a key in a separate file beside the profile, Koralt.key,
//                          which only its owner can read (mode 0600) and which is
//                          created on first use.
//
// The credential store is used when the store is given one: main() gives the settings
// the desktop's (desktopKeyring) when a session bus is there to reach it. When storing
// there fails, or there is none, the key file is used. Any other stored text is not
// ours: the settings load takes it for the letter-rotated form of older profiles.
//
//   const std::unique_ptr<QKKeyring> keyring = desktopKeyring();   // main()
//   QKPasswordStore store(koraltProfilePath(), keyring.get());
//   loadSettings(koraltProfilePath(), settings, store);
#pragma once

#include "gui/core/QKSettingsProfile.h"

#include <memory>

class QKPasswordStore : public QKPasswordGuard {
public:
    // keyring: null keeps the password under the key file alone.
    QKPasswordStore(const TsString& profilePath, QKKeyring* keyring);

    TsString protect(const TsString& password) override;
    std::optional<TsString> unprotect(const TsString& stored) override;

    // The key file that belongs to a profile: Koralt.key in the profile's folder.
    static TsString keyFilePath(const TsString& profilePath);

private:
    TsString profilePath_;
    QKKeyring* keyring_;
};

// The desktop's credential store (Secret Service), or null when this session has no bus to
// reach it (the library would try to start one) or the program was built without it.
std::unique_ptr<QKKeyring> desktopKeyring();

// Whether a session bus is there: an address in busAddress (DBUS_SESSION_BUS_ADDRESS), or a
// bus socket in runtimeDir (XDG_RUNTIME_DIR). Either may be null.
bool sessionBusReachable(const char* busAddress, const char* runtimeDir);
