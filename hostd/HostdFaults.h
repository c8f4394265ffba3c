// Ways in which the emulator can misbehave on purpose, one per request word.
//
// The client must survive a host that cuts its reply short, answers without a frame,
// hangs up silently, never answers, puts a zero byte into its text, fails with a chosen
// return code or answers late. Tests set a fault for a request word (or "*" for every
// request) and the connection code asks which fault, if any, applies:
//
//   server.faults().set("ZYPPutFileC", hostd::Fault::parse("rc:-4"));
//   server.faults().set("*", hostd::Fault::parse("delay:200*1"));  // next request only
//
// The text form "kind[:argument][*count]" is what the command line and the control
// request use; count limits the fault to that many requests, after which it clears.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace hostd {

struct Fault {
    enum Kind {
        None,
        Truncated,  // the frame announces more bytes than it carries
        NoHeader,   // the payload goes out without the ZYPServer frame
        EmptyClose, // the connection closes without a byte
        Hang,       // nothing is sent and the connection stays open
        NulByte,    // a zero byte stands after the return code
        ReturnCode, // the request is not carried out; the reply is the given code
        Delay,      // the reply is sent after the given milliseconds
    };
    Kind kind = None;
    long argument = 0; // return code, or milliseconds of a delay
    std::string text;  // message of a forced return code
    int count = -1;    // requests left, -1 for every request

    // Parses "truncated", "noheader", "empty", "hang", "nul", "rc:N[:text]",
    // "delay:MS", each optionally followed by "*count". Returns nothing for text that is
    // none of these.
    static std::optional<Fault> parse(std::string_view spec);
    std::string describe() const;
};

// The faults in force, by request word. Shared by all connection threads.
class FaultTable {
public:
    void set(const std::string& word, const Fault& fault);
    void clear(const std::string& word);
    void clearAll();
    // The fault for this request word, else the one for "*"; takes one from its count.
    Fault take(const std::string& word);

private:
    std::mutex lock_;
    std::map<std::string, Fault> faults_;
};

} // namespace hostd
