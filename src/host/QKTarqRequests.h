// The TARQ object requests, run on job threads (QKTarqJobs.h): locate and query objects,
// list the objects below a class or a stored query, read the fields of one object, set
// one field, delete an object and unlink two objects.
//
// Each builds its request (QKTarqProtocol.h), sends it through hostTransaction, and
// reports through the sites it is handed (the status line and message boxes of the
// QKHostSite, the trees of the QKTarqSite) and what it hands the window that asked:
//
//   locate, query   the results (QKObjectList.h), delivered to the window's reply slot
//                   on success, command cmdRequestFailed on failure; both wait until the
//                   window has handled them. The window owns the results it takes; those
//                   nobody takes (the window closed) are gone at once.
//
// The trees change on the GUI thread only, a batch at a time. No request ever puts the
// password on the status line, into a message box or into the transaction log.
#pragma once

#include "host/QKObjectList.h"
#include "host/core/QKFieldsRequest.h"
#include "host/core/QKHostClient.h"
#include "host/core/QKPersonality.h"
#include "tessel/core/TsCnrObj.h"
#include "tessel/core/TsEventTarget.h"
#include "tessel/core/TsReply.h"
#include "tessel/core/TsString.h"
#include "tessel/qt/TsWindow.h"

class QKControlCard;
class QKFieldsWindowSite;
class QKHostSite;
class QKTarqSite;
class TsCnrCtl;

// One object and the container it is in, as a command handler hands it to a job. For
// show fields the object is a copy that the job owns. Made on the GUI thread while both
// exist; it then knows when either has gone.
struct sObjectRecord {
    sObjectRecord() = default;
    sObjectRecord(QKControlCard* object, TsCnrCtl* container);
    QKControlCard* object = nullptr;
    TsCnrCtl* container = nullptr;
    // Null once deleted or closed; read on the GUI thread.
    QKControlCard* liveObject() const;
    TsCnrCtl* liveContainer() const;

private:
    TsCnrObjRef objectRef_;
    TsWindowHandle containerHandle_;
};

// The operands of one unlink, filled by the fields window.
struct sUnlinkRequest {
    TsString ownObjectName;
    TsString ownObjectId;
    TsString ownLinkField;
    TsString otherObjectText;
    TsString otherObjectId;
    TsString otherLinkField;
    TsCnrCtl* container = nullptr;
    QKControlCard* otherObject = nullptr;

    // Sets container and otherObject, on the GUI thread while both exist, so that the
    // unlink later touches neither once it has gone.
    void setOther(TsCnrCtl* cnr, QKControlCard* object);
    TsCnrCtl* liveContainer() const;
    QKControlCard* liveOtherObject() const; // GUI thread

private:
    TsWindowHandle containerHandle_;
    TsCnrObjRef otherRef_;
};

// The personality is the one the requesting window recorded when it started the job.
using QKResultsReply = TsReplyTo<QKQueryResults>;
void locateObjects(QKHostSite& host, QKTarqSite& tarq, TsString value, TsString field,
                   QKPersonality personality, QKResultsReply requester);
void queryObjects(QKHostSite& host, QKTarqSite& tarq, TsString queryText, QKPersonality personality,
                  QKResultsReply requester);
// rc 0 with the reply's rest as text, else non-zero with the failure's text (the failure
// has been reported).
QKHost::sHostReply sendQuery(QKHostSite& host, const TsString& queryText, QKPersonality personality,
                             const QKResultsReply& requester);

// 0 on success, else the reply's return code (or the exchange's).
int retrieveNodeChildren(QKHostSite& host, QKTarqSite& tarq, QKControlCard* node,
                         TsCnrCtl* container);
void retrieveChildrenOfSelection(QKHostSite& host, QKTarqSite& tarq, const sObjectRecord& record);

// The whole reply as text, with the exchange's failure as rc, else the TARQ return code.
QKHost::sHostReply getObjectFields(QKHostSite& host, QKTarqSite& tarq, QKControlCard* object);
// Hands the report to fieldsWindows once it has arrived.
void showObjectFields(QKHostSite& host, QKTarqSite& tarq, QKFieldsWindowSite& fieldsWindows,
                      const sObjectRecord& record, const std::shared_ptr<QKFieldsRequest>& request);
// An empty object id becomes "0"; an empty class, or any class with a 16-character id,
// becomes "N-U-L-L" (both in the caller's texts).
int setObjectField(QKHostSite& host, TsString& objectId, const TsString& objectName,
                   TsString& tarqClass, const TsString& field, const TsString& type,
                   const TsString& value);
// owner: the window that owns the question and the failure boxes; an empty handle
// stands for the main window.
void deleteObject(QKHostSite& host, const sObjectRecord& record, const TsWindowHandle& owner);
int unlinkObjects(QKHostSite& host, const sUnlinkRequest& request, const TsWindowHandle& owner);
