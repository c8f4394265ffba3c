// QKSettingsStore: the program's settings as one owned object, the record that the
// profile Koralt.INI keeps, with its fonts and search histories.
//
// main() makes one and hands it to the main window, which hands it on to the windows
// that show or change a setting; a test makes a fresh one, so nothing one test sets
// reaches the next. Reading and writing the profile goes through load() and save() here
// and nowhere else (the main window's side, with the profile's path and password guard,
// is gui/QKSettings.h).
//
// Threads: host jobs read the record while the GUI thread changes it (dialogs, loading),
// so every field is read and written under the store's lock, and change() sets several
// at once so that no reader sees half of them. The histories belong to the GUI thread:
// the windows that offer them read them and push new texts in place, and the profile is
// loaded and saved there too.
//
//   QKSettingsStore settings;
//   settings.get(&QKSettings::hostName);
//   settings.set(&QKSettings::promptOnExit, false);
//   settings.change([&](QKWindowSettings& s) { s.hostName = host; s.port = port; });
//   pushHistory(settings.histories().find, text);          // GUI thread
#pragma once

#include "gui/core/QKSettingsProfile.h"

#include <mutex>
#include <type_traits>

class QKSettingsStore {
public:
    // The keyring, when given, keeps the TARQView password for the profile; it is main()'s
    // and outlives the store. Without one the password is kept under a key file.
    explicit QKSettingsStore(QKKeyring* keyring = nullptr) : keyring_(keyring) {}
    QKSettingsStore(const QKSettingsStore&) = delete;
    QKSettingsStore& operator=(const QKSettingsStore&) = delete;

    // One field: of the record (QKWindowSettings) or a font.
    template <class T, class Part>
    requires std::is_base_of_v<Part, QKSettings> T get(T Part::*field)
    const {
        std::lock_guard<std::mutex> lock(mutex_);
        return values_.*field;
    }
    template <class T, class Part>
    requires std::is_base_of_v<Part, QKSettings>
    void set(T Part::*field, const std::type_identity_t<T>& value) {
        std::lock_guard<std::mutex> lock(mutex_);
        values_.*field = value;
    }
    // Several fields of the record in one step.
    template <class Change> void change(Change&& apply) {
        std::lock_guard<std::mutex> lock(mutex_);
        apply(static_cast<QKWindowSettings&>(values_));
    }

    // The record alone, from any thread.
    QKWindowSettings record() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return values_;
    }
    // The groups that the host communications dialog sets together.
    void setHostSettings(const TsString& hostName, const TsString& port, const TsString& separator);
    void setTarqViewSettings(const TsString& userName, const TsString& password,
                             const TsString& maxLines, const TsString& wildcard);

    // The search histories, changed in place; GUI thread only.
    QKSearchHistories& histories() { return values_.histories; }

    // Everything, as the profile holds it; GUI thread (the histories come with it).
    QKSettings values() const;
    void setValues(const QKSettings& values);

    // The three fonts back to a fresh installation's.
    void resetFonts();

    // Fills the store from the profile at path over what it holds (see loadSettings in
    // QKSettingsProfile.h; a profile that cannot be opened gives the first-run values and
    // its reason in *failure). GUI thread.
    void load(const TsString& path, QKPasswordGuard& guard, TsString* failure = nullptr);
    // Writes the chosen groups to the profile at path (see saveSettings in
    // QKSettingsProfile.h). GUI thread.
    bool save(const TsString& path, QKPasswordGuard& guard, QKSettingsGroups groups,
              TsString* failure = nullptr) const;

    QKKeyring* keyring() const { return keyring_; }

private:
    mutable std::mutex mutex_;
    QKSettings values_;
    QKKeyring* const keyring_;
};
