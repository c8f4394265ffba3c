/*
 * Reads an INI file into a vector of sections, each an ordered list of lines, answers lookups from
 * that copy and writes the copy back whole. The constructor reads the file once and hands it to
 * parse(). Reads go through appOrDefault, findSection and findLine, which compare names without
 * regard to ASCII case and take the first match when a name repeats. addOrReplaceElementWithKey
 * edits lines in place and sets dirty_. flush() writes only while dirty_ is set and clears it
 * after a successful write. Lines that are not entries keep their raw text, so comments and
 * unknown lines come back unchanged.
 */
#include "TsProfile.h"

#include "TsAtomicFile.h"
#include "TsException.h"
#include "TsHex.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A profile is a few kilobytes; anything far larger is not ours and is not read whole.
constexpr off_t kMaxProfileBytes = 16 * 1024 * 1024;

// Compares two names with only ASCII A-Z folded to lower case, so "Port" matches "PORT"; other
// bytes must be equal, and names of different length never match.
bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = x - 'A' + 'a';
        if (y >= 'A' && y <= 'Z')
            y = y - 'A' + 'a';
        if (x != y)
            return false;
    }
    return true;
}

// The blanks that trim() drops; CR counts so a stray CR at a line end never reaches a key or
// value.
bool isBlankChar(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlankChar(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlankChar(s.back()))
        s.remove_suffix(1);
    return s;
}

// Values are written bare unless white space at either end, a leading quote or a
// control character would not survive a hand-editable line; those are quoted with
// C-style escapes.
bool needsQuotes(std::string_view v) {
    // An empty value is written bare, giving "key=", which decodeValue reads back as empty.
    if (v.empty())
        return false;
    if (isBlankChar(v.front()) || isBlankChar(v.back()) || v.front() == '"')
        return true;
    for (unsigned char c : v)
        if (c < 0x20 || c == 0x7f)
            return true;
    return false;
}

// Example: " a" becomes "\" a\"", and byte 0x01 becomes \x01 inside the quotes. Backslashes and
// quotes are escaped only inside quoted values; a bare value is written as it is.
std::string encodeValue(std::string_view v) {
    if (!needsQuotes(v))
        return std::string(v);
    static const char hex[] = "0123456789abcdef";
    std::string out = "\"";
    for (unsigned char c : v) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20 || c == 0x7f) {
                out += "\\x";
                out += hex[c >> 4];
                out += hex[c & 15];
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
    return out;
}

// Unquoted text comes back trimmed, which is why encodeValue quotes values with blanks at either
// end. A trailing lone backslash and unknown escapes such as \q keep the backslash; \x needs
// exactly two hex digits, else "\x" is kept literally.
std::string decodeValue(std::string_view raw) {
    raw = trim(raw);
    if (raw.size() < 2 || raw.front() != '"' || raw.back() != '"')
        return std::string(raw);
    raw = raw.substr(1, raw.size() - 2);
    std::string out;
    out.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        char c = raw[i];
        if (c != '\\' || i + 1 == raw.size()) {
            out += c;
            continue;
        }
        char e = raw[++i];
        switch (e) {
        case '\\':
            out += '\\';
            break;
        case '"':
            out += '"';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case 'x':
            // i is at the 'x', so i + 2 < size ensures both digit positions exist.
            if (i + 2 < raw.size() && tsHexDigit(raw[i + 1]) >= 0 && tsHexDigit(raw[i + 2]) >= 0) {
                out += static_cast<char>(tsHexDigit(raw[i + 1]) * 16 + tsHexDigit(raw[i + 2]));
                i += 2;
                break;
            }
            [[fallthrough]];
        default:
            out += '\\';
            out += e;
        }
    }
    return out;
}

// A key must read back as the same key: leading '[', ';' or '#' would make the line a header or a
// comment, and '=' or a line break would split it differently.
bool validKey(const TsString& key) {
    std::string_view k = key.view();
    if (k.empty() || trim(k).size() != k.size())
        return false;
    if (k.front() == '[' || k.front() == ';' || k.front() == '#')
        return false;
    return k.find_first_of("=\n\r") == std::string_view::npos;
}

// A ']' or line break in a name would end the header line early when written as "[name]".
bool validApp(const TsString& app) {
    std::string_view a = app.view();
    return !a.empty() && trim(a).size() == a.size() &&
           a.find_first_of("]\n\r") == std::string_view::npos;
}

[[noreturn]] void fail(const TsString& what, const TsString& path, int err) {
    throw TsAccessError(what + " " + path + ": " + std::strerror(err));
}

