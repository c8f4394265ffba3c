/*
 * Runs the TARQ object requests on job threads: locate, query, get children, show and set fields,
 * delete and unlink. Each one builds a request, exchanges it with the host named by the site's
 * connection, splits the reply into its return code word and the rest, and reports through the
 * site's status line and message boxes. Tree objects and windows are read or changed only inside
 * tsOnGui, through references and handles (sObjectRecord, sUnlinkRequest) that answer null once
 * their target has gone. Get-children replies are read whole on the job thread, then placed under
 * their node by ChildPlacement in GUI slices of about five milliseconds each.
 */
#include "host/QKTarqRequests.h"

#include "host/QKFieldsSite.h"
#include "host/QKHostRequests.h"
#include "host/QKHostSite.h"
#include "host/QKHostTransaction.h"
#include "host/QKObjectList.h"
#include "host/QKTarqSite.h"
#include "host/core/QKHostProtocol.h"
#include "host/core/QKTarqProtocol.h"
#include "model/QKControlCard.h"
#include "model/core/QKCardKeys.h"
#include "model/core/QKIds.h"
#include "model/core/QKTextIds.h"
#include "tessel/core/TsStringTable.h"
#include "tessel/qt/TsCnrCtl.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

using namespace QKHost;

// ---- records ----

sObjectRecord::sObjectRecord(QKControlCard* o, TsCnrCtl* c)
    : object(o), container(c), objectRef_(o), containerHandle_(c) {}

// The reference tells whether the card still exists. The raw pointer is handed out only while it
// does, so a deleted card answers null instead of a dangling pointer.
QKControlCard* sObjectRecord::liveObject() const {
    return objectRef_.get() ? object : nullptr;
}

TsCnrCtl* sObjectRecord::liveContainer() const {
    return containerHandle_.alive() ? container : nullptr;
}

// Pointers and their liveness trackers are set together, so liveContainer and liveOtherObject
// always follow the pair last given.
void sUnlinkRequest::setOther(TsCnrCtl* cnr, QKControlCard* object) {
    container = cnr;
    otherObject = object;
    containerHandle_ = TsWindowHandle(cnr);
    otherRef_ = TsCnrObjRef(object);
}

TsCnrCtl* sUnlinkRequest::liveContainer() const {
    return containerHandle_.alive() ? container : nullptr;
}

QKControlCard* sUnlinkRequest::liveOtherObject() const {
    return otherRef_.get() ? otherObject : nullptr;
}

namespace {

// The exchange's return code and the reply split into its return code word and the rest.
struct Answer {
    int rc = 0;
    sReplyWords words;
};

// The transaction's own rc is kept apart from the code word in the reply text. Callers check both,
// because a reply can carry a non-zero code word while rc is zero.
Answer exchange(QKHostSite& site, const QKHostRequest& request) {
    QKHostConnection c = hostConnection(site);
    sHostReply reply = hostTransaction(site, c.host, c.port, request);
    return {reply.rc, splitReturnCode(reply.text)};
}

sHostBox box(const TsString& title, const TsString& text, sHostBox::Icon icon,
             const TsWindowHandle* owner = nullptr, sHostBox::Buttons buttons = sHostBox::Ok,
             int defaultButton = 1) {
    sHostBox b = hostBox(title, text, icon, buttons, defaultButton);
    // An empty handle stands for the main window.
    if (owner && !(owner->target() == TsTargetHandle())) {
        b.ownedByWindow = true;
        b.owner = *owner;
    }
    return b;
}

// What a get-children request needs of its node, read on the GUI thread.
struct NodeInfo {
    TsString tarqClass;
    TsString query;
    TsString description;
    TsString statement;
};

// Nothing when the node has gone.
std::optional<NodeInfo> readNode(const TsCnrObjRef& ref) {
    // The lambda runs on the GUI thread, which owns the tree. info stays empty when the reference
    // answers null, so the caller can tell a node that has gone.
    std::optional<NodeInfo> info;
    tsOnGui([&] {
        if (auto* node = static_cast<QKControlCard*>(ref.get()))
            info = NodeInfo{node->tarqClass(), node->tarqViewQuery(), node->description(),
                            node->statement()};
    });
    return info;
}

// The longest time one placeSome call keeps the GUI thread busy. The clock is only read every 64
// records, so a slice can run a little longer than this.
constexpr auto batchTime = std::chrono::milliseconds(5);

// Puts the records of a get-children reply under their node, a GUI batch at a time.
// The node's children are those it had before the first record: nodes added here do
// not join them, so two records of one name give two children.
class ChildPlacement {
public:
    ChildPlacement(QKPersonality personality, const TsCnrObjRef& node, TsCnrCtl* container,
                   const TsWindowHandle& containerHandle, const NodeInfo& info)
        : personality_(personality), node_(node), container_(container),
          containerHandle_(containerHandle), info_(info) {}

