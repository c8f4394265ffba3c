// Reading and writing the program's settings in the profile Koralt.INI.
//
// QKSettings is every value the profile keeps, as plain data, so the rules of the profile
// (which keys form a group, which defaults apply when a key is missing, how the option
// flags and the password are stored) live here and are tested without windows. The
// program holds one of them in its QKSettingsStore (gui/core/QKSettingsStore.h): a new
// setting is a field here and its key in the profile, nothing more.
//
//   QKSettings s;                                  // the start values of a run
//   loadSettings(koraltProfilePath(), s, guard);   // never fails; defaults fill gaps
//   ...
//   saveSettings(koraltProfilePath(), s, guard, QKSettingsGroups::all());
//
// Keys are read in groups; the first missing (or unreadable) key of a group ends it,
// keeps what the group had read so far and applies the group's fallback. A profile
// that cannot be opened at all gives the fallback values of a first run.
//
// The password is never written as it stands. A QKPasswordGuard turns it into a
// protected form for ZXPass and back; a ZXPass value the guard does not recognise is
// the letter-rotated form that older profiles hold, and is read back with rot13.
#pragma once

#include "host/core/QKPersonality.h"
#include "tessel/core/TsFont.h"
#include "tessel/core/TsString.h"

#include <cstddef>
#include <optional>

class TsProfile;

constexpr int kHistorySize = 15;
constexpr int kQueryCriteria = 9;
constexpr int kQueryHistorySize = 5;
constexpr int kQueryConjunctions = 2;

// The fonts a fresh installation starts with and "reset fonts" goes back to.
TsFont defaultMainFont();
TsFont defaultContainerFont();
TsFont defaultOutputFont();

// Puts text in front of a history of size entries: entries 0 to size-2 move one place
// down and the last one is dropped. No check for duplicates: callers decide when a text
// counts as new (most compare it with entry 0 only).
void pushHistory(TsString* history, std::size_t size, const TsString& text);
template <std::size_t N> void pushHistory(TsString (&history)[N], const TsString& text) {
    pushHistory(history, N, text);
}

// The option flags of Settings1Bitfield. The personality holds its bit's value when set.
enum QKSettingsFlag : int {
    kFlagRemindAtStartup = 0x01,
    kFlagPromptOnExit = 0x02,
    kFlagFindCaseSensitive = 0x04,
    kFlagTextFindCaseSensitive = 0x08,
    kFlagLogTransactions = 0x10,
    kFlagPersonalityTarqView = 0x20,
    kFlagFieldFindCaseSensitive = 0x40,
    kFlagFindSearchTarq = 0x80,
};

// The search histories of the Find, Text Find, Find in fields, Locate and Query windows.
// Entry 0 is the newest; an unused entry is the empty text.
struct QKSearchHistories {
    TsString find[kHistorySize];
    TsString outputFind[kHistorySize];
    TsString fieldFind[kHistorySize];
    TsString locate[kHistorySize];
    // query[k - 1][i]: entry i of query criterion k (1 to 9).
    TsString query[kQueryCriteria][kQueryHistorySize];
    TsString queryConj[kQueryConjunctions];

    friend bool operator==(const QKSearchHistories&, const QKSearchHistories&) = default;
};

struct QKWindowSettings {
    // Host connection and TARQView identification.
    TsString hostName;
    TsString port;
    TsString separator = "|";
    TsString userName;
    TsString password;
    TsString maxLines = "15000";
    TsString wildcard;
    // Host files. The DD names are not stored: every run starts with WKTPARM.
    TsString loadDataset;
    TsString loadDD = "WKTPARM";
    TsString loadMember;
    bool useLoadDD = false;
    TsString saveDataset;
    TsString saveDD = "WKTPARM";
    TsString saveMember;
    bool useSaveDD = false;
    // Layout.
    int mainSplitPercentage = 50;
    int aggSplitPercentage = 50;
    TsString lastFileLoaded;
    // Option flags.
    bool remindAtStartup = false;
    bool promptOnExit = true;
    bool findCaseSensitive = false;
    bool textFindCaseSensitive = false;
    bool logTransactions = false;
    QKPersonality personality = QKPersonality::koralt;
    bool fieldFindCaseSensitive = false;
    bool findSearchTarq = false;

    int flagsBitfield() const;
    void setFlagsFromBitfield(int bits);

    friend bool operator==(const QKWindowSettings&, const QKWindowSettings&) = default;
};

struct QKSettings : QKWindowSettings {
    // What new windows take when they are built.
    TsFont mainFont = defaultMainFont();
    TsFont containerFont = defaultContainerFont();
    TsFont outputFont = defaultOutputFont();
    QKSearchHistories histories;

    friend bool operator==(const QKSettings&, const QKSettings&) = default;
};

// Which groups saveSettings writes.
struct QKSettingsGroups {
    bool layout = false; // splits, last file, histories, option flags
    bool fonts = false;
    bool host = false; // host connection and TARQView identification
    bool hostFiles = false;
    static QKSettingsGroups all() { return {true, true, true, true}; }
    static QKSettingsGroups fontsOnly() { return {false, true, false, false}; }
};

// Turns the password into the form stored under ZXPass and back.
class QKPasswordGuard {
public:
    virtual ~QKPasswordGuard() = default;
    // The protected form of a non-empty password. Throws TsException when it cannot
    // protect it; the caller then stores no password rather than a readable one.
    virtual TsString protect(const TsString& password) = 0;
    // The password for a stored form this guard wrote; std::nullopt when the form is not
    // one of its own. A form of its own that no longer opens (key lost, text damaged)
    // gives the empty password.
    virtual std::optional<TsString> unprotect(const TsString& stored) = 0;
};

// A credential store of the desktop, which files a password under its profile's path so
// that the profile itself holds only a mark.
class QKKeyring {
public:
    virtual ~QKKeyring() = default;
    // false when the store did not take it.
    virtual bool store(const TsString& profilePath, const TsString& password) = 0;
    // The password filed for the profile; none when there is none or the store is out of
    // reach.
    virtual std::optional<TsString> lookup(const TsString& profilePath) = 0;
};

// Letter rotation by 13 places in each alphabet; every other byte stays. Its own inverse.
TsString rot13(const TsString& text);

// Where Koralt.INI lives: $KORALT_INI when set, else the koralt folder in the user's
// configuration folder ($XDG_CONFIG_HOME, or ~/.config).
TsString koraltProfilePath();

// Fills s from the profile at path; s holds the start values of the fields beforehand.
// A profile that cannot be opened gives the first-run values; the reason goes to
// *failure when given (a missing file is no failure: it is an empty profile).
void loadSettings(const TsString& path, QKSettings& s, QKPasswordGuard& guard,
                  TsString* failure = nullptr);
void loadSettings(TsProfile& profile, QKSettings& s, QKPasswordGuard& guard);
// Writes the chosen groups, each one committed to the file before the next. Returns
// false when the profile failed, with the reason in *failure when given; the groups
// written before the failure stay written.
bool saveSettings(const TsString& path, const QKSettings& s, QKPasswordGuard& guard,
                  QKSettingsGroups groups, TsString* failure = nullptr);
