/*
 * Carries out request payloads: handle splits off the first word, gives the rest as operands to
 * the matching request, and turns exceptions into "8" replies so that one failing request leaves
 * the server running. Each file request first checks user and password with Users::logon, then the
 * file name, then reads or writes the Store; every reply begins with a return code such as 0, 4,
 * -4, -8, 8 or 12. The twelve put words combine three choices (DD member or dataset, store only if
 * new or overwrite, and save, run or create collections); the run and collection modes parse the
 * saved text into statements for the reply. Words not handled here go to the TARQ handler, and
 * ZYPFault is taken only when control requests are enabled.
 */
#include "hostd/HostdRequests.h"

#include "hostd/HostdAuth.h"
#include "hostd/HostdOperands.h"
#include "model/core/QKSourceReader.h"

#include <map>
#include <vector>

namespace hostd {

namespace {

// The second line of the header the program writes above generated source.
constexpr std::string_view kProgramHeader =
    "* Visual KORALT Output - modifications to this source will be lost.";
// Also bounds the request word of ZYPFault.
constexpr std::size_t kMaxNameLength = 64;

// Names are keys: any printable text without blanks, of a sensible length.
bool validName(std::string_view name) {
    // Bytes up to the blank (controls included) and from 0x7f up are refused, so "MY FILE" and any
    // name with non-ASCII bytes fail.
    if (name.empty() || name.size() > kMaxNameLength)
        return false;
    for (unsigned char c : name)
        if (c <= ' ' || c >= 0x7f)
            return false;
    return true;
}

// Code 12 with the logon's own message, and the logon's delay so the server holds the refusal
// back.
Reply rejected(const Logon& l, const std::string& user) {
    return {"12 " + l.message(user), false, l.delay};
}

// dd: the name is DDNAME.MEMBER; checkFirst: store only under a name not yet taken.
struct PutWord {
    bool dd;
    bool checkFirst;
    int mode; // 0 save, 1 run, 2 create collections
};

// Built once on first use; the keys point at string literals, so the map never refers to a
// request's bytes.
const std::map<std::string_view, PutWord>& putWords() {
    static const std::map<std::string_view, PutWord> words = {
        {"ZYPPutFileC", {false, true, 0}},     {"ZYPPutFile", {false, false, 0}},
        {"ZYPPutDDFileC", {true, true, 0}},    {"ZYPPutDDFile", {true, false, 0}},
        {"ZYPPutRunFileC", {false, true, 1}},  {"ZYPPutRunFile", {false, false, 1}},
        {"ZYPPutRunDDFileC", {true, true, 1}}, {"ZYPPutRunDDFile", {true, false, 1}},
        {"ZYPPutXPWFileC", {false, true, 2}},  {"ZYPPutXPWFile", {false, false, 2}},
        {"ZYPPutXPWDDFileC", {true, true, 2}}, {"ZYPPutXPWDDFile", {true, false, 2}},
    };
    return words;
}

// A DD name and member joined by a point.
bool splitMember(const std::string& spec, std::string& dd, std::string& member) {
    // The first point splits, so "A.B.C" gives dd "A" and member "B.C"; ".X", "X." and names
    // without a point are refused.
    std::size_t dot = spec.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == spec.size())
        return false;
    dd = spec.substr(0, dot);
    member = spec.substr(dot + 1);
    return true;
}

// As many statements as the text can hold at most: every line that does not go on with a
// ',' may end one. Counted on the text as it came, so that a file of a million tiny
// statements is refused before the reader builds a record for each.
std::size_t statementsAtMost(std::string_view text) {
    // Example: "A=1,\nB=2\n" counts 1, since the first line goes on; "\r\n" leaves an empty line
    // between its two ends, which is skipped, while a line of blanks only counts as one, keeping
    // the figure an upper bound.
    std::size_t count = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (line.empty())
            continue;
        std::size_t last = line.find_last_not_of(" \t\f\v");
        if (last == std::string_view::npos || line[last] != ',')
            ++count;
    }
    return count;
}

