#include "HostdFrame.h"

#include <algorithm>
#include <charconv>

namespace hostd {

namespace {
// Tag, version and length with their blanks: a version word longer than this is no
// client of ours, and reading stops before a stranger can make the header grow.
constexpr std::size_t kMaxHeader = 96;
} // namespace

RequestReader::State RequestReader::fail(Fault f) {
    fault_ = f;
    state_ = Failed;
    return state_;
}

RequestReader::State RequestReader::feed(const char* data, std::size_t size) {
    std::size_t pos = 0;
    while (state_ == NeedMore && !headerDone_ && pos < size) {
        char c = data[pos++];
        header_.push_back(c);
        // The tag is checked as soon as it can be, so that a stranger talking another
        // protocol is turned away without waiting for a length it will never send.
        constexpr std::string_view tag = "ZYPClient ";
        std::size_t n = std::min(header_.size(), tag.size());
        if (std::string_view(header_).substr(0, n) != tag.substr(0, n))
            return fail(NotAFrame);
        if (c == ' ' && std::count(header_.begin(), header_.end(), ' ') == 3)
            parseHeader();
        else if (header_.size() > kMaxHeader)
            return fail(NotAFrame);
    }
    if (state_ != NeedMore)
        return state_;
    if (headerDone_) {
        std::size_t take = std::min(size - pos, length_ - payload_.size());
        payload_.append(data + pos, take);
        if (payload_.size() == length_)
            state_ = Complete;
    }
    return state_;
}

void RequestReader::parseHeader() {
    // header_ is "ZYPClient <version> <length> ".
    std::string_view h(header_);
    h.remove_prefix(kRequestTag.size() + 1);
    std::size_t blank = h.find(' ');
    version_ = std::string(h.substr(0, blank));
    std::string_view len = h.substr(blank + 1);
    len.remove_suffix(1);
    if (version_.empty() || len.empty()) {
        fail(BadLength);
        return;
    }
    // The length is read as a number, leading zeros and all: how many digits it has
    // says nothing of how large it is.
    unsigned long long value = 0;
    auto [end, ec] = std::from_chars(len.data(), len.data() + len.size(), value);
    if (end != len.data() + len.size() || (ec != std::errc() && ec != std::errc::result_out_of_range)) {
        fail(BadLength);
        return;
    }
    if (ec == std::errc::result_out_of_range || value > maxPayload_) {
        length_ = static_cast<std::size_t>(value);
        fail(TooLarge);
        return;
    }
    length_ = static_cast<std::size_t>(value);
    headerDone_ = true;
    // What the header announces is only a claim: memory grows with what arrives.
    payload_.reserve(std::min<std::size_t>(length_, 64 * 1024));
    if (length_ == 0)
        state_ = Complete;
}

std::string RequestReader::error() const {
    switch (fault_) {
    case NotAFrame:
        return "Request refused: it is not a ZYPClient request frame.";
    case BadLength:
        return "Request refused: the request length is not a number.";
    case TooLarge:
        return "Request refused: it is larger than the " + std::to_string(maxPayload_) +
               " bytes this host server accepts.";
    case NoFault:
        break;
    }
    return {};
}

std::string replyFrame(std::string_view word, std::string_view payload) {
    std::string out;
    out.reserve(kReplyTag.size() + word.size() + payload.size() + 24);
    out.append(kReplyTag).append(" ").append(word).append(" ");
    out.append(std::to_string(payload.size())).append(" ").append(payload);
    return out;
}

std::string requestFrame(std::string_view version, std::string_view payload) {
    std::string out(kRequestTag);
    out.append(" ").append(version).append(" ").append(std::to_string(payload.size()));
    out.append(" ").append(payload);
    return out;
}

} // namespace hostd
