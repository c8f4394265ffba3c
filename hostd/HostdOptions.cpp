/*
 * Turns the program's arguments into a CommandLine, checking each option as it is met and stopping
 * at the first mistake with a message in error. An option that takes a value consumes the next
 * argument, and numeric options must be whole numbers inside a fixed range, checked before any
 * cast into the narrower field. Fault options are gathered during the loop and judged only after
 * it, so --enable-faults may come before or after them. defaultStoreDir picks the store folder
 * from the environment when --store is absent.
 */
#include "hostd/HostdOptions.h"

#include <charconv>
#include <cstdlib>

namespace hostd {

const char* const kUsage =
    "usage: koralt-hostd [--port N] [--store DIR] [--data DIR] [--users FILE] [--level L]\n"
    "                    [--max-request BYTES] [--max-reply BYTES] [--read-timeout MS]\n"
    "                    [--write-timeout MS] [--max-connections N]\n"
    "                    [--max-connections-per-user N] [--max-held-replies BYTES]\n"
    "                    [--max-statements N] [--workers N]\n"
    "                    [--allow-user NAME]... [--hang-limit MS]\n"
    "                    [--enable-faults [--fault WORD=SPEC]...]\n"
    "       koralt-hostd --hash-password   (reads the password from standard input)\n";

namespace {

// Only text that from_chars reads to its last character passes, so "", " 12", "12x", "+5" and
// values beyond long long all fail before the range is even looked at.
bool readNumber(const std::string& text, long long low, long long high, long long& value) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && ec == std::errc() && end == text.data() + text.size() && value >= low &&
           value <= high;
}

} // namespace

std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& args,
                                            std::string& error) {
    CommandLine cl;
    bool faultsEnabled = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the argument after the option and moves i past it, so the loop never reads a value
        // as an option of its own; at the end of the list it names the option in error instead.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        // The message gives the allowed range, e.g. "--port 70000" yields "--port takes a number
        // from 0 to 65535, not 70000".
        auto number = [&](long long low, long long high, long long& out) {
            std::string v;
            if (!value(v))
                return false;
            if (!readNumber(v, low, high, out)) {
                error = a + " takes a number from " + std::to_string(low) + " to " +
                        std::to_string(high) + ", not " + v;
                return false;
            }
            return true;
        };
        // n and v are fresh for each argument, so a value left from an earlier option never leaks
        // into the next.
        long long n = 0;
        std::string v;
        if (a == "--port") {
            if (!number(0, 65535, n))
                return std::nullopt;
            cl.server.port = static_cast<int>(n);
        } else if (a == "--data") {
            if (!value(cl.dataDir))
                return std::nullopt;
        } else if (a == "--store") {
            if (!value(cl.storeDir))
                return std::nullopt;
        } else if (a == "--allow-user") {
            if (!value(v))
                return std::nullopt;
            cl.allowedUsers.push_back(v);
        } else if (a == "--max-reply") {
            // 1ll << 32 is 4294967296, which is why the bound is written as a 64-bit constant
            // before the cast to size_t.
            if (!number(1, 1ll << 32, n))
                return std::nullopt;
            cl.server.maxReplyBytes = static_cast<std::size_t>(n);
        } else if (a == "--write-timeout") {
            if (!number(1, 3600000, n))
                return std::nullopt;
            cl.server.writeTimeoutMs = static_cast<int>(n);
        } else if (a == "--workers") {
            if (!number(1, 256, n))
                return std::nullopt;
            cl.server.workers = static_cast<int>(n);
        } else if (a == "--users") {
            if (!value(cl.usersFile))
                return std::nullopt;
        } else if (a == "--level") {
            if (!value(cl.server.handler.level))
                return std::nullopt;
        } else if (a == "--max-request") {
            if (!number(0, 1ll << 32, n))
                return std::nullopt;
            cl.server.maxRequestBytes = static_cast<std::size_t>(n);
        } else if (a == "--read-timeout") {
            if (!number(1, 3600000, n))
                return std::nullopt;
            cl.server.readTimeoutMs = static_cast<int>(n);
        } else if (a == "--max-connections") {
            if (!number(1, 1000000, n))
                return std::nullopt;
            cl.server.maxConnections = static_cast<int>(n);
        } else if (a == "--max-connections-per-user") {
            if (!number(1, 1000000, n))
                return std::nullopt;
            cl.server.maxConnectionsPerUser = static_cast<int>(n);
        } else if (a == "--max-held-replies") {
            if (!number(1, 1ll << 40, n))
                return std::nullopt;
            cl.server.maxHeldReplyBytes = static_cast<std::size_t>(n);
        } else if (a == "--max-statements") {
            if (!number(1, 1ll << 32, n))
                return std::nullopt;
            cl.server.handler.limits.maxStatements = static_cast<std::size_t>(n);
        } else if (a == "--hang-limit") {
            // Unlike the timeouts, the hang limit may be 0.
            if (!number(0, 3600000, n))
                return std::nullopt;
            cl.server.hangLimitMs = static_cast<int>(n);
        } else if (a == "--enable-faults") {
            faultsEnabled = true;
        } else if (a == "--fault") {
            if (!value(v))
                return std::nullopt;
            // Three shapes are refused: no '=' at all (no parse is tried), an empty word such as
            // "=SPEC", and a spec that Fault::parse gives nothing for.
            std::size_t eq = v.find('=');
            auto f = eq == std::string::npos ? std::nullopt : Fault::parse(v.substr(eq + 1));
            if (eq == 0 || !f) {
                error = "--fault takes WORD=SPEC with a known fault, not " + v;
                return std::nullopt;
            }
            // The word is kept as written, "*" included; the pairs keep the order of the command
            // line.
            cl.faults.emplace_back(v.substr(0, eq), *f);
        } else if (a == "--hash-password") {
            // Flags are only recorded here; parsing goes on, so a later mistake on the same line
            // is still reported.
            cl.hashPassword = true;
        } else if (a == "--help" || a == "-h") {
            cl.help = true;
        } else {
            // Anything not listed, a stray value included, is refused.
            error = "unknown option " + a;
            return std::nullopt;
        }
    }
    // Judged after the loop so that "--fault X=Y --enable-faults" is as good as the other order.
    if (!cl.faults.empty() && !faultsEnabled) {
        error = "--fault needs --enable-faults";
        return std::nullopt;
    }
    // ZYPFault requests are obeyed whenever --enable-faults is given, even with no --fault.
    cl.server.handler.controlRequests = faultsEnabled;
    return cl;
}

// XDG_DATA_HOME counts only when it is absolute; an empty or relative value falls back to HOME,
// and with HOME unset or empty the result is "./.local/share/koralt-hostd".
std::string defaultStoreDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg == '/')
        return std::string(xdg) + "/koralt-hostd";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.local/share/koralt-hostd";
}

} // namespace hostd
