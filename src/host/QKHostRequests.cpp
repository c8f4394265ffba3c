/*
 * These are the host requests, built on hostTransaction. Each one reads the site's connection
 * settings, sends one request, splits the reply into its return-code word and the rest, and
 * reports through the site. Get and put turn the menus off and show a placeholder for their whole
 * run, then restore both on every path. Put first sends the check-first form; on -4 or -8 it asks
 * the operator, and only on Yes does it send the plain form.
 */
#include "host/QKHostRequests.h"

#include "host/QKHostSite.h"
#include "host/QKHostTransaction.h"
#include "host/core/QKHostClient.h"
#include "host/core/QKHostProtocol.h"
#include "model/core/QKIds.h"
#include "model/core/QKTextIds.h"
#include "tessel/core/TsStringTable.h"

using namespace QKHost;

namespace {
// Builds a box owned by the main window, with its title looked up in the string table by id.
sHostBox box(unsigned long title, const TsString& text, sHostBox::Icon icon,
             sHostBox::Buttons buttons = sHostBox::Ok, int defaultButton = 1) {
    return hostBox(TsStringTable::get(title), text, icon, buttons, defaultButton);
}

// A put request's return code and the text behind it.
struct PutReply {
    long code = 0;
    TsString rest;
};

// Returns the reply's code word as a number, plus the text after it. checkFirst selects the form
// whose -4 and -8 codes mean the host file already exists.
PutReply sendPut(QKHostSite& site, const QKHostConnection& c, QKSaveMode mode, bool dd,
                 bool checkFirst, const TsString& file, const TsString& source) {
    sHostReply reply =
        hostTransaction(site, c.host, c.port,
                        putFileRequest(mode, dd, checkFirst, c.user, c.password, file, source));
    sReplyWords w = splitReturnCode(reply.text);
    return {returnCodeValue(w.code), std::move(w.rest)};
}
} // namespace

QKHostConnection hostConnection(QKHostSite& s) {
    return {s.hostName(), portNumber(s.port()), s.userName(), s.password()};
}

// Gives -1 for text that is no number or is negative, and 65536 for anything above 65535; both lie
// outside the port range. For example, "8080" gives 8080 and "70000" gives 65536.
int portNumber(const TsString& text) {
    // The settings take the port as typed: "67a" must not reach port 67.
    std::optional<long> v = text.toInt();
    if (!v || *v < 0)
        return -1;
    return *v > 65535 ? 65536 : static_cast<int>(*v);
}

int pingHost(QKHostSite& s, const TsString& host, int port, const TsString& user,
             const TsString& password, int flags) {
    QKHostRequest request = pingRequest(user, password);
    sHostReply reply;
    // A logged ping goes through hostTransaction, so it is logged and a failed exchange raises a
    // box. An unlogged ping talks to the host directly and shows nothing.
    if (flags & QKPingLogged) {
        s.setStatusText(TsStringTable::format(textSearchingHost, host));
        reply = hostTransaction(s, host, port, request);
    } else {
        reply = hostExchange(host, port, request.text());
    }
    // rc starts as the exchange's own return code; only the "8" reply overrides it, with 1.
    int rc = reply.rc;
    sReplyWords w = splitReturnCode(reply.text);
    if (flags & QKPingLogged)
        s.setStatusText(w.rest);
    // A "0" reply carries the server level after its code word. Below 1.05 the backlevel notice is
    // shown: 1.0 warns, 1.1 does not.
    if (w.code == "0") {
        float level = pingServerLevel(w.rest);
        s.setServerLevel(level);
        if (level < 1.05f)
            s.messageBox(box(textProgramTitle, TsStringTable::get(textServerBacklevel),
                             sHostBox::Information));
    } else if (w.code == "8") {
        rc = 1;
        if (flags & QKPingNotifyUnavailable)
            s.sendCommand(cmdHostUnavailable);
    }
    return rc;
}

void stopHostServer(QKHostSite& s) {
    QKHostConnection c = hostConnection(s);
    s.setStatusText(TsStringTable::get(textStoppingServer));
    sHostReply reply = hostTransaction(s, c.host, c.port, stopRequest());
    s.setStatusText(splitReturnCode(reply.text).rest);
}

void getHostFile(QKHostSite& s, bool clearTrees, TsString file, bool ddFlag) {
    s.enableMenus(false);
    s.showRightOpening(true);
    QKHostConnection c = hostConnection(s);
    s.setStatusText(TsStringTable::format(textOpenFileStarted, file));
    sHostReply reply =
        hostTransaction(s, c.host, c.port, getFileRequest(c.user, c.password, file, ddFlag));
    sReplyWords w = splitReturnCode(reply.text);
    // Only code 0 carries the file: the rest of the reply is its source text.
    if (returnCodeValue(w.code) == 0) {
        s.setStatusText(TsStringTable::format(textOpenFileFinished, file));
        QKImportResult result = s.importSource(w.rest, clearTrees);
        // NoStatements stays silent; only text that fails to parse, or statements that match no
        // template, get the notice.
        if (result == QKImportResult::ParseFailed || result == QKImportResult::NoneMatched) {
            TsString text = TsStringTable::format(textNoStatementsInFile, file);
            s.setStatusText(text);
            s.messageBox(box(textOpenFileTitle, text, sHostBox::Information));
        }
        // A merge leaves the trees marked modified; an open marks them unmodified.
        s.setSourceModified(s.mergeMode());
    } else {
        s.setStatusText(w.rest);
    }
    s.showRightOpening(false);
    s.enableMenus(true);
}

void putHostFile(QKHostSite& s, TsString file, bool dd, QKSaveMode mode) {
    s.enableMenus(false);
    s.showRightSaving(true);
    const QKGeneratedSource generated = s.generateSource();
    const TsString& source = generated.text;
    // With nothing generated, no request is sent at all.
    if (!generated.generated) {
        s.messageBox(box(textProgramTitle, TsStringTable::get(textNothingToSave), sHostBox::Error));
    } else {
        QKHostConnection c = hostConnection(s);
        s.setStatusText(TsStringTable::format(textSaveFileStarted, file));
        PutReply put = sendPut(s, c, mode, dd, true, file, source);
        bool overwrite = false;
        if (put.code == 0) {
            s.setStatusText(TsStringTable::format(textSaveFileFinished, file));
        } else if (put.code == -4 || put.code == -8) {
            sHostBox ask =
                put.code == -4
                    ? box(textHostFileExistsTitle, TsStringTable::get(textHostFileIsSource),
                          sHostBox::Question, sHostBox::YesNoCancel, 2)
                    : box(textHostFileExistsTitle, TsStringTable::get(textHostFileIsOther),
                          sHostBox::Warning, sHostBox::YesNoCancel, 1);
            // Any answer but Yes, Cancel included, ends the save with the file left as it is.
            overwrite = s.messageBox(ask) == TsAnswer::yes;
            if (!overwrite)
                s.setStatusText(TsStringTable::format(textSaveFileCanceled, file));
        } else {
            s.setStatusText(put.rest);
        }
        if (overwrite) {
            // The second send drops the check, and its result replaces the first on the status
            // line.
            put = sendPut(s, c, mode, dd, false, file, source);
            s.setStatusText(put.code == 0 ? TsStringTable::format(textSaveFileFinished, file)
                                          : put.rest);
        }
    }
    // Reached on every path, so the menus come back even when nothing was generated.
    s.showRightSaving(false);
    s.enableMenus(true);
}