// Counts are listed in keyword order because byKeyword is a map; e.g. two FIELD statements and one
// AGGREGATE in mode 1 give "(AGGREGATE 1, FIELD 2)" followed by one "\r  KEYWORD=name" line per
// statement. No statements at all is code 4 in either mode, and mode 2 without aggregates is also
// 4.
std::string runSummary(const std::string& file, const SourceSummary& s, int mode) {
    std::string lines;
    std::map<std::string, int> byKeyword;
    std::vector<std::string> aggregates;
    for (const auto& st : s.statements) {
        ++byKeyword[st.keyword];
        lines += "\r  " + st.keyword + "=" + st.name;
        if (st.keyword == "AGGREGATE")
            aggregates.push_back(st.name);
    }
    std::string counts;
    for (const auto& [k, n] : byKeyword)
        counts += (counts.empty() ? "" : ", ") + k + " " + std::to_string(n);
    std::string n = std::to_string(s.statements.size());
    if (s.statements.empty())
        return "4 File " + file + " saved; it holds no KORALT statements, so nothing was run.";
    if (mode == 1)
        return "0 File " + file + " saved and read by KORALT: " + n + " statements (" + counts +
               ")." + lines;
    if (aggregates.empty())
        return "4 File " + file + " saved; it defines no aggregates, so no collection was created.";
    std::string names;
    for (const auto& a : aggregates)
        names += (names.empty() ? "" : ", ") + a;
    return "0 File " + file + " saved; " + std::to_string(aggregates.size()) +
           " collections created from " + n + " statements: " + names + "." + lines;
}

} // namespace

// The text before the first blank, the whole payload when there is none, and empty when the
// payload starts with a blank.
std::string requestWord(std::string_view payload) {
    return std::string(payload.substr(0, payload.find(' ')));
}

