/*
 * Reads and writes the program's settings in one profile file through TsProfile. loadSettings
 * reads keys in groups, each inside its own exception guard: a missing key ends only its group,
 * whose fallback, if any, then applies. saveSettings writes only the groups asked for and flushes
 * after each one, so groups already flushed stay written when a later one fails. The font and
 * history tables pair key prefixes with member pointers, so reading and writing use the same key
 * names. Passwords pass through a QKPasswordGuard on both ways.
 */
#include "gui/core/QKSettingsProfile.h"

#include "model/core/QKTextIds.h"
#include "tessel/core/TsException.h"
#include "tessel/core/TsProfile.h"
#include "tessel/core/TsStringTable.h"

#include <cstdlib>
#include <functional>

namespace {

const char* const kApplication = "Koralt";

// Both readFont and writeFont loop over this table, so a font's key names are defined in one
// place.
struct FontKeys {
    const char* prefix;
    TsFont QKSettings::*font;
};
const FontKeys kFonts[] = {
    {"MainFont", &QKSettings::mainFont},
    {"CnrFont", &QKSettings::containerFont},
    {"OutFont", &QKSettings::outputFont},
};

struct HistoryKeys {
    const char* prefix;
    TsString (QKSearchHistories::*entries)[kHistorySize];
};
// Entry i of a history is stored under the prefix followed by i, from 0 to kHistorySize-1.
const HistoryKeys kHistories[] = {
    {"FindHistory", &QKSearchHistories::find},
    {"OutputFindHistory", &QKSearchHistories::outputFind},
    {"ZXFindHistory", &QKSearchHistories::fieldFind},
    {"LocateHistory", &QKSearchHistories::locate},
};

TsString key(const char* prefix, int n) {
    return TsString(prefix) + TsString(n);
}
TsString queryKey(int criterion, int entry) {
    // Criterion 3, entry 4 gives key number 34; entries stay below 10, so keys of different
    // criteria never collide.
    return key("QueryHistory", criterion * 10 + entry);
}
TsString conjKey(int n) {
    return key("QueryHistoryConj", n);
}

// A group of keys: read in order inside one guard; the first key that fails ends it.
void group(const std::function<void()>& read, const std::function<void()>& fallback = {}) {
    // Keys read before the failing one keep their new values, and fields after it keep what s
    // held. Only groups given a fallback reset anything.
    try {
        read();
    } catch (const TsException&) {
        if (fallback)
            fallback();
    }
}

// Empties the four histories listed in kHistories; the query histories are left alone.
void clearHistories(QKSearchHistories& h) {
    for (const HistoryKeys& k : kHistories)
        for (TsString& e : h.*k.entries)
            e = TsString();
}

// Empties only the criteria histories; queryConj is left as it is.
void clearQueryHistory(QKSearchHistories& h) {
    for (auto& criterion : h.query)
        for (TsString& e : criterion)
            e = TsString();
}

// Used when the profile cannot be opened: only remind-at-startup and prompt-on-exit are on, and
// every other flag is off.
void setFirstRunDefaults(QKSettings& s) {
    s.hostName = TsStringTable::get(textDefaultHostName);
    s.port = "6767";
    s.setFlagsFromBitfield(kFlagRemindAtStartup | kFlagPromptOnExit);
    s.lastFileLoaded = TsStringTable::get(textSourceFilePattern);
}

TsString decodePassword(const TsString& stored, QKPasswordGuard& guard) {
    if (stored.isEmpty())
        return TsString();
    // A stored value the guard cannot unprotect is read as rot13 text.
    if (std::optional<TsString> plain = guard.unprotect(stored))
        return *plain;
    return rot13(stored);
}

TsString encodePassword(const TsString& password, QKPasswordGuard& guard) {
    if (password.isEmpty())
        return TsString();
    // An empty password stays empty and never reaches the guard.
    try {
        return guard.protect(password);
    } catch (const TsException&) {
        // Better to ask the operator for the password again than to store it readable.
        return TsString();
    }
}

// Any missing key throws and ends this font's group, so the fields after it keep their earlier
// values.
void readFont(TsProfile& p, const char* prefix, TsFont& f) {
    f.vectorOnly = p.integerWithKey(TsString(prefix) + "Vector") != 0;
    f.nonPropOnly = p.integerWithKey(TsString(prefix) + "NonProp") != 0;
    f.name = p.elementWithKey(TsString(prefix) + "Face");
    f.pointSize = static_cast<int>(p.integerWithKey(TsString(prefix) + "Size"));
    f.bold = p.integerWithKey(TsString(prefix) + "Bold") != 0;
    f.italic = p.integerWithKey(TsString(prefix) + "Italic") != 0;
}

// Writes the same six suffixes readFont reads, with flags stored as 0 or 1.
void writeFont(TsProfile& p, const char* prefix, const TsFont& f) {
    p.addOrReplaceElementWithKey(TsString(prefix) + "Vector", f.vectorOnly ? 1 : 0);
    p.addOrReplaceElementWithKey(TsString(prefix) + "NonProp", f.nonPropOnly ? 1 : 0);
    p.addOrReplaceElementWithKey(TsString(prefix) + "Face", f.name);
    p.addOrReplaceElementWithKey(TsString(prefix) + "Size", f.pointSize);
    p.addOrReplaceElementWithKey(TsString(prefix) + "Bold", f.bold ? 1 : 0);
    p.addOrReplaceElementWithKey(TsString(prefix) + "Italic", f.italic ? 1 : 0);
}

// Narrows the profile's long values to the int fields.
int asInt(long v) {
    return static_cast<int>(v);
}

} // namespace