    // Returns the index of the first record not placed; records.size() when the node
    // or its container has gone (nothing more can be placed).
    std::size_t placeSome(const std::vector<sTarqRecord>& records, std::size_t from) {
        // Both checks come first in every slice, because between two slices the operator may
        // delete the node or close its tree.
        auto* node = static_cast<QKControlCard*>(node_.get());
        if (!node || !containerHandle_.alive())
            return records.size();
        // The index is built in the first slice. It is built again when an earlier find hit a
        // child that had been moved or deleted.
        if (!index_ || index_->stale())
            rebuildIndex(node);
        QKPendingAdds adds;
        const auto until = std::chrono::steady_clock::now() + batchTime;
        std::size_t i = from;
        while (i < records.size()) {
            const sTarqRecord& r = records[i++];
            // Records that belongsUnderNode rejects for this personality and statement are still
            // consumed. They advance i but are not added to count_.
            if (belongsUnderNode(personality_, r.keyword, info_.statement)) {
                ++count_;
                QKControlCard* found = index_->find(r.objectName, r.objectId);
                // A miss on a stale index may be false. Rebuilding and asking once more prevents a
                // duplicate node for a name that already exists.
                if (!found && index_->stale()) {
                    rebuildIndex(node);
                    found = index_->find(r.objectName, r.objectId);
                }
                if (!found) {
                    // The new child is a copy of the node itself, shaped by the get-children rules
                    // (fromChildren true). It waits in adds until flush. created_ keeps it out of
                    // every rebuilt index.
                    auto* child = static_cast<QKControlCard*>(node->objectCopy());
                    shapeObjectNode(*child, *node, r, true);
                    adds.add(container_, child, node);
                    created_.insert(child);
                }
            }
            // The mask makes the clock be read only when i is a multiple of 64. Starting from 70,
            // for example, the first check comes after record 128. The returned i is where the
            // next slice resumes.
            if ((i & 63) == 0 && std::chrono::steady_clock::now() >= until)
                break;
        }
        // One flush per slice adds the whole batch to the view in one update. A child whose node
        // left the tree in the meantime is deleted by flush.
        adds.flush();
        return i;
    }
    long count() const { return count_; }

private:
    // The node's children as they were before the first record: those added here do
    // not join them.
    void rebuildIndex(QKControlCard* node) {
        // Children made by this placement are filtered out, so only the node's earlier children
        // are matched by name. Two records of one name therefore make two new children.
        std::vector<TsCnrObj*> before;
        for (TsCnrObj* c : container_->tree().childrenOf(node))
            if (!created_.count(c))
                before.push_back(c);
        index_ = std::make_unique<QKChildIndex>(before, node);
    }