bool isProgramSource(std::string_view text) {
    // The program's header: a line of 72 asterisks, then the line that warns that the
    // source is generated. Only the top of the file counts; the same words quoted lower
    // down do not make a file ours.
    std::vector<std::string_view> lines;
    // Empty lines are skipped, so blank lines above the header do not hide it; the second line may
    // go on after the warning text, but the first must be exactly 72 asterisks with nothing after
    // them.
    while (lines.size() < 2 && !text.empty()) {
        std::size_t end = text.find_first_of("\r\n");
        std::string_view line = text.substr(0, end);
        if (!line.empty())
            lines.push_back(line);
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return lines.size() == 2 && lines[0] == std::string(72, '*') &&
           lines[1].substr(0, kProgramHeader.size()) == kProgramHeader;
}

SourceSummary summariseSource(std::string_view text, std::string_view separator) {
    SourceSummary out;
    QKStatementList list;
    // Statements without a first pair are left out; the key and value of the first pair become
    // keyword and name.
    parseStatementText(text, list.head(), separator);
    for (sStatement* s = list.first(); s; s = s->next) {
        if (!s->first)
            continue;
        out.statements.push_back({std::string(s->first->key), std::string(s->first->value)});
    }
    return out;
}

RequestHandler::RequestHandler(Store& store, Users& users, FaultTable& faults,
                               HandlerOptions options)
    : store_(store), users_(users), faults_(faults), tarq_(store, users),
      options_(std::move(options)) {
    tarq_.setLimits(options_.limits);
}

std::string RequestHandler::level() const {
    std::lock_guard<std::mutex> g(levelLock_);
    return options_.level;
}

void RequestHandler::setLevel(const std::string& level) {
    std::lock_guard<std::mutex> g(levelLock_);
    options_.level = level;
}

Reply RequestHandler::handle(const std::string& payload) {
    std::string word = requestWord(payload);
    // The operands start after the word and its one blank; a payload of the word alone has none.
    std::string_view operands =
        word.size() < payload.size() ? std::string_view(payload).substr(word.size() + 1) : "";
    // The fixed words are matched before TARQ, so the TARQ handler never sees them.
    try {
        if (word == "ZYPPing")
            return ping(operands);
        if (word == "ZYPQuit")
            return {"0 Host server stopping.", true};
        if (word == "ZYPGetFile" || word == "ZYPGetDDFile")
            return getFile(word, operands);
        if (putWords().count(word))
            return putFile(word, operands);
        // With control requests off, ZYPFault goes on to TARQ and, unknown there too, gets the
        // not-known reply.
        if (word == "ZYPFault" && options_.controlRequests)
            return fault(operands);
        if (auto reply = tarq_.handle(word, operands))
            return *reply;
    } catch (const StoreError& e) {
        // shown keeps at most 200 bytes of the message, then "...".
        return {"8 Host store failure: " + shown(e.what(), 200)};
    } catch (const std::bad_alloc&) {
        // One request that asks too much fails alone; the server goes on.
        return {"8 Host server is out of memory for this request."};
    } catch (const std::exception& e) {
        return {"8 Host server failure: " + shown(e.what(), 200)};
    }
    // The echoed word is cut at 32 bytes, so a long unknown word cannot make the reply long.
    return {"8 Request " + shown(word, 32) + " is not known to this host server."};
}

Reply RequestHandler::ping(std::string_view operands) {
    // The ping sends user and password as they are, so an empty user is an empty word.
    auto f = splitFields(operands, 2);
    // Unlike the file requests, the ping does not read "N-U-L-L" as empty.
    if (auto l = users_.logon(f[0], f[1]); !l)
        return rejected(l, f[0]);
    return {"0 Level " + level() + " Host server koralt-hostd is ready."};
}

Reply RequestHandler::getFile(std::string_view word, std::string_view operands) {
    auto f = splitFields(operands, 3);
    std::string user = fromNull(f[0]);
    if (auto l = users_.logon(user, fromNull(f[1])); !l)
        return rejected(l, user);
    // The name is the rest of the operands, so a name followed by anything more holds a blank and
    // fails validName.
    const std::string& file = f[2];
    if (!validName(file))
        return {"8 File name is missing or not valid."};
    std::optional<std::string> text;
    if (word == "ZYPGetDDFile") {
        std::string dd, member;
        if (!splitMember(file, dd, member))
            return {"8 File " + file + " is not of the form DDNAME.MEMBER."};
        text = store_.getMember(dd, member);
    } else {
        text = store_.getDataset(file);
    }
    if (!text)
        return {"8 File " + file + " was not found at the host."};
    // The stored text follows "0 " unchanged.
    return {"0 " + *text};
}

Reply RequestHandler::putFile(std::string_view word, std::string_view operands) {
    // at() cannot throw here, since handle calls putFile only for a word found in the map.
    const PutWord how = putWords().at(word);
    // The fourth field is the file's text, blanks and all.
    auto f = splitFields(operands, 4);
    std::string user = fromNull(f[0]);
    if (auto l = users_.logon(user, fromNull(f[1])); !l)
        return rejected(l, user);
    const std::string& file = f[2];
    const std::string& text = f[3];
    if (!validName(file))
        return {"8 File name is missing or not valid."};
    std::string dd, member;
    if (how.dd && !splitMember(file, dd, member))
        return {"8 File " + file + " is not of the form DDNAME.MEMBER."};
    // Checked before anything is stored, so a run or collection put that is too long leaves the
    // store as it was; plain saves are not counted.
    if (how.mode != 0 && statementsAtMost(text) > options_.limits.maxStatements)
        return {"8 File " + file + " holds more than the " +
                std::to_string(options_.limits.maxStatements) +
                " statements this host server reads in one request; it was not saved."};
    // A returned text means the name was taken and the new text was not stored: -4 when that text
    // is program source, -8 otherwise.
    if (how.checkFirst) {
        // The look and the store are one step: of several check-first puts of one new
        // name, one stores and the others are told the file exists.
        auto existing = how.dd ? store_.putMemberIfNew(dd, member, text)
                               : store_.putDatasetIfNew(file, text);
        if (existing && isProgramSource(*existing))
            return {"-4 File " + file + " already exists; it holds Visual KORALT source."};
        if (existing)
            return {"-8 File " + file + " already exists with other contents."};
    } else if (how.dd) {
        store_.putMember(dd, member, text);
    } else {
        store_.putDataset(file, text);
    }
    // stored is set only once the store call has returned; a StoreError thrown above reaches
    // handle's catch and its reply is not marked stored.
    Reply saved;
    saved.stored = true;
    // Mode 0 reports the size in bytes of the text received, e.g. "0 File A saved, 12 bytes.".
    saved.payload =
        how.mode == 0 ? "0 File " + file + " saved, " + std::to_string(text.size()) + " bytes."
                      : runSummary(file, summariseSource(text, options_.separator), how.mode);
    return saved;
}

Reply RequestHandler::fault(std::string_view operands) {
    auto f = splitFields(operands, 2);
    // Empty operands leave f[0] empty and are refused here.
    if (f[0].empty() || f[0].size() > kMaxNameLength)
        return {"8 ZYPFault needs a request word (or *) and a fault."};
    // "clear" is tried before Fault::parse; "*" clears every word's faults, any other word only
    // its own.
    if (f[1] == "clear") {
        if (f[0] == "*")
            faults_.clearAll();
        else
            faults_.clear(f[0]);
        return {"0 Faults cleared for " + f[0] + "."};
    }
    auto parsed = Fault::parse(f[1]);
    if (!parsed)
        return {"8 Fault " + shown(f[1]) + " is not known."};
    // The reply describes the fault as parsed, not as written.
    faults_.set(f[0], *parsed);
    return {"0 Fault for " + f[0] + ": " + parsed->describe() + "."};
}

} // namespace hostd