TsFont defaultMainFont() {
    return TsFont{"System", 10};
}
TsFont defaultContainerFont() {
    return TsFont{"Helv", 8};
}
TsFont defaultOutputFont() {
    return TsFont{"Courier", 10};
}

void pushHistory(TsString* history, std::size_t size, const TsString& text) {
    if (size == 0)
        return;
    for (std::size_t i = size - 1; i > 0; --i)
        history[i] = history[i - 1];
    history[0] = text;
}

// Packs the flags in the layout setFlagsFromBitfield reads. The Koralt personality leaves its bit
// clear, so a value of 0 means every flag off and the Koralt personality.
int QKWindowSettings::flagsBitfield() const {
    int bits = 0;
    bits |= remindAtStartup ? kFlagRemindAtStartup : 0;
    bits |= promptOnExit ? kFlagPromptOnExit : 0;
    bits |= findCaseSensitive ? kFlagFindCaseSensitive : 0;
    bits |= textFindCaseSensitive ? kFlagTextFindCaseSensitive : 0;
    bits |= logTransactions ? kFlagLogTransactions : 0;
    bits |= personality == QKPersonality::tarqView ? kFlagPersonalityTarqView : 0;
    bits |= fieldFindCaseSensitive ? kFlagFieldFindCaseSensitive : 0;
    bits |= findSearchTarq ? kFlagFindSearchTarq : 0;
    return bits;
}

// Every flag is set from bits, so a bit that is missing turns its flag off; bits with no named
// flag are ignored.
void QKWindowSettings::setFlagsFromBitfield(int bits) {
    remindAtStartup = (bits & kFlagRemindAtStartup) != 0;
    promptOnExit = (bits & kFlagPromptOnExit) != 0;
    findCaseSensitive = (bits & kFlagFindCaseSensitive) != 0;
    textFindCaseSensitive = (bits & kFlagTextFindCaseSensitive) != 0;
    logTransactions = (bits & kFlagLogTransactions) != 0;
    personality =
        (bits & kFlagPersonalityTarqView) ? QKPersonality::tarqView : QKPersonality::koralt;
    fieldFindCaseSensitive = (bits & kFlagFieldFindCaseSensitive) != 0;
    findSearchTarq = (bits & kFlagFindSearchTarq) != 0;
}

// Indexes run from 1 to length. Only ASCII letters move 13 places and all other characters stay,
// so applying it twice gives back the text: "Abc" becomes "Nop".
TsString rot13(const TsString& text) {
    TsString out(text);
    for (std::size_t i = 1; i <= out.length(); ++i) {
        char c = out.charAt(i);
        if (c >= 'a' && c <= 'z')
            out.setCharAt(i, static_cast<char>('a' + (c - 'a' + 13) % 26));
        else if (c >= 'A' && c <= 'Z')
            out.setCharAt(i, static_cast<char>('A' + (c - 'A' + 13) % 26));
    }
    return out;
}

