// A credential store of the test's own, in memory: what it was handed, filed by profile
// path, and whether it takes more; the desktop's store is never reached.
#pragma once

#include "gui/core/QKSettingsProfile.h"

#include <map>
#include <string>

class FakeKeyring : public QKKeyring {
public:
    bool takes = true;
    std::map<std::string, TsString> filed;

    bool store(const TsString& profilePath, const TsString& password) override {
        if (takes)
            filed[profilePath.str()] = password;
        return takes;
    }
    std::optional<TsString> lookup(const TsString& profilePath) override {
        auto it = filed.find(profilePath.str());
        if (it == filed.end())
            return std::nullopt;
        return it->second;
    }
};