    QKPersonality personality_;
    TsCnrObjRef node_;
    TsCnrCtl* container_;
    TsWindowHandle containerHandle_;
    NodeInfo info_;
    // These pointers are only compared, in rebuildIndex, and never dereferenced.
    std::unordered_set<TsCnrObj*> created_;
    std::unique_ptr<QKChildIndex> index_;
    long count_ = 0;
};

// retrieveNodeChildren for a node known by reference.
int retrieveChildren(QKHostSite& host, QKTarqSite& tarq, const TsCnrObjRef& ref,
                     TsCnrCtl* container, const TsWindowHandle& containerHandle) {
    // Returns 0 on success or when the node has gone, and 8 when a quoted value is refused.
    // Otherwise it returns the host's code word value, or the exchange's rc.
    const QKPersonality personality = tarq.personality();
    std::optional<NodeInfo> read = readNode(ref);
    if (!read)
        return 0;
    const NodeInfo& info = *read;
    QKHostRequest request;
    TsString text;
    // A node with a TARQ class asks for that class's children. Otherwise the node's stored
    // TARQView query is sent, together with the connection's user and password and the site's line
    // limit and wildcard.
    if (!info.tarqClass.isEmpty()) {
        request = childrenRequest(info.tarqClass);
        text = TsStringTable::get(textRetrievingObjects);
        text += info.tarqClass;
    } else {
        QKHostConnection c = hostConnection(host);
        const TsString maxLines = tarq.maxLines();
        const TsString wildcard = tarq.wildcard();
        for (const TsString* v :
             std::initializer_list<const TsString*>{&c.user, &c.password, &maxLines, &wildcard})
            if (!fitsInQuotes(*v)) {
                // The value would end its quotes early; the host would read another query.
                TsString refused = TsStringTable::get(textQueryQuoteRefused);
                host.setStatusText(refused);
                host.messageBox(
                    box(TsStringTable::get(textQueryTitle), refused, sHostBox::Information));
                // 8 is also what sendQuery returns for refused query text.
                // retrieveChildrenOfSelection stops its loop over children on any code above 4.
                return 8;
            }
        request = storedQueryRequest(c.user, c.password, maxLines, wildcard, info.query);
        text = TsStringTable::format(textQueryingFor, info.description);
    }
    host.setStatusText(text);
    auto [rc, w] = exchange(host, request);
    long code = returnCodeValue(w.code);
    // The code word is checked before rc, so when both are set the host's own number is what the
    // caller gets.
    if (code != 0) {
        host.setStatusText(w.rest);
        return static_cast<int>(code);
    }
    if (rc != 0) {
        // A failed exchange whose text has no number for a return code still failed.
        host.setStatusText(w.rest);
        return rc;
    }

    // All records are read and prepared on this job thread before any GUI work, so each GUI slice
    // only places records that are already prepared.
    QKObjectListReader reader(w.rest.view());
    std::vector<sTarqRecord> records;
    while (std::optional<sTarqRecord> r = reader.next()) {
        prepareRecord(*r);
        records.push_back(std::move(*r));
    }
    ChildPlacement placement(personality, ref, container, containerHandle, info);
    std::size_t placed = 0;
    // Each tsOnGui call places one slice. The loop ends when placeSome returns records.size(),
    // either because every record was placed or because the node or container has gone. Between
    // slices the GUI thread is free to handle other events.
    while (placed < records.size())
        tsOnGui([&] { placed = placement.placeSome(records, placed); });
    // The status line shows the reader's header followed by the number of records counted under
    // the node, for example the header then " 12".
    TsString done = reader.headerText();
    done += ' ';
    done += TsString(placement.count());
    host.setStatusText(done);
    // records.size() + 1 names the record after the last one read, counting from one: after three
    // good records the message names 4. The message replaces the count on the status line.
    if (reader.malformed())
        host.setStatusText(
            TsStringTable::format(textObjectListUnreadable, TsString(records.size() + 1)));
    // The container is refreshed only while its window lives. The checks in placeSome do not cover
    // this last step.
    tsOnGui([&] {
        if (containerHandle.alive())
            container->refresh();
    });
    return 0;
}

// A class counts as set only when it is neither empty nor a pair of empty quotes, as isEmptyQuotes
// tells.
bool classIsSet(const TsString& tarqClass) {
    return !tarqClass.isEmpty() && !isEmptyQuotes(tarqClass);
}

} // namespace

// ---- locate and query ----

void locateObjects(QKHostSite& host, QKTarqSite& tarq, TsString value, TsString field,
                   QKPersonality personality, QKResultsReply requester) {
    host.setStatusText(TsStringTable::format(textLocating, value));
    auto [rc, w] = exchange(host, locateRequest(field, value));
    // Failures tell the requester and set the status line only while the requester is open, and
    // end without results. A closed requester gets nothing.
    if (rc != 0) {
        if (requester.alive()) {
            host.setStatusText(w.rest);
            requester.window().sendCommand(cmdRequestFailed);
        }
        return;
    }
    if (returnCodeValue(w.code) != 0) {
        if (requester.alive()) {
            host.setStatusText(w.rest);
            host.messageBox(
                box(TsStringTable::get(textLocateTitle), w.rest, sHostBox::Information));
            requester.window().sendCommand(cmdRequestFailed);
        }
        return;
    }
    // On success the records are placed by parseObjectList, and the results go to the requester's
    // reply slot.
    requester.deliver(parseObjectList(host, tarq, w.rest, personality));
}

