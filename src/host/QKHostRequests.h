// The host file, ping and stop requests, run on job threads.
//
//   pingHost       connection test and server level (silent at start-up, logged for the
//                  Test button of the host communications settings);
//   stopHostServer ask the host server to end;
//   getHostFile    read KORALT source from a host file into the built trees;
//   putHostFile    write the generated source to a host file, optionally running it.
//
// Each builds one request, sends it through hostTransaction (the silent ping straight
// through hostExchange) and turns the reply into status-line messages, message boxes
// and changes of the main window, all through the site it is handed. Put-file sends the
// check-first form and, after the operator agreed to overwrite, the plain form.
#pragma once

#include "host/core/QKHostProtocol.h"
#include "tessel/core/TsString.h"

class QKHostSite;

// Flags of pingHost.
enum { QKPingLogged = 1, QKPingNotifyUnavailable = 2 };

// Returns 1 when the reply's return code word is "8", else the exchange's return value.
int pingHost(QKHostSite& site, const TsString& host, int port, const TsString& user,
             const TsString& password, int flags);
void stopHostServer(QKHostSite& site);
// clearTrees true for Open, false for Merge. The file is a data set name, or a DD name
// and member joined by a point (ddFlag true).
void getHostFile(QKHostSite& site, bool clearTrees, TsString file, bool ddFlag);
void putHostFile(QKHostSite& site, TsString file, bool ddFlag, QKSaveMode mode);

// The site's connection settings, read once per request.
struct QKHostConnection {
    TsString host;
    int port;
    TsString user;
    TsString password;
};
QKHostConnection hostConnection(QKHostSite& site);

// A port text as the requests read it: a decimal number, blanks around it allowed;
// anything else, a trailing letter included, gives a value that the client refuses with
// its own message.
int portNumber(const TsString& text);
