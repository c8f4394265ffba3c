// The host request protocol's texts: framing, request payloads and reply words.
//
// Everything here is pure text work, so the client, the transaction log, the fuzzer and
// the tests share one reading of the wire format. A request goes out as
//
//   "ZYPClient " version " " length " " payload
//
// and the reply comes back as "ZYPServer " word " " length " " payload, or without that
// header from an old server. The payloads are words joined by single blanks, built with
// QKHostRequest so that the password's place is known by construction:
//
//   QKHostRequest r("ZYPGetFile");
//   r.add(orNull(user)).addSecret(orNull(password)).add(file);
//   r.text();     // what the host receives
//   r.logText();  // the same with the password operand left out
//
// Replies are read word by word (splitReturnCode): the first word is the return code,
// the rest follows the white space behind it.
#pragma once

#include "tessel/core/TsString.h"

#include <cstddef>
#include <cstdint>
#include <optional>

// What the host does with a source it is given: keeps it, keeps and runs it, or adds it
// to the collections.
enum class QKSaveMode { save, run, collect };

namespace QKHost {

// The request frame of a payload (the length counts the payload's bytes only).
TsString frameRequest(const TsString& version, const TsString& payload);

// What the text received from the server turns into, before transport checks.
struct sReplyFrame {
    TsString reply;              // payload, or the text to hand on
    bool hadHeader = false;      // began with the word "ZYPServer"
    bool lengthMismatch = false; // the payload's length differs from the announced one
    long long announced = 0;     // the announced length (header replies)
};

// Splits the received bytes as the reply frame says: a header reply gives its payload,
// or the truncation text "8 " + textDataTruncated when the lengths differ; a reply without the
// header gives its first word, one blank and everything after its first blank.
sReplyFrame unframeReply(TsString received);

// The announced payload length of a reply that begins with the header, as soon as the
// text received so far holds the length word and the blank behind it. Empty when the
// reply has no header or the length word is not complete yet; a length word that is no
// decimal number gives 0. Values larger than the type holds are clamped to its maximum.
std::optional<unsigned long long> announcedLength(std::string_view receivedSoFar);

// The return code word and the rest of a reply: the text after the first word and the
// white space behind it.
struct sReplyWords {
    TsString code;
    TsString rest;
};
sReplyWords splitReturnCode(const TsString& reply);
// A return code word read as a decimal number; a word that is no number reads 0.
long returnCodeValue(const TsString& word);

// The ping reply's server level: the second word of the rest after "0" (the first is
// ignored), read as a decimal floating-point number; no number reads 0.
float pingServerLevel(const TsString& rest);

// The request with its word number n (from 1) removed for the log: white-space words,
// the word taken with the white space behind it, or when it is the last word, from its
// start to the end. n 0, or fewer words than n, leaves the request whole.
TsString removeWord(const TsString& request, std::size_t n);

// The placeholder that stands for an empty user or password in the file and object
// requests.
inline constexpr const char* nullWord = "N-U-L-L";
inline TsString orNull(const TsString& value) {
    return value.isEmpty() ? TsString(nullWord) : value;
}

// One request payload, built operand by operand. The operand added with addSecret is
// the one the log leaves out, wherever the blanks inside the other operands fall.
class QKHostRequest {
public:
    QKHostRequest() = default;
    explicit QKHostRequest(const TsString& requestWord) : text_(requestWord) {}
    // Appends a blank and the operand.
    QKHostRequest& add(const TsString& operand);
    // Appends a blank and the operand, and marks it as the secret (the last one wins).
    QKHostRequest& addSecret(const TsString& operand);
    // Appends a blank and the operand, of which the len characters from offset (from 0)
    // are the secret: for a secret that sits inside a longer operand text.
    QKHostRequest& addWithSecret(const TsString& operand, std::size_t offset, std::size_t len);

    const TsString& text() const { return text_; }
    // The text for the log: the secret operand taken out together with the blank that
    // follows it, or, when it is the last operand, to the end (the blank before it stays).
    TsString logText() const;
    bool hasSecret() const { return secretLen_ != npos; }

private:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    TsString text_;
    std::size_t secretStart_ = 0;  // 0-based offset of the secret operand
    std::size_t secretLen_ = npos; // npos: no secret
};

// The file, ping and stop request payloads.
QKHostRequest pingRequest(const TsString& user, const TsString& password);
QKHostRequest stopRequest();
QKHostRequest getFileRequest(const TsString& user, const TsString& password, const TsString& file,
                             bool dd);
// The put word for a save mode (a value outside the three counts as a plain save), the
// DD form and the check-first form.
TsString putWord(QKSaveMode mode, bool dd, bool checkFirst);
QKHostRequest putFileRequest(QKSaveMode mode, bool dd, bool checkFirst, const TsString& user,
                             const TsString& password, const TsString& file,
                             const TsString& source);

} // namespace QKHost