sHostReply sendQuery(QKHostSite& host, const TsString& queryText, QKPersonality personality,
                     const QKResultsReply& requester) {
    // Text that isWellFormedQueryText rejects is not sent to the host. The refusal text comes back
    // with 8 as its rc.
    if (!isWellFormedQueryText(queryText)) {
        TsString refused = TsStringTable::get(textQueryQuoteRefused);
        host.setStatusText(refused);
        if (requester.alive()) {
            host.messageBox(
                box(TsStringTable::get(textQueryTitle), refused, sHostBox::Information));
            requester.window().sendCommand(cmdRequestFailed);
        }
        return {8, refused};
    }
    host.setStatusText(TsStringTable::get(textQuerying));
    auto [rc, w] = exchange(host, queryRequest(queryText));
    if (rc != 0) {
        host.setStatusText(w.rest);
        requester.window().sendCommand(cmdRequestFailed);
        return {rc, w.rest};
    }
    long code = returnCodeValue(w.code);
    if (code != 0) {
        host.setStatusText(w.rest);
        if (requester.alive()) {
            host.setStatusText(w.rest);
            host.messageBox(box(TsStringTable::get(textQueryTitle), w.rest, sHostBox::Information));
            requester.window().sendCommand(cmdRequestFailed);
        }
        return {static_cast<int>(code), w.rest};
    }
    // The rc returned is the exchange's rc or the host's code, so queryObjects parses a reply only
    // when both are zero.
    return {0, w.rest};
}

void queryObjects(QKHostSite& host, QKTarqSite& tarq, TsString queryText, QKPersonality personality,
                  QKResultsReply requester) {
    sHostReply query = sendQuery(host, queryText, personality, requester);
    if (query.rc != 0)
        return;
    requester.deliver(parseObjectList(host, tarq, query.text, personality));
}

// ---- get children ----

int retrieveNodeChildren(QKHostSite& host, QKTarqSite& tarq, QKControlCard* node,
                         TsCnrCtl* container) {
    // The reference and the handle are made on the GUI thread, where the node and the container
    // live. retrieveChildren checks them again before each use.
    TsCnrObjRef ref;
    TsWindowHandle handle;
    tsOnGui([&] {
        ref = TsCnrObjRef(node);
        handle = TsWindowHandle(container);
    });
    return retrieveChildren(host, tarq, ref, container, handle);
}

// A node with a class or a query has its own children asked for. A plain node instead has each of
// its children that carries a set class or a query asked for, in turn.
void retrieveChildrenOfSelection(QKHostSite& host, QKTarqSite& tarq, const sObjectRecord& record) {
    // The node and the children to ask for, read on the GUI thread.
    TsCnrObjRef nodeRef;
    bool hasData = false;
    std::vector<TsCnrObjRef> children;
    TsCnrCtl* container = nullptr;
    // Made here: the container may close on its own thread once this returns.
    TsWindowHandle handle;
    tsOnGui([&] {
        QKControlCard* node = record.liveObject();
        container = record.liveContainer();
        if (!node || !container)
            return;
        handle = TsWindowHandle(container);
        nodeRef = TsCnrObjRef(node);
        // The node itself counts with any non-empty class. Its children need classIsSet, which
        // also rejects empty quotes.
        hasData = !node->tarqClass().isEmpty() || !node->tarqViewQuery().isEmpty();
        if (hasData)
            return;
        for (TsCnrObj* o : container->tree().childrenOf(node)) {
            auto* c = dynamic_cast<QKControlCard*>(o);
            if (c && (classIsSet(c->tarqClass()) || !c->tarqViewQuery().isEmpty()))
                children.emplace_back(c);
        }
    });
    // Nothing is done when the record's node or container had gone by the time the GUI thread read
    // them.
    if (!nodeRef.pointer() || !container)
        return;
    if (hasData) {
        if (retrieveChildren(host, tarq, nodeRef, container, handle) != 0)
            return;
        // After a successful retrieve the tree is sorted where needed. The node is expanded only
        // if it now has children and is still collapsed.
        tsOnGui([&] {
            if (!handle.alive())
                return;
            sortByTextWhereNeeded(container);
            TsCnrObj* node = nodeRef.get();
            if (node && !node->children().empty() && !node->isExpanded())
                container->expand(node);
        });
        return;
    }
    bool success = false;
    for (const TsCnrObjRef& child : children) {
        int rc = retrieveChildren(host, tarq, child, container, handle);
        // A result above 4, such as 8 for a refused quote, skips the remaining children. A result
        // of 4 or less moves on to the next child. Only 0 counts as success and leads to the
        // single sort at the end.
        if (rc > 4)
            break;
        if (rc == 0)
            success = true;
    }
    if (success)
        tsOnGui([&] {
            if (handle.alive())
                sortByTextWhereNeeded(container);
        });
}

