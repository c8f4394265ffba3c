// The TARQ requests' texts: request payloads, the object-list format and the readers of
// the object-field and unlink replies.
//
// Pure text work, shared by the requests, the fuzzers and the tests. Every request that
// carries the password is built with QKHostRequest, so the password's place is known by
// construction and the transaction log leaves it out, whatever blanks or quotes the
// other operands hold:
//
//   QKHostRequest r = fieldsRequest(user, password, objectId, "", maxLines);
//   sHostReply reply = hostTransaction(site, host, port, r);
//
// An object list (the reply to locate, query and get children, after its return code
// word) is a quoted header, one word, and the records of the objects found:
//
//   'Found:' 2 00000000000A0001 'Boston core router' 'RTR-BOS-01' 'LtRouter' 'CORE' ...
//
// QKObjectListReader takes it apart record by record without copying the reply.
#pragma once

#include "host/core/QKHostProtocol.h"
#include "host/core/QKPersonality.h"
#include "tessel/core/TsString.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace QKHost {

// ---- request payloads ----

QKHostRequest locateRequest(const TsString& field, const TsString& value);
QKHostRequest childrenRequest(const TsString& tarqClass);
// The stored-query form: four values, each between double quotes as it stands, then the
// node's stored query. Check the four values with quotedValueProblem first.
QKHostRequest storedQueryRequest(const TsString& user, const TsString& password,
                                 const TsString& maxLines, const TsString& wildcard,
                                 const TsString& storedQuery);
// The query window's form: "ZYPQuery " and the query text, a list of values in double
// quotes whose second is the password. Check the text with queryTextProblem first; the
// password is found by its place among the quoted values, not by counting words.
QKHostRequest queryRequest(const TsString& queryText);
// By object id when it is not empty, else by class; empty user or password as N-U-L-L.
QKHostRequest fieldsRequest(const TsString& user, const TsString& password,
                            const TsString& objectId, const TsString& tarqClass,
                            const TsString& maxLines);
// The type as the set-field request sends it: in single quotes; INDEXLIST is sent as
// 'INDEXLIST R CHAR'.
TsString setFieldTypeText(const TsString& type);
QKHostRequest setFieldRequest(const TsString& user, const TsString& password,
                              const TsString& tarqClass, const TsString& objectId,
                              const TsString& field, const TsString& type, const TsString& value);
// The object id stripped of surrounding blanks.
QKHostRequest deleteRequest(const TsString& objectId);
QKHostRequest unlinkRequest(const TsString& user, const TsString& password,
                            const TsString& ownObjectId, const TsString& ownLinkField,
                            const TsString& otherObjectId, const TsString& otherLinkField);

// Whether a value can go between double quotes unchanged: true when it holds none.
bool fitsInQuotes(const TsString& value);
// The number of double-quoted values of a query window's text.
inline constexpr std::size_t queryValueCount = 15;
// A query text is queryValueCount values, each in double quotes, joined by one blank,
// nothing escaped. False when the text is not such a list: a value held a double quote,
// and the host would split it elsewhere than the operator meant.
bool isWellFormedQueryText(const TsString& queryText);

// ---- replies ----

// The message id before the TARQ codes of an object-field reply.
inline constexpr std::string_view tarqCodesMessage = "MRQV68001I ";

// The TARQ codes of an object-field reply (get fields, set field): the word after
// "MRQV68001I " up to the next blank, the next word, and the text after it. A reply
// without the message gives return code "0", an empty reason and found false.
struct sTarqCodes {
    TsString returnCode = "0";
    TsString reason;
    TsString rest;
    bool found = false;
};
sTarqCodes readTarqCodes(const TsString& reply);

// The unlink reply: return code word, TARQ return code word, reason code word, rest.
struct sUnlinkReply {
    TsString returnCode;
    TsString tarqReturnCode;
    TsString reason;
    TsString rest;
};
sUnlinkReply splitUnlinkReply(const TsString& reply);

// ---- object lists ----

// One object of an object list, as received (the id not yet stripped).
struct sTarqRecord {
    TsString objectId;
    TsString displayText;
    TsString objectName;
    TsString tarqClass;
    TsString type;
    TsString aggChildType;
    TsString keyword;
};

// Reads an object list front to back. The header is split off at construction; next()
// then gives one record per call until the rest, stripped of blanks, is empty. A record
// whose delimiters are missing ends the reading and counts as malformed: the records
// before it stand.
class QKObjectListReader {
public:
    explicit QKObjectListReader(std::string_view text);
    // The text between the first two single quotes, and the word after it.
    const TsString& headerText() const { return headerText_; }
    const TsString& headerWord() const { return headerWord_; }
    // The next record, or nothing at the end.
    std::optional<sTarqRecord> next();
    bool malformed() const { return malformed_; }
    // Records read so far.
    std::size_t count() const { return count_; }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
    TsString headerText_;
    TsString headerWord_;
    bool malformed_ = false;
    std::size_t count_ = 0;
};

// The parts of one record that the placement rules read, prepared as both placements
// do: an empty display text becomes the object name, the id is stripped.
void prepareRecord(sTarqRecord& record);

// Whether a get-children record belongs under a node: in TARQView always; in KORALT
// when its keyword is empty or equals the node's statement keyword exactly.
bool belongsUnderNode(QKPersonality personality, const TsString& keyword,
                      const TsString& nodeStatement);

} // namespace QKHost
