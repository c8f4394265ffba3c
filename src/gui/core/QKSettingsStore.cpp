#include "gui/core/QKSettingsStore.h"

QKSettings QKSettingsStore::values() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return values_;
}

void QKSettingsStore::setValues(const QKSettings& values) {
    std::lock_guard<std::mutex> lock(mutex_);
    values_ = values;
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
