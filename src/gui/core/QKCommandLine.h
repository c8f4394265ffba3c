// The program's command line: "/" options H (host name), P (port) and M (personality),
// each followed by its value as the next word.
//
// main joins its arguments into one line, each followed by a blank, and parses it once;
// the main window applies the values after it has loaded the settings profile, so a
// host or port given here replaces the saved one for this run (and is saved with the
// settings at exit), and a personality letter K or T overrides the saved personality.
//
//   TsString host, port, personality;
//   parseCommandLine(joinCommandLine(argc, argv), host, port, personality);
//   QKMainWindow window(settings, frameMain, host, port, personality);
#pragma once

#include "host/core/QKPersonality.h"
#include "tessel/core/TsString.h"

// The options of a command line: /H host, /P port and /M personality, empty when not given.
struct QKCommandLine {
    TsString host;
    TsString port;
    TsString personality;
    bool allKnown = true; // false when some other option was given (and ignored)
};

// Splits the line into options. Option letters are compared after upper-casing; a
// later option of the same letter wins; text before the first "/" is ignored.
QKCommandLine parseCommandLine(const TsString& commandLine);

// The arguments after the program name, each followed by one blank: "/H myhost ".
TsString joinCommandLine(int argc, const char* const* argv);

// The personality a /M option chooses: its first letter upper-cased, K for KORALT,
// T for TARQView; an empty option or any other letter keeps the loaded one.
QKPersonality personalityFromOption(const TsString& option, QKPersonality loaded);