TsString koraltProfilePath() {
    // A non-empty KORALT_INI is used as the full path.
    const char* explicitPath = std::getenv("KORALT_INI");
    if (explicitPath && *explicitPath)
        return TsString(explicitPath);
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    TsString base;
    // XDG_CONFIG_HOME counts only when it is an absolute path. Otherwise HOME=/home/u gives
    // /home/u/.config/koralt/Koralt.INI.
    if (xdg && *xdg == '/') {
        base = TsString(xdg);
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = TsString(home) + "/.config";
    } else {
        // With neither variable set, the file is relative to the current directory.
        return TsString("Koralt.INI");
    }
    return base + "/koralt/Koralt.INI";
}

void loadSettings(const TsString& path, QKSettings& s, QKPasswordGuard& guard, TsString* failure) {
    // The optional lets the profile be built inside the try and used after it.
    std::optional<TsProfile> profile;
    try {
        profile.emplace(path);
    } catch (const TsException& e) {
        if (failure)
            *failure = e.text();
        // Only the fields setFirstRunDefaults sets and the histories change; fonts, user and the
        // other fields keep what s already held.
        setFirstRunDefaults(s);
        clearHistories(s.histories);
        clearQueryHistory(s.histories);
        return;
    }
    loadSettings(*profile, s, guard);
}

void loadSettings(TsProfile& p, QKSettings& s, QKPasswordGuard& guard) {
    // The keys below name no application, so the default application is set once before any read.
    p.setDefaultApplicationName(kApplication);
    // Each font is its own group, so one missing font leaves the others read.
    for (const FontKeys& f : kFonts)
        group([&] { readFont(p, f.prefix, s.*f.font); });
    group(
        [&] {
            s.hostName = p.elementWithKey("HostName");
            s.port = p.elementWithKey("Port");
        },
        [&] {
            s.port = "6767";
            s.hostName = TsStringTable::get(textDefaultHostName);
        });
    // This group has no fallback; from a missing key on, the user, password and max lines keep
    // their earlier values.
    group([&] {
        s.userName = p.elementWithKey("ZXUser");
        s.password = decodePassword(p.elementWithKey("ZXPass"), guard);
        s.maxLines = p.elementWithKey("ZXMaxLines");
    });
    group([&] { s.separator = p.elementWithKey("Separator"); },
          [&] { s.separator = TsString('|'); });
    group([&] { s.wildcard = p.elementWithKey("ZXWildcard"); },
          [&] { s.wildcard = TsStringTable::get(textDefaultWildcard); });
    group([&] {
        s.loadDataset = p.elementWithKey("LoadDataset");
        // The DD names are fixed here rather than read from the profile. Each is set only after
        // the key before it was read.
        s.loadDD = "WKTPARM";
        s.loadMember = p.elementWithKey("LoadMember");
        s.saveDataset = p.elementWithKey("SaveDataset");
        s.saveDD = "WKTPARM";
        s.saveMember = p.elementWithKey("SaveMember");
        s.useSaveDD = p.integerWithKey("UseSaveDD") != 0;
        s.useLoadDD = p.integerWithKey("UseLoadDD") != 0;
    });
    group([&] {
        s.mainSplitPercentage = asInt(p.integerWithKey("MainSplitPercentage"));
        s.aggSplitPercentage = asInt(p.integerWithKey("AggSplitPercentage"));
    });
    // A missing bitfield gives the first-run flags, the same ones setFirstRunDefaults sets.
    group([&] { s.setFlagsFromBitfield(asInt(p.integerWithKey("Settings1Bitfield"))); },
          [&] { s.setFlagsFromBitfield(kFlagRemindAtStartup | kFlagPromptOnExit); });
    group([&] { s.lastFileLoaded = p.elementWithKey("LastFileLoaded"); },
          [&] { s.lastFileLoaded = TsStringTable::get(textSourceFilePattern); });
    // One missing entry sends all four histories to the fallback, which empties them all,
    // including entries already read.
    group(
        [&] {
            for (const HistoryKeys& h : kHistories)
                for (int i = 0; i < kHistorySize; ++i)
                    (s.histories.*h.entries)[i] = p.elementWithKey(key(h.prefix, i));
        },
        [&] { clearHistories(s.histories); });
    // The conjunctions are read first. On any failure all criteria are emptied and both
    // conjunctions become "=".
    group(
        [&] {
            for (int n = 1; n <= kQueryConjunctions; ++n)
                s.histories.queryConj[n - 1] = p.elementWithKey(conjKey(n));
            for (int k = 1; k <= kQueryCriteria; ++k)
                for (int i = 0; i < kQueryHistorySize; ++i)
                    s.histories.query[k - 1][i] = p.elementWithKey(queryKey(k, i));
        },
        [&] {
            clearQueryHistory(s.histories);
            for (TsString& c : s.histories.queryConj)
                c = "=";
        });
}

