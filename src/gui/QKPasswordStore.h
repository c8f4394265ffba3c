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
// The credential store is used when a session bus is there to reach it and
// KORALT_NO_KEYRING is not set; when storing there fails, the key file is used. Any
// other stored text is not ours: the settings load takes it for the letter-rotated form
// of older profiles.
//
//   QKPasswordStore store(koraltProfilePath());
//   loadSettings(koraltProfilePath(), settings, store);
#pragma once

#include "gui/core/QKSettingsProfile.h"

class QKPasswordStore : public QKPasswordGuard {
public:
    enum class Backend { automatic, keyFileOnly };

    explicit QKPasswordStore(const TsString& profilePath, Backend backend = Backend::automatic);

    TsString protect(const TsString& password) override;
    std::optional<TsString> unprotect(const TsString& stored) override;

    // The key file that belongs to a profile: Koralt.key in the profile's folder.
    static TsString keyFilePath(const TsString& profilePath);

private:
    bool keyringWanted() const;

    TsString profilePath_;
    Backend backend_;
};