// Creates the folders above path that are missing, private to the user.
void makeParents(const std::string& path) {
    // The search starts at 1 so the leading '/' of an absolute path yields no empty folder name.
    // "/home/u/.cfg/p.ini" creates "/home", "/home/u" and "/home/u/.cfg", never the file itself;
    // folders that already exist are accepted.
    for (std::size_t pos = path.find('/', 1); pos != std::string::npos;
         pos = path.find('/', pos + 1)) {
        std::string dir = path.substr(0, pos);
        if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
            fail("Cannot create the folder", TsString(dir), errno);
    }
}

} // namespace

std::vector<TsProfile::Section> TsProfile::parse(std::string_view text) {
    // The first section holds the lines before any header; it has no name and is written without a
    // header line. It is dropped at the end when it stays empty.
    std::vector<Section> sections(1);
    sections.front().header = false;
    while (!text.empty()) {
        std::size_t nl = text.find('\n');
        std::string_view raw = text.substr(0, nl);
        // A last line without a newline is still read; a trailing newline adds no empty line, so
        // serialize(parse(x)) keeps the line count.
        text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
        // CR LF line ends, and stray CRs behind a line, which a rewrite would not keep.
        while (!raw.empty() && raw.back() == '\r')
            raw.remove_suffix(1);
        std::string_view t = trim(raw);
        Line line;
        // The name lies between '[' and the last ']', trimmed: "[ Net ]x" names the section "Net"
        // and drops the "x".
        if (!t.empty() && t.front() == '[' && t.find(']') != std::string_view::npos) {
            Section s;
            s.name = TsString(trim(t.substr(1, t.rfind(']') - 1)));
            sections.push_back(std::move(s));
            continue;
        }
        std::size_t eq = t.find('=');
        // A line opening with "[" is a header or nothing; were it an entry, a "]" in its
        // value would make it a header when written back.
        if (!t.empty() && t.front() != ';' && t.front() != '#' && t.front() != '[' &&
            eq != std::string_view::npos && !trim(t.substr(0, eq)).empty()) {
            line.isEntry = true;
            line.key = TsString(trim(t.substr(0, eq)));
            line.value = TsString(decodeValue(t.substr(eq + 1)));
        } else {
            // Non-entry lines keep their leading blanks; only the CRs at the end were removed.
            line.value = TsString(raw);
        }
        sections.back().lines.push_back(std::move(line));
    }
    if (sections.front().lines.empty())
        sections.erase(sections.begin());
    return sections;
}

std::string TsProfile::serialize(const std::vector<Section>& sections) {
    std::string out;
    for (const Section& s : sections) {
        if (s.header)
            out += "[" + s.name.str() + "]\n";
        for (const Line& l : s.lines) {
            if (l.isEntry)
                out += l.key.str() + "=" + encodeValue(l.value.view()) + "\n";
            else
                out += l.value.str() + "\n";
        }
    }
    return out;
}

TsProfile::TsProfile(const TsString& path) : path_(path) {
    TS_REQUIRE(!path.isEmpty());
    // A missing file leaves sections_ empty and dirty_ false, so without a change no file is
    // created.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return;
        fail("Cannot open the profile", path, errno);
    }
    struct stat st {};
    // A folder or other non-regular file reports EISDIR, and a file above kMaxProfileBytes reports
    // EFBIG, before anything is read.
    int statErr = ::fstat(fd, &st) != 0           ? errno
                  : !S_ISREG(st.st_mode)          ? EISDIR
                  : st.st_size > kMaxProfileBytes ? EFBIG
                                                  : 0;
    if (statErr != 0) {
        ::close(fd);
        fail("Cannot read the profile", path, statErr);
    }
    std::string text;
    char buf[8192];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            int err = errno;
            ::close(fd);
            fail("Cannot read the profile", path, err);
        }
        // The limit is checked again because the file can grow after fstat; reading stops once
        // more than the limit is held, so the text stays below the limit plus one buffer.
        if (n == 0 || static_cast<off_t>(text.size()) > kMaxProfileBytes)
            break;
        text.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    sections_ = parse(text);
}

TsProfile::~TsProfile() {
    // dirty_ stays set when flush() throws, but the object is going away, so the change is lost.
    try {
        flush();
    } catch (...) {
        // A destructor cannot report; callers that care flush themselves.
    }
}

TsProfile& TsProfile::setDefaultApplicationName(const TsString& app) {
    TS_REQUIRE(validApp(app));
    defaultApp_ = app;
    return *this;
}

// An empty name with no default set fails the requirement, because validApp rejects an empty
// defaultApp_.
const TsString& TsProfile::appOrDefault(const TsString& app) const {
    const TsString& a = app.isEmpty() ? defaultApp_ : app;
    TS_REQUIRE(validApp(a));
    return a;
}

