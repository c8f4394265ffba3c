/*
 * Implements the store's whole-record copies, its grouped setters and its round trip through the
 * profile. Every step holds mutex_ only for one copy or assignment. load and save hold it just
 * while copying the record, so the file work in loadSettings and saveSettings runs unlocked and
 * host jobs reading fields are not held up by it.
 */
#include "gui/core/QKSettingsStore.h"

QKSettings QKSettingsStore::values() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return values_;
}

void QKSettingsStore::setValues(const QKSettings& values) {
    std::lock_guard<std::mutex> lock(mutex_);
    values_ = values;
}

void QKSettingsStore::setHostSettings(const TsString& hostName, const TsString& port,
                                      const TsString& separator) {
    // change() holds the lock across all three assignments, so a host job never sees a new host
    // name paired with the old port.
    change([&](QKWindowSettings& s) {
        s.hostName = hostName;
        s.port = port;
        s.separator = separator;
    });
}

void QKSettingsStore::setTarqViewSettings(const TsString& userName, const TsString& password,
                                          const TsString& maxLines, const TsString& wildcard) {
    change([&](QKWindowSettings& s) {
        s.userName = userName;
        s.password = password;
        s.maxLines = maxLines;
        s.wildcard = wildcard;
    });
}

void QKSettingsStore::resetFonts() {
    std::lock_guard<std::mutex> lock(mutex_);
    values_.mainFont = defaultMainFont();
    values_.containerFont = defaultContainerFont();
    values_.outputFont = defaultOutputFont();
}

void QKSettingsStore::load(const TsString& path, QKPasswordGuard& guard, TsString* failure) {
    // Read into a copy: the profile is a file, and readers of the record must not wait on it.
    QKSettings loaded = values();
    loadSettings(path, loaded, guard, failure);
    setValues(loaded);
}

bool QKSettingsStore::save(const TsString& path, QKPasswordGuard& guard, QKSettingsGroups groups,
                           TsString* failure) const {
    return saveSettings(path, values(), guard, groups, failure);
}
