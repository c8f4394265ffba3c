// TsProfile: a named settings profile, kept as an INI file.
//
// A profile holds keys grouped under application names; each key holds a text or a
// signed 32-bit integer (stored as its decimal text). Reading a key that is not there
// throws TsAccessError, so a caller reads a group of keys inside one try block and lets
// the first missing key end the group. Key and application names compare without
// regard to case, as INI files are edited by hand.
//
//   TsProfile profile(path);                 // a missing file is an empty profile
//   profile.setDefaultApplicationName("Koralt");
//   TsString host = profile.elementWithKey("HostName");
//   profile.addOrReplaceElementWithKey("Port", 6767);
//   profile.flush();                         // writes the file, or throws
//
// Changes stay in memory until flush() (or the destructor, which swallows failures).
// flush() writes the file as writeFileAtomically does (a failed write never leaves half a
// profile); the file is private to its owner (mode 0600).
// Comment lines and unknown lines survive a rewrite.
#pragma once

#include "TsString.h"

#include <string_view>
#include <vector>

class TsProfile {
public:
    // Opens the profile stored at path. A file that does not exist is an empty profile
    // and is created by the first flush. Throws TsAccessError when the file exists but
    // cannot be read.
    explicit TsProfile(const TsString& path);
    ~TsProfile();
    TsProfile(const TsProfile&) = delete;
    TsProfile& operator=(const TsProfile&) = delete;

    const TsString& path() const { return path_; }

    // The application used when a call passes none (an empty name).
    TsProfile& setDefaultApplicationName(const TsString& app);

    // The text of a key; TsAccessError when the key or the application is missing.
    TsString elementWithKey(const TsString& key, const TsString& app = TsString()) const;
    // The value of a key as a 32-bit integer; TsAccessError when it is missing or its
    // text is no decimal number in range.
    long integerWithKey(const TsString& key, const TsString& app = TsString()) const;

    TsProfile& addOrReplaceElementWithKey(const TsString& key, const TsString& value,
                                          const TsString& app = TsString());
    TsProfile& addOrReplaceElementWithKey(const TsString& key, long value,
                                          const TsString& app = TsString());
    TsProfile& addOrReplaceElementWithKey(const TsString& key, int value,
                                          const TsString& app = TsString()) {
        return addOrReplaceElementWithKey(key, static_cast<long>(value), app);
    }
    TsProfile& addOrReplaceElementWithKey(const TsString& key, const char* value,
                                          const TsString& app = TsString()) {
        return addOrReplaceElementWithKey(key, TsString(value), app);
    }
    bool containsApplication(const TsString& app = TsString()) const;
    std::size_t numberOfKeys(const TsString& app = TsString()) const;
    std::size_t numberOfApplications() const;

    // Writes pending changes; TsAccessError when the file cannot be written (the old
    // file then stays as it was).
    void flush();

    // The file format, exposed for tests and the fuzzer: parse() never fails, and
    // serialize(parse(x)) parses to the same keys and values.
    struct Line {
        bool isEntry = false;
        TsString key;   // entries only
        TsString value; // entries: the decoded value; other lines: the raw text
    };
    struct Section {
        TsString name;
        bool header = true; // false only for the lines before the first [section]
        std::vector<Line> lines;
    };
    static std::vector<Section> parse(std::string_view text);
    static std::string serialize(const std::vector<Section>& sections);

private:
    const TsString& appOrDefault(const TsString& app) const;
    const Section* findSection(const TsString& app) const;
    Section* findSection(const TsString& app);
    static const Line* findLine(const Section& s, const TsString& key);

    TsString path_;
    TsString defaultApp_;
    std::vector<Section> sections_;
    bool dirty_ = false;
};