// The unnamed leading section is skipped, so no application name can reach the lines above the
// first header.
const TsProfile::Section* TsProfile::findSection(const TsString& app) const {
    for (const Section& s : sections_)
        if (!s.name.isEmpty() && sameName(s.name.view(), app.view()))
            return &s;
    return nullptr;
}

TsProfile::Section* TsProfile::findSection(const TsString& app) {
    return const_cast<Section*>(static_cast<const TsProfile*>(this)->findSection(app));
}

const TsProfile::Line* TsProfile::findLine(const Section& s, const TsString& key) {
    for (const Line& l : s.lines)
        if (l.isEntry && sameName(l.key.view(), key.view()))
            return &l;
    return nullptr;
}

TsString TsProfile::elementWithKey(const TsString& key, const TsString& app) const {
    const TsString& a = appOrDefault(app);
    const Section* s = findSection(a);
    const Line* l = s ? findLine(*s, key) : nullptr;
    if (!l)
        throw TsAccessError("The profile " + path_ + " has no key " + key + " in " + a);
    return l->value;
}

long TsProfile::integerWithKey(const TsString& key, const TsString& app) const {
    TsString text = elementWithKey(key, app);
    std::optional<long> value = text.toInt();
    // toInt accepts only an optional sign and decimal digits after trimming, so "0x10" and "1.5"
    // throw, as does "3000000000", which is above INT32_MAX.
    if (!value || *value < INT32_MIN || *value > INT32_MAX)
        throw TsAccessError("The profile key " + key + " holds no number: " + text);
    return *value;
}

TsProfile& TsProfile::addOrReplaceElementWithKey(const TsString& key, const TsString& value,
                                                 const TsString& app) {
    const TsString& a = appOrDefault(app);
    TS_REQUIRE(validKey(key));
    Section* s = findSection(a);
    if (!s) {
        Section fresh;
        fresh.name = a;
        sections_.push_back(std::move(fresh));
        // The pointer stays valid because nothing else is added to sections_ before it is used.
        s = &sections_.back();
    }
    // A key found by case-insensitive match keeps its spelling in the file; only the value
    // changes. An equal value leaves dirty_ unset, so no write follows.
    if (Line* l = const_cast<Line*>(findLine(*s, key))) {
        if (l->value == value)
            return *this;
        l->value = value;
    } else {
        // After the section's last entry, so trailing comments and blank lines stay
        // in front of the next section.
        auto at = s->lines.end();
        // Example: with lines [a=1, ";c", blank] the search stops after a=1 and inserts there. A
        // section with no entries gets the new key as its first line.
        while (at != s->lines.begin() && !(at - 1)->isEntry)
            --at;
        Line fresh;
        fresh.isEntry = true;
        fresh.key = key;
        fresh.value = value;
        s->lines.insert(at, std::move(fresh));
    }
    dirty_ = true;
    return *this;
}

TsProfile& TsProfile::addOrReplaceElementWithKey(const TsString& key, long value,
                                                 const TsString& app) {
    return addOrReplaceElementWithKey(key, TsString(value), app);
}

bool TsProfile::containsApplication(const TsString& app) const {
    return findSection(appOrDefault(app)) != nullptr;
}

// Only entries count, so a key written twice counts twice; an absent section gives 0.
std::size_t TsProfile::numberOfKeys(const TsString& app) const {
    const Section* s = findSection(appOrDefault(app));
    std::size_t n = 0;
    if (s)
        for (const Line& l : s->lines)
            n += l.isEntry ? 1 : 0;
    return n;
}

// Named sections only; the leading unnamed block and "[]" sections are not counted.
std::size_t TsProfile::numberOfApplications() const {
    std::size_t n = 0;
    for (const Section& s : sections_)
        n += s.name.isEmpty() ? 0 : 1;
    return n;
}

void TsProfile::flush() {
    if (!dirty_)
        return;
    // Write through a symbolic link to the file it names, so the link stays.
    std::string target = path_.str();
    // realpath fails when the file does not exist yet; path_ is then used as given.
    if (char* real = ::realpath(path_.c_str(), nullptr)) {
        target = real;
        std::free(real);
    }
    makeParents(target);
    // The file is created with mode 0600; dirty_ is cleared only after success, so a failed flush
    // is tried again by the next flush or the destructor.
    QKSaveResult r =
        writeFileAtomically(TsString(target), serialize(sections_), QKFileOps::system(), 0600);
    if (!r.ok)
        fail("Cannot write the profile", TsString(target), r.error);
    dirty_ = false;
}