// ---- fields ----

sHostReply getObjectFields(QKHostSite& host, QKTarqSite& tarq, QKControlCard* object) {
    QKHostConnection c = hostConnection(host);
    const TsString maxLines = tarq.maxLines();
    QKHostRequest request;
    if (!object->objectId().isEmpty() || !object->tarqClass().isEmpty())
        request =
            fieldsRequest(c.user, c.password, object->objectId(), object->tarqClass(), maxLines);
    // After a successful exchange, rc becomes the TARQ return code read from the reply text. A
    // zero rc then means both the exchange and TARQ succeeded.
    sHostReply reply = hostTransaction(host, c.host, c.port, request);
    if (reply.rc == 0)
        reply.rc = static_cast<int>(returnCodeValue(readTarqCodes(reply.text).returnCode));
    return reply;
}

void showObjectFields(QKHostSite& host, QKTarqSite& tarq, QKFieldsWindowSite& fieldsWindows,
                      const sObjectRecord& record,
                      const std::shared_ptr<QKFieldsRequest>& request) {
    // record.object is the job's own copy, held outside any tree, so it is read here on the job
    // thread.
    QKControlCard* object = record.object;
    TsString name = object->objectName();
    if (name.isEmpty())
        name = object->description();
    host.setStatusText(TsStringTable::format(textRetrievingFields, name));
    sHostReply fields = getObjectFields(host, tarq, object);
    sReplyWords w = splitReturnCode(fields.text);
    // When the request is no longer wanted, the reply is dropped: no status update, no window, no
    // box.
    if (!request->wanted())
        return;
    host.setStatusText(TsStringTable::format(textRetrievingFieldsFinished, name));
    // The window opens only when both the server's code word and fields.rc are zero. The failure
    // box shows the server's text when its word is non-zero, and the object-gone text otherwise.
    if (returnCodeValue(w.code) == 0 && fields.rc == 0) {
        request->notify(QKFieldsProgress::replied);
        fieldsWindows.runFieldsWindow(record, w.rest, request);
        return;
    }
    request->notify(QKFieldsProgress::failed);
    host.messageBox(box(TsStringTable::get(textProgramTitle),
                        returnCodeValue(w.code) != 0 ? w.rest : TsStringTable::get(textObjectGone),
                        sHostBox::Information));
}

int setObjectField(QKHostSite& host, TsString& objectId, const TsString& objectName,
                   TsString& tarqClass, const TsString& field, const TsString& type,
                   const TsString& value) {
    host.setStatusText(TsStringTable::format(textSavingField, field, objectName));
    // objectId and tarqClass are in-out parameters. An empty id becomes "0", and the class becomes
    // nullWord when it is empty or the id is 16 characters long. The caller sees the changed
    // values after the call.
    if (objectId.isEmpty())
        objectId = "0";
    if (tarqClass.isEmpty() || objectId.length() == 16)
        tarqClass = nullWord;
    QKHostConnection c = hostConnection(host);
    sHostReply reply = hostTransaction(
        host, c.host, c.port,
        setFieldRequest(c.user, c.password, tarqClass, objectId, field, type, value));
    sReplyWords w = splitReturnCode(reply.text);
    if (reply.rc != 0) {
        host.setStatusText(w.rest);
        return reply.rc;
    }
    sTarqCodes codes = readTarqCodes(reply.text);
    if (!codes.found && w.code != "0") {
        // The server refused the request itself: no TARQ codes to read, and no success.
        host.setStatusText(w.rest);
        // A negative word is a refusal too: the caller counts only positive codes.
        long code = returnCodeValue(w.code);
        return code > 0 ? static_cast<int>(code) : 8;
    }
    // TARQ answered: its codes tell how the change went, whatever the server's word.
    host.setStatusText(TsStringTable::format(textSavingFieldCodes, field, objectName,
                                             codes.returnCode, codes.reason));
    // The return is the TARQ return code as a number. Zero means TARQ reported success.
    return static_cast<int>(returnCodeValue(codes.returnCode));
}

// ---- delete and unlink ----