// Opening the profile or any write may throw. The error text then goes to failure, if given, and
// the answer is false.
bool saveSettings(const TsString& path, const QKSettings& s, QKPasswordGuard& guard,
                  QKSettingsGroups groups, TsString* failure) {
    try {
        TsProfile p(path);
        p.setDefaultApplicationName(kApplication);
        // The layout group also carries the last file, every history and the flags bitfield.
        if (groups.layout) {
            p.addOrReplaceElementWithKey("MainSplitPercentage", s.mainSplitPercentage);
            p.addOrReplaceElementWithKey("AggSplitPercentage", s.aggSplitPercentage);
            p.addOrReplaceElementWithKey("LastFileLoaded", s.lastFileLoaded);
            for (const HistoryKeys& h : kHistories)
                for (int i = 0; i < kHistorySize; ++i)
                    p.addOrReplaceElementWithKey(key(h.prefix, i), (s.histories.*h.entries)[i]);
            for (int n = 1; n <= kQueryConjunctions; ++n)
                p.addOrReplaceElementWithKey(conjKey(n), s.histories.queryConj[n - 1]);
            for (int k = 1; k <= kQueryCriteria; ++k)
                for (int i = 0; i < kQueryHistorySize; ++i)
                    p.addOrReplaceElementWithKey(queryKey(k, i), s.histories.query[k - 1][i]);
            p.addOrReplaceElementWithKey("Settings1Bitfield", s.flagsBitfield());
            // Each group is flushed on its own, so a failure in a later group leaves this one
            // written.
            p.flush();
        }
        if (groups.fonts) {
            for (const FontKeys& f : kFonts)
                writeFont(p, f.prefix, s.*f.font);
            p.flush();
        }
        if (groups.host) {
            p.addOrReplaceElementWithKey("HostName", s.hostName);
            p.addOrReplaceElementWithKey("Port", s.port);
            p.addOrReplaceElementWithKey("Separator", s.separator);
            p.addOrReplaceElementWithKey("ZXUser", s.userName);
            // The password is stored only in the form encodePassword answers, which is empty when
            // the guard fails.
            p.addOrReplaceElementWithKey("ZXPass", encodePassword(s.password, guard));
            p.addOrReplaceElementWithKey("ZXMaxLines", s.maxLines);
            p.addOrReplaceElementWithKey("ZXWildcard", s.wildcard);
            p.flush();
        }
        // Neither DD name is written; loadSettings always sets both to the fixed name.
        if (groups.hostFiles) {
            p.addOrReplaceElementWithKey("LoadDataset", s.loadDataset);
            p.addOrReplaceElementWithKey("LoadMember", s.loadMember);
            p.addOrReplaceElementWithKey("UseLoadDD", s.useLoadDD ? 1 : 0);
            p.addOrReplaceElementWithKey("SaveDataset", s.saveDataset);
            p.addOrReplaceElementWithKey("SaveMember", s.saveMember);
            p.addOrReplaceElementWithKey("UseSaveDD", s.useSaveDD ? 1 : 0);
            p.flush();
        }
        return true;
    } catch (const TsException& e) {
        if (failure)
            *failure = e.text();
        return false;
    }
}
