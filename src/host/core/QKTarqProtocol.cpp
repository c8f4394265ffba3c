/*
 * Builds the TARQView request payloads on QKHostRequest and reads the TARQ reply texts. Requests
 * with user and password mark the password operand with addSecret. queryRequest instead marks the
 * second quoted value inside a whole query text, so logText drops it either way.
 * QKObjectListReader reads a quoted header and a header word, then gives one record per next()
 * until only white space remains or a record fails to parse.
 */
#include "host/core/QKTarqProtocol.h"

namespace QKHost {

namespace {
// A double quote inside the value is not escaped.
TsString quoted(const TsString& value) {
    TsString q("\"");
    q += value;
    q += '"';
    return q;
}

constexpr std::size_t npos = std::string_view::npos;

bool whiteOnly(std::string_view t) {
    for (char c : t)
        if (!TsString::isSpace(c))
            return false;
    return true;
}
} // namespace

QKHostRequest locateRequest(const TsString& field, const TsString& value) {
    QKHostRequest r("ZYPLocate");
    r.add(field).add(value);
    return r;
}

QKHostRequest childrenRequest(const TsString& tarqClass) {
    QKHostRequest r("ZYPGetChildren");
    r.add(tarqClass);
    return r;
}

QKHostRequest storedQueryRequest(const TsString& user, const TsString& password,
                                 const TsString& maxLines, const TsString& wildcard,
                                 const TsString& storedQuery) {
    QKHostRequest r("ZYPQuery");
    // Example: user bob, password pw and maxLines 50 give "ZYPQuery "bob" "pw" "50" ..."; logText
    // gives "ZYPQuery "bob" "50" ...".
    r.add(quoted(user)).addSecret(quoted(password));
    r.add(quoted(maxLines)).add(quoted(wildcard)).add(storedQuery);
    return r;
}

QKHostRequest queryRequest(const TsString& queryText) {
    // The password is the second quoted value: from the third double quote to the fourth.
    std::string_view t = queryText.view();
    std::size_t q = npos;
    std::size_t start = npos;
    // Example: in "bob" "pw" "50" "*" the quotes sit at 0, 4, 6 and 9. The loop stops at 6 and end
    // is 9, so the secret is "pw" with its quotes, four characters. With fewer than three quotes,
    // q ends as npos.
    for (int n = 0; n < 3; ++n) {
        q = t.find('"', q == npos ? 0 : q + 1);
        if (q == npos)
            break;
    }
    start = q;
    std::size_t end = start == npos ? npos : t.find('"', start + 1);
    QKHostRequest r("ZYPQuery");
    if (end == npos)
        // No password in its place: nothing of the text may reach the log.
        r.addWithSecret(queryText, 0, queryText.size());
    else
        r.addWithSecret(queryText, start, end + 1 - start);
    return r;
}

QKHostRequest fieldsRequest(const TsString& user, const TsString& password,
                            const TsString& objectId, const TsString& tarqClass,
                            const TsString& maxLines) {
    QKHostRequest r("ZYPGetTARQFields");
    r.add(orNull(user)).addSecret(orNull(password));
    // With an object id, "N-U-L-L" stands in the class's place; without one, "0" stands in the
    // id's place.
    if (!objectId.isEmpty())
        r.add(objectId).add(nullWord);
    else
        r.add("0").add(tarqClass);
    r.add(maxLines);
    return r;
}

TsString setFieldTypeText(const TsString& type) {
    // Example: "CHAR" becomes "'CHAR'", while "INDEXLIST" gets the fixed text "'INDEXLIST R
    // CHAR'".
    if (type == "INDEXLIST")
        return "'INDEXLIST R CHAR'";
    TsString t("'");
    t += type;
    t += '\'';
    return t;
}

QKHostRequest setFieldRequest(const TsString& user, const TsString& password,
                              const TsString& tarqClass, const TsString& objectId,
                              const TsString& field, const TsString& type, const TsString& value) {
    QKHostRequest r("ZYPSetTARQField");
    r.add(orNull(user)).addSecret(orNull(password));
    r.add(tarqClass).add(objectId).add(field).add(setFieldTypeText(type)).add(value);
    return r;
}

QKHostRequest deleteRequest(const TsString& objectId) {
    QKHostRequest r("ZYPDeleteObject");
    r.add(objectId.stripped());
    return r;
}

QKHostRequest unlinkRequest(const TsString& user, const TsString& password,
                            const TsString& ownObjectId, const TsString& ownLinkField,
                            const TsString& otherObjectId, const TsString& otherLinkField) {
    QKHostRequest r("ZYPUnlinkTARQObj");
    r.add(orNull(user)).addSecret(orNull(password));
    r.add(ownObjectId).add(ownLinkField).add(otherObjectId).add(otherLinkField);
    return r;
}

bool fitsInQuotes(const TsString& value) {
    return value.indexOf('"') == 0;
}

// Accepts exactly queryValueCount double-quoted values, each possibly empty and holding no quote,
// with one blank between values and none at either end. On any text it accepts with at least two
// values, the third and fourth quotes that queryRequest looks for bound the second value.
bool isWellFormedQueryText(const TsString& queryText) {
    std::string_view t = queryText.view();
    std::size_t pos = 0;
    std::size_t values = 0;
    while (pos < t.size()) {
        if (values > 0) {
            if (t[pos] != ' ')
                return false;
            ++pos;
        }
        if (pos >= t.size() || t[pos] != '"')
            return false;
        std::size_t close = t.find('"', pos + 1);
        if (close == npos)
            return false;
        pos = close + 1;
        ++values;
    }
    return values == queryValueCount;
}

sTarqCodes readTarqCodes(const TsString& reply) {
    sTarqCodes c;
    std::string_view t = reply.view();
    // Only the first occurrence of tarqCodesMessage counts. The return code is the text right
    // behind it, up to the next blank. The reason and the rest are read from what follows that
    // blank; without the message, found stays false.
    std::size_t at = t.find(tarqCodesMessage);
    if (at == npos)
        return c;
    c.found = true;
    std::size_t pos = at + tarqCodesMessage.size();
    std::size_t blank = t.find(' ', pos);
    c.returnCode = TsString(t.substr(pos, blank == npos ? npos : blank - pos));
    TsString after(blank == npos ? std::string_view() : t.substr(blank + 1));
    c.reason = after.word(1);
    c.rest = after.afterWord(1);
    return c;
}

sUnlinkReply splitUnlinkReply(const TsString& reply) {
    sUnlinkReply u;
    // Example: "0 8 12 not linked" gives "0", "8", "12" and "not linked".
    u.returnCode = reply.word(1);
    u.tarqReturnCode = reply.word(2);
    u.reason = reply.word(3);
    u.rest = reply.afterWord(3);
    return u;
}

QKObjectListReader::QKObjectListReader(std::string_view text) {
    // Example: "'Objects' 3 ID1 '..." gives header text "Objects", header word "3", and records
    // starting at "ID1". Empty or blank-only text is an empty list, not a malformed one.
    std::size_t open = text.find('\'');
    std::size_t close = open == npos ? npos : text.find('\'', open + 1);
    if (close == npos) {
        // No header: nothing here is a record.
        malformed_ = !whiteOnly(text);
        pos_ = text.size();
        text_ = text;
        return;
    }
    headerText_ = TsString(text.substr(open + 1, close - open - 1));
    std::size_t pos = close + 1;
    while (pos < text.size() && text[pos] == ' ')
        ++pos;
    std::size_t blank = text.find(' ', pos);
    headerWord_ = TsString(text.substr(pos, blank == npos ? npos : blank - pos));
    text_ = text;
    pos_ = blank == npos ? text.size() : blank + 1;
}

std::optional<sTarqRecord> QKObjectListReader::next() {
    if (malformed_)
        return std::nullopt;
    std::string_view rest = text_.substr(pos_);
    // Trailing white space ends the list without marking it malformed.
    if (whiteOnly(rest)) {
        pos_ = text_.size();
        return std::nullopt;
    }
    const std::size_t base = pos_;
    // After a failure, malformed_ makes every later next() return nothing at once. count_ counts
    // only records that parsed.
    auto fail = [&]() -> std::optional<sTarqRecord> {
        malformed_ = true;
        pos_ = text_.size();
        return std::nullopt;
    };
    // The id runs to the first blank followed by a quote.
    std::size_t idEnd = text_.find(" '", base);
    if (idEnd == npos)
        return fail();
    std::size_t start = idEnd + 2;
    // Display text and object name end at a quote followed by a blank.
    std::size_t end = text_.find("' ", start);
    if (end == npos)
        return fail();
    std::string_view display = text_.substr(start, end - start);
    std::size_t open = text_.find('\'', end + 1);
    if (open == npos)
        return fail();
    end = text_.find("' ", open + 1);
    if (end == npos)
        return fail();
    std::string_view name = text_.substr(open + 1, end - open - 1);
    // The last four end at the next quote.
    std::string_view tail[4];
    std::size_t pos = end + 1;
    for (std::string_view& field : tail) {
        open = text_.find('\'', pos);
        if (open == npos)
            return fail();
        std::size_t close = text_.find('\'', open + 1);
        if (close == npos)
            return fail();
        field = text_.substr(open + 1, close - open - 1);
        pos = close + 1;
    }
    std::optional<sTarqRecord> r(std::in_place);
    r->objectId = TsString(text_.substr(base, idEnd - base));
    r->displayText = TsString(display);
    r->objectName = TsString(name);
    r->tarqClass = TsString(tail[0]);
    r->type = TsString(tail[1]);
    r->aggChildType = TsString(tail[2]);
    r->keyword = TsString(tail[3]);
    // pos_ stops just after the keyword's closing quote, so every later record's id starts with
    // the blank that followed it; prepareRecord strips that blank.
    pos_ = pos;
    ++count_;
    return r;
}

void prepareRecord(sTarqRecord& r) {
    if (r.displayText.isEmpty())
        r.displayText = r.objectName;
    r.objectId.strip();
}

bool belongsUnderNode(QKPersonality personality, const TsString& keyword,
                      const TsString& nodeStatement) {
    // TARQView takes every record; KORALT takes a record only when it has no keyword or its
    // keyword equals nodeStatement.
    return personality == QKPersonality::tarqView || keyword.isEmpty() || keyword == nodeStatement;
}

} // namespace QKHost
