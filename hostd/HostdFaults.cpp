/*
 * Turns the text form of a fault into a Fault and back, and keeps the faults in force by request
 * word. Parsing takes any "*count" off the end first, then the kind up to the first colon, then
 * the kind's argument. FaultTable guards its map with one mutex for every call; take() looks up
 * the exact word before "*" and uses up counted faults.
 */
#include "HostdFaults.h"

#include <algorithm>
#include <charconv>

namespace hostd {

namespace {

// std::from_chars takes no leading '+', so one is skipped here; the whole text must be a number,
// so "+5" gives 5 while "", "5x" and "+" give false.
bool readLong(std::string_view text, long& value) {
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

// Delays and hangs end by themselves within this bound, so a mistaken setting cannot
// keep a connection thread for ever.
constexpr long kMaxDelayMs = 600000;

} // namespace

std::optional<Fault> Fault::parse(std::string_view spec) {
    Fault f;
    // The count goes last and cannot be part of a forced message: "rc:8:a*b" is a
    // message with a star in it only if what follows the star is no number.
    if (std::size_t star = spec.rfind('*'); star != std::string_view::npos) {
        long count = 0;
        // Only a number after the last star counts: in "rc:8:a*b" the star stays in the message,
        // but "rc:8:a*0" is refused because its count is below one.
        if (readLong(spec.substr(star + 1), count)) {
            if (count < 1)
                return std::nullopt;
            // Capped so that the count fits an int.
            f.count = static_cast<int>(std::min<long>(count, 1000000));
            spec = spec.substr(0, star);
        }
    }
    std::string_view kind = spec.substr(0, spec.find(':'));
    // A kind with no colon gets an empty argument; "delay:" has an empty one too, which readLong
    // then refuses.
    std::string_view arg = spec.find(':') == std::string_view::npos ? std::string_view()
                                                                    : spec.substr(kind.size() + 1);
    static const std::map<std::string_view, Kind> plain = {
        {"truncated", Truncated}, {"noheader", NoHeader}, {"empty", EmptyClose},
        {"hang", Hang},           {"nul", NulByte},
    };
    if (auto it = plain.find(kind); it != plain.end()) {
        if (!arg.empty())
            return std::nullopt;
        f.kind = it->second;
        return f;
    }
    if (kind == "rc") {
        std::string_view code = arg.substr(0, arg.find(':'));
        if (!readLong(code, f.argument))
            return std::nullopt;
        f.kind = ReturnCode;
        // The message is everything after the second colon, colons included: "rc:-4:bad:x" gives
        // code -4 and text "bad:x".
        if (code.size() < arg.size())
            f.text = std::string(arg.substr(code.size() + 1));
        return f;
    }
    if (kind == "delay") {
        if (!readLong(arg, f.argument) || f.argument < 0 || f.argument > kMaxDelayMs)
            return std::nullopt;
        f.kind = Delay;
        return f;
    }
    return std::nullopt;
}

std::string Fault::describe() const {
    std::string s;
    switch (kind) {
    case None:
        s = "none";
        break;
    case Truncated:
        s = "truncated";
        break;
    case NoHeader:
        s = "noheader";
        break;
    case EmptyClose:
        s = "empty";
        break;
    case Hang:
        s = "hang";
        break;
    case NulByte:
        s = "nul";
        break;
    case ReturnCode:
        s = "rc:" + std::to_string(argument);
        if (!text.empty())
            s += ":" + text;
        break;
    case Delay:
        s = "delay:" + std::to_string(argument);
        break;
    }
    // A count of -1 (every request) adds nothing, so the result reads back through parse().
    if (count > 0)
        s += "*" + std::to_string(count);
    return s;
}

void FaultTable::set(const std::string& word, const Fault& fault) {
    std::lock_guard<std::mutex> g(lock_);
    if (fault.kind == Fault::None)
        faults_.erase(word);
    else
        faults_[word] = fault;
}

void FaultTable::clear(const std::string& word) {
    std::lock_guard<std::mutex> g(lock_);
    faults_.erase(word);
}

void FaultTable::clearAll() {
    std::lock_guard<std::mutex> g(lock_);
    faults_.clear();
}

Fault FaultTable::take(const std::string& word) {
    std::lock_guard<std::mutex> g(lock_);
    auto it = faults_.find(word);
    if (it == faults_.end())
        it = faults_.find("*");
    if (it == faults_.end())
        return {};
    Fault f = it->second;
    // A count of -1 is never lowered. The copy returned keeps the count from before this request.
    if (it->second.count > 0 && --it->second.count == 0)
        faults_.erase(it);
    return f;
}

} // namespace hostd