void deleteObject(QKHostSite& host, const sObjectRecord& record, const TsWindowHandle& owner) {
    TsString name;
    TsString id;
    bool alive = false;
    // The name and id are copied on the GUI thread, so the confirmation and the exchange work from
    // the copies even if the object goes in the meantime.
    tsOnGui([&] {
        if (QKControlCard* o = record.liveObject()) {
            alive = true;
            name = o->objectName();
            id = o->objectId();
        }
    });
    if (!alive)
        return;
    const TsString title = TsStringTable::get(textDeleteTitle);
    // The default is button 2 of a Yes/No/Cancel box. Any answer but yes ends here, and so does an
    // object with no id.
    if (host.messageBox(box(title, TsStringTable::format(textDeleteFromTarqQuestion, name),
                            sHostBox::Question, &owner, sHostBox::YesNoCancel, 2)) != TsAnswer::yes)
        return;
    if (id.isEmpty())
        return;
    host.setStatusText(TsStringTable::format(textDeletingObject, name));
    auto [rc, w] = exchange(host, deleteRequest(id));
    host.setStatusText(w.rest);
    if (rc != 0)
        return;
    // Only the literal code word "0" counts as deleted.
    if (w.code == "0") {
        host.setStatusText(w.rest);
        tsOnGui([&] {
            TsCnrCtl* container = record.liveContainer();
            QKControlCard* o = record.liveObject();
            // The object is checked again, since it may have gone or left this tree while the host
            // answered.
            if (!container || !o || !container->tree().contains(o))
                return;
            TsCnrObj* parent = o->parent();
            // A parent about to lose its only child is collapsed first, so no expanded node is
            // left without children.
            if (parent && parent->children().size() == 1 && parent->isExpanded())
                container->collapse(parent);
            container->deleteObject(o);
        });
        sHostBox done =
            box(title, TsStringTable::format(textObjectDeleted, name), sHostBox::NoIcon);
        // Both result boxes set ownedByMain false, unlike the confirmation, which belongs to the
        // asking window.
        done.ownedByMain = false;
        host.messageBox(done);
    } else {
        sHostBox failed = box(title, w.rest, sHostBox::Information);
        failed.ownedByMain = false;
        host.messageBox(failed);
    }
}

// Returns 0 when the operator does not confirm, and the exchange's rc when the exchange fails.
// Otherwise it returns rc, which is 0 at that point even when TARQ refused; a refusal is shown in
// a box instead.
int unlinkObjects(QKHostSite& host, const sUnlinkRequest& request, const TsWindowHandle& owner) {
    if (host.messageBox(box(TsStringTable::get(textUnlinkTitle),
                            TsStringTable::format(textUnlinkQuestion, request.ownObjectName,
                                                  request.otherObjectText),
                            sHostBox::Question, &owner, sHostBox::YesNoCancel, 2)) != TsAnswer::yes)
        return 0;
    host.setStatusText(
        TsStringTable::format(textUnlinking, request.ownObjectName, request.otherObjectText));
    QKHostConnection c = hostConnection(host);
    sHostReply reply =
        hostTransaction(host, c.host, c.port,
                        unlinkRequest(c.user, c.password, request.ownObjectId, request.ownLinkField,
                                      request.otherObjectId, request.otherLinkField));
    const int rc = reply.rc;
    if (rc != 0) {
        // The box and the status line show the reply text after its first word.
        TsString rest = reply.text.afterWord(1);
        host.messageBox(
            box(TsStringTable::get(textProgramTitle), rest, sHostBox::Information, &owner));
        host.setStatusText(rest);
        return rc;
    }
    sUnlinkReply u = splitUnlinkReply(reply.text);
    TsString text = TsStringTable::format(textUnlinkCodes, request.ownObjectName,
                                          request.otherObjectText, u.tarqReturnCode, u.reason);
    host.setStatusText(text);
    // Only a code word of "0" leads on to removing the other object from the tree.
    if (u.returnCode != "0") {
        host.messageBox(
            box(TsStringTable::get(textProgramTitle), text, sHostBox::Information, &owner));
        return rc;
    }
    tsOnGui([&] {
        TsCnrCtl* container = request.liveContainer();
        QKControlCard* other = request.liveOtherObject();
        // The other object is deleted only while the container lives and still holds it, since
        // either may have changed while the host answered.
        if (container && other && container->tree().contains(other))
            container->deleteObject(other);
    });
    host.messageBox(box(
        TsStringTable::get(textUnlinkTitle),
        TsStringTable::format(textUnlinkFinished, request.ownObjectName, request.otherObjectText),
        sHostBox::NoIcon, &owner));
    return rc;
}
