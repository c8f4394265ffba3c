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
sHostBox box(unsigned long title, const TsString& text, sHostBox::Icon icon,
             sHostBox::Buttons buttons = sHostBox::Ok, int defaultButton = 1) {
    return hostBox(TsStringTable::get(title), text, icon, buttons, defaultButton);
}

// Sends one put request and reads its return code.
long sendPut(QKHostSite& site, const QKHostConnection& c, QKSaveMode mode, bool dd, bool checkFirst,
             const TsString& file, const TsString& source, TsString& rest) {
    TsString reply;
    hostTransaction(site, c.host, c.port,
                    putFileRequest(mode, dd, checkFirst, c.user, c.password, file, source), reply);
    sReplyWords w = splitReturnCode(reply);
    rest = w.rest;
    return returnCodeValue(w.code);
}
} // namespace

QKHostConnection hostConnection(QKHostSite& s) {
    return {s.hostName(), portNumber(s.port()), s.userName(), s.password()};
}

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
    TsString reply;
    int rc;
    if (flags & QKPingLogged) {
        s.setStatusText(TsStringTable::format(textSearchingHost, host));
        rc = hostTransaction(s, host, port, request, reply);
    } else {
        rc = hostExchange(host, port, request.text(), reply);
    }
    sReplyWords w = splitReturnCode(reply);
    if (flags & QKPingLogged)
        s.setStatusText(w.rest);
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
    TsString reply;
    hostTransaction(s, c.host, c.port, stopRequest(), reply);
    s.setStatusText(splitReturnCode(reply).rest);
}

void getHostFile(QKHostSite& s, bool clearTrees, TsString file, bool ddFlag) {
    s.enableMenus(false);
    s.showRightOpening(true);
    QKHostConnection c = hostConnection(s);
    s.setStatusText(TsStringTable::format(textOpenFileStarted, file));
    TsString reply;
    hostTransaction(s, c.host, c.port, getFileRequest(c.user, c.password, file, ddFlag), reply);
    sReplyWords w = splitReturnCode(reply);
    if (returnCodeValue(w.code) == 0) {
        s.setStatusText(TsStringTable::format(textOpenFileFinished, file));
        QKImportResult result = s.importSource(w.rest, clearTrees);
        if (result == QKImportResult::ParseFailed || result == QKImportResult::NoneMatched) {
            TsString text = TsStringTable::format(textNoStatementsInFile, file);
            s.setStatusText(text);
            s.messageBox(box(textOpenFileTitle, text, sHostBox::Information));
        }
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
    if (!generated.generated) {
        s.messageBox(box(textProgramTitle, TsStringTable::get(textNothingToSave), sHostBox::Error));
    } else {
        QKHostConnection c = hostConnection(s);
        s.setStatusText(TsStringTable::format(textSaveFileStarted, file));
        TsString rest;
        long rc = sendPut(s, c, mode, dd, true, file, source, rest);
        bool overwrite = false;
        if (rc == 0) {
            s.setStatusText(TsStringTable::format(textSaveFileFinished, file));
        } else if (rc == -4 || rc == -8) {
            sHostBox ask =
                rc == -4 ? box(textHostFileExistsTitle, TsStringTable::get(textHostFileIsSource),
                               sHostBox::Question, sHostBox::YesNoCancel, 2)
                         : box(textHostFileExistsTitle, TsStringTable::get(textHostFileIsOther),
                               sHostBox::Warning, sHostBox::YesNoCancel, 1);
            overwrite = s.messageBox(ask) == TsAnswer::yes;
            if (!overwrite)
                s.setStatusText(TsStringTable::format(textSaveFileCanceled, file));
        } else {
            s.setStatusText(rest);
        }
        if (overwrite) {
            rc = sendPut(s, c, mode, dd, false, file, source, rest);
            s.setStatusText(rc == 0 ? TsStringTable::format(textSaveFileFinished, file) : rest);
        }
    }
    s.showRightSaving(false);
    s.enableMenus(true);
}
