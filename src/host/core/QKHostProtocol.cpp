/*
 * Pure text work on the host wire format. frameRequest adds the client header, unframeReply and
 * announcedLength read the server header, and the reply helpers split words out of a payload.
 * Length words go through decimalPrefix, which saturates instead of wrapping. Only QKHostRequest
 * holds state: its text and the secret operand's place. Because that text only ever grows at its
 * end, a recorded place stays valid for logText.
 */
#include "host/core/QKHostProtocol.h"

#include "model/core/QKTextIds.h"
#include "tessel/core/TsStringTable.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <limits>

namespace QKHost {

namespace {
constexpr std::string_view serverTag = "ZYPServer";

// The next blank-delimited field from pos: the text up to the next blank (or the end);
// pos moves past that blank. Only the blank separates fields here, as the frame says.
std::string_view nextField(std::string_view text, std::size_t& pos) {
    std::size_t blank = text.find(' ', pos);
    std::string_view field = text.substr(pos, blank == text.npos ? text.npos : blank - pos);
    pos = blank == text.npos ? text.size() : blank + 1;
    return field;
}

struct Decimal {
    unsigned long long magnitude = 0;
    bool negative = false;
};

// Decimal digits as a number, saturating; a text with no leading digits reads 0 (the
// length word is read like atol, and a hostile one must not wrap around).
Decimal decimalPrefix(std::string_view word) {
    std::size_t i = 0;
    Decimal d;
    while (i < word.size() && TsString::isSpace(word[i]))
        ++i;
    if (i < word.size() && (word[i] == '-' || word[i] == '+'))
        d.negative = word[i++] == '-';
    constexpr auto maxv = std::numeric_limits<unsigned long long>::max();
    for (; i < word.size() && word[i] >= '0' && word[i] <= '9'; ++i) {
        unsigned digit = static_cast<unsigned>(word[i] - '0');
        // The test is magnitude*10+digit > max rearranged so that it cannot overflow itself.
        d.magnitude = d.magnitude > (maxv - digit) / 10 ? maxv : d.magnitude * 10 + digit;
    }
    return d;
}
} // namespace

// Example: version "3.1" and payload "ZYPQuit" give "ZYPClient 3.1 7 ZYPQuit".
TsString frameRequest(const TsString& version, const TsString& payload) {
    std::string out;
    out.reserve(payload.size() + version.size() + 32);
    out += "ZYPClient ";
    out += version.str();
    out += ' ';
    out += std::to_string(payload.size());
    out += ' ';
    out += payload.str();
    return TsString(std::move(out));
}

// Taken by value so the payload can be cut out of the received text without a copy.
sReplyFrame unframeReply(TsString received) {
    sReplyFrame f;
    std::string_view text = received.view();
    std::size_t pos = 0;
    std::string_view first = nextField(text, pos);
    if (first != serverTag) {
        // Only a one-word reply changes: it gains the blank behind its word.
        if (text.find(' ') == text.npos)
            received += ' ';
        f.reply = std::move(received);
        return f;
    }
    f.hadHeader = true;
    nextField(text, pos); // the word in the version's place means nothing to us
    std::string_view lengthWord = nextField(text, pos);
    std::string_view payload = text.substr(pos);
    const auto [announced, negative] = decimalPrefix(lengthWord);
    constexpr auto maxll = static_cast<unsigned long long>(std::numeric_limits<long long>::max());
    // Clamped to the long long maximum so the cast cannot turn a huge announced length negative.
    long long value = static_cast<long long>(announced > maxll ? maxll : announced);
    f.announced = negative ? -value : value;
    // Example: announced 10 with payload "abc" gives "8 " and textDataTruncated formatted with 10
    // and 3. A bare "ZYPServer" has an empty length word and an empty payload, so 0 matches 0 and
    // the reply is empty.
    if (negative || announced != payload.size()) {
        f.lengthMismatch = true;
        f.reply = TsString("8 ") + TsStringTable::format(textDataTruncated, TsString(f.announced),
                                                         TsString(payload.size()));
    } else {
        // In place: a reply may be many megabytes.
        received.str().erase(0, pos);
        f.reply = std::move(received);
    }
    return f;
}

std::optional<unsigned long long> announcedLength(std::string_view received) {
    std::size_t pos = 0;
    // Nothing comes back until the tag, the version word and the length word each have their blank
    // behind them. "ZYPServer 1 12" may still grow and gives nothing; "ZYPServer 1 120 " gives
    // 120.
    if (received.size() < serverTag.size() + 1 || nextField(received, pos) != serverTag)
        return std::nullopt;
    if (received.find(' ', pos) == received.npos)
        return std::nullopt;
    nextField(received, pos);
    std::size_t blank = received.find(' ', pos);
    if (blank == received.npos)
        return std::nullopt;
    Decimal length = decimalPrefix(received.substr(pos, blank - pos));
    return length.negative ? 0 : length.magnitude;
}

sReplyWords splitReturnCode(const TsString& reply) {
    return {reply.word(1), reply.afterWord(1)};
}

long returnCodeValue(const TsString& word) {
    return word.asInt();
}

float pingServerLevel(const TsString& rest) {
    TsString level = rest.word(2);
    // errno is cleared so only this call's range error counts. strtof skips leading white space
    // and stops at the first character that does not fit, so "2.5x" reads 2.5.
    errno = 0;
    char* end = nullptr;
    float v = std::strtof(level.c_str(), &end);
    if (end == level.c_str() || errno == ERANGE)
        return 0.0f;
    return v;
}

TsString removeWord(const TsString& request, std::size_t n) {
    if (n == 0)
        return request;
    std::size_t start = request.indexOfWord(n);
    // A start of 0 is taken as no such word.
    if (start == 0)
        return request;
    // The cut runs from word n's start to word n+1's start, so the white space behind word n goes
    // with it.
    std::size_t next = request.indexOfWord(n + 1);
    TsString out(request);
    if (next == 0)
        out.remove(start);
    else
        out.remove(start, next - start);
    return out;
}

QKHostRequest& QKHostRequest::add(const TsString& operand) {
    // The blank comes even for an empty operand, so add("") leaves a trailing blank.
    text_ += ' ';
    text_ += operand;
    return *this;
}

QKHostRequest& QKHostRequest::addSecret(const TsString& operand) {
    text_ += ' ';
    // Example: on "ZYPPing bob" (11 characters) the blank makes 12, so the secret starts at 12. A
    // later addSecret replaces this place.
    secretStart_ = text_.size();
    secretLen_ = operand.size();
    text_ += operand;
    return *this;
}

QKHostRequest& QKHostRequest::addWithSecret(const TsString& operand, std::size_t offset,
                                            std::size_t len) {
    text_ += ' ';
    // Offset and length are clamped to the operand: "abcdef" with offset 4 and len 10 marks "ef".
    secretStart_ = text_.size() + std::min(offset, operand.size());
    secretLen_ = std::min(len, operand.size() - std::min(offset, operand.size()));
    text_ += operand;
    return *this;
}

TsString QKHostRequest::logText() const {
    if (!hasSecret())
        return text_;
    std::string out = text_.str();
    std::size_t end = secretStart_ + secretLen_;
    // Example: "ZYPGetFile bob pw F" with the secret at 15, length 2, becomes "ZYPGetFile bob F";
    // "ZYPPing bob pw" becomes "ZYPPing bob ".
    if (end < out.size())
        out.erase(secretStart_, secretLen_ + 1); // with the blank the builder put behind it
    else
        out.erase(secretStart_);
    return TsString(std::move(out));
}

QKHostRequest pingRequest(const TsString& user, const TsString& password) {
    QKHostRequest r("ZYPPing");
    r.add(user).addSecret(password);
    return r;
}

QKHostRequest stopRequest() {
    return QKHostRequest("ZYPQuit");
}

QKHostRequest getFileRequest(const TsString& user, const TsString& password, const TsString& file,
                             bool dd) {
    QKHostRequest r(dd ? "ZYPGetDDFile" : "ZYPGetFile");
    r.add(orNull(user)).addSecret(orNull(password)).add(file);
    return r;
}

// Example: run, DD form and check first give "ZYPPutRunDDFileC"; a plain save with neither gives
// "ZYPPutFile".
TsString putWord(QKSaveMode mode, bool dd, bool checkFirst) {
    const char* variant = mode == QKSaveMode::run       ? "Run"
                          : mode == QKSaveMode::collect ? "XPW"
                                                        : "";
    TsString w("ZYPPut");
    w += variant;
    w += dd ? "DDFile" : "File";
    if (checkFirst)
        w += 'C';
    return w;
}

QKHostRequest putFileRequest(QKSaveMode mode, bool dd, bool checkFirst, const TsString& user,
                             const TsString& password, const TsString& file,
                             const TsString& source) {
    QKHostRequest r(putWord(mode, dd, checkFirst));
    r.add(orNull(user)).addSecret(orNull(password)).add(file).add(source);
    return r;
}

} // namespace QKHost
