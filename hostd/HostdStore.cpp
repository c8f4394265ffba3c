#include "hostd/HostdStore.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <optional>

namespace hostd {

namespace {

// One prepared statement; every value goes in through a bound parameter.
class Stmt {
public:
    // A failed preparation throws with the same "store: " prefix as every other store error, so
    // callers can strip or replace it uniformly.
    Stmt(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &st_, nullptr) != SQLITE_OK)
            throw StoreError(std::string("store: ") + sqlite3_errmsg(db));
    }
    ~Stmt() { sqlite3_finalize(st_); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;

    Stmt& bind(const std::string& value) {
        // index_ starts at 0 and is raised first, so the first bind fills parameter 1 and each
        // later one the next "?" in call order; SQLITE_TRANSIENT makes SQLite take its own copy,
        // so a temporary such as the result of storeKey may be destroyed right after the call.
        sqlite3_bind_text(st_, ++index_, value.data(), static_cast<int>(value.size()),
                          SQLITE_TRANSIENT);
        return *this;
    }
    // True while there is a row to read.
    bool step() {
        // Any code other than a row or the end of the results, such as a constraint failure on an
        // insert, throws with SQLite's message.
        int rc = sqlite3_step(st_);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            throw StoreError(std::string("store: ") + sqlite3_errmsg(db_));
        return false;
    }
    // For statements that return no rows (inserts, updates, deletes); a constraint failure still
    // throws through step.
    void run() { step(); }
    std::string text(int col) const {
        // The length comes from sqlite3_column_bytes, so the text is taken whole even if it holds
        // a zero byte; a NULL column, as a missing field in a LEFT JOIN, reads as an empty string.
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st_, col));
        return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(st_, col)))
                 : std::string();
    }

private:
    sqlite3* db_;
    sqlite3_stmt* st_ = nullptr;
    int index_ = 0;
};

void exec(sqlite3* db, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::string msg = err ? err : "unknown error";
        sqlite3_free(err);
        throw StoreError("store: " + msg);
    }
}

// Every table is created only when missing: a store kept in a file opens with what the
// last run left in it.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS dataset(name TEXT PRIMARY KEY, content TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS member(dd TEXT NOT NULL, member TEXT NOT NULL, content TEXT NOT NULL,
                    PRIMARY KEY(dd, member));
CREATE TABLE IF NOT EXISTS tarq_class(name TEXT PRIMARY KEY, class_id TEXT NOT NULL UNIQUE);
CREATE TABLE IF NOT EXISTS tarq_object(id TEXT PRIMARY KEY,
                         class TEXT NOT NULL REFERENCES tarq_class(name),
                         name TEXT NOT NULL, display TEXT NOT NULL, type TEXT NOT NULL,
                         agg_child_type TEXT NOT NULL, keyword TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS tarq_object_class ON tarq_object(class);
CREATE TABLE IF NOT EXISTS tarq_field(object_id TEXT NOT NULL REFERENCES tarq_object(id) ON DELETE CASCADE,
                        name TEXT NOT NULL, type TEXT NOT NULL, value TEXT NOT NULL,
                        place INTEGER NOT NULL DEFAULT 0,
                        PRIMARY KEY(object_id, name));
CREATE TABLE IF NOT EXISTS tarq_link(object_id TEXT NOT NULL REFERENCES tarq_object(id) ON DELETE CASCADE,
                       field TEXT NOT NULL,
                       other_id TEXT NOT NULL REFERENCES tarq_object(id) ON DELETE CASCADE,
                       other_field TEXT NOT NULL,
                       PRIMARY KEY(object_id, field, other_id, other_field));
)";

// The tables, and the columns a store kept from an earlier run may lack: its fields then
// take the order they were stored in, which is the seed file's.
void createSchema(sqlite3* db) {
    exec(db, kSchema);
    Stmt place(db, "SELECT 1 FROM pragma_table_info('tarq_field') WHERE name = 'place'");
    // Without the column, each existing field takes its rowid as place: fields of one object
    // stored with rowids 3, 4 and 9 keep that order, and the next setField for that object gives
    // place 10.
    if (!place.step())
        exec(db, "ALTER TABLE tarq_field ADD COLUMN place INTEGER NOT NULL DEFAULT 0; "
                 "UPDATE tarq_field SET place = rowid");
}

std::string readFile(const std::filesystem::path& p) {
    // Opened in binary mode so the file's bytes, carriage returns included, reach the parsers
    // unchanged.
    std::ifstream in(p, std::ios::binary);
    if (!in)
        throw StoreError("cannot read seed file " + p.string());
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Empty values are kept: "a", tab, tab, "b" gives "a", "" and "b"; a trailing tab gives a last
// empty value, and an empty line gives one empty value.
std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        std::size_t tab = line.find('\t', start);
        // With no tab left, npos as the length takes the rest of the line.
        out.push_back(line.substr(start, tab == std::string::npos ? tab : tab - start));
        if (tab == std::string::npos)
            return out;
        start = tab + 1;
    }
}

// Seed values may hold line ends written as \n; a real backslash is written \\.
std::string unescape(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Only backslash-n and backslash-backslash are escapes and both characters are consumed:
        // backslash, backslash, n gives one backslash and then the letter n, while a backslash
        // before any other character, or at the end, stays as written.
        if (s[i] == '\\' && i + 1 < s.size() && (s[i + 1] == 'n' || s[i + 1] == '\\')) {
            out.push_back(s[i + 1] == 'n' ? '\n' : '\\');
            ++i;
        } else {
            out.push_back(s[i]);
        }
    }
    return out;
}

TarqObject readObject(Stmt& s) {
    // The seven columns are read by position, so any select handed to it must list id, class,
    // name, display, type, agg_child_type and keyword first and in that order, as kObjectColumns
    // and objectsWithField do.
    return {s.text(0), s.text(1), s.text(2), s.text(3), s.text(4), s.text(5), s.text(6)};
}

constexpr const char* kObjectColumns =
    "SELECT id, class, name, display, type, agg_child_type, keyword FROM tarq_object ";

} // namespace

std::string storeKey(const std::string& name) {
    // Dataset and member names are keyed in upper case, each byte passed through std::toupper, so
    // "sys1.proclib" and "SYS1.PROCLIB" name the same row; TARQ names and ids are used as given.
    std::string key = name;
    std::transform(key.begin(), key.end(), key.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return key;
}

Store::Store() {
    if (sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        // SQLite may hand back a handle even when opening fails, so it is closed before throwing.
        sqlite3_close(db_);
        throw StoreError("store: cannot open an in-memory database");
    }
    // Foreign keys are off by default on each SQLite connection; switching them on makes the
    // REFERENCES and ON DELETE CASCADE clauses of the schema take effect.
    exec(db_, "PRAGMA foreign_keys = ON");
    createSchema(db_);
}

Store::Store(const std::filesystem::path& file) : file_(file) {
    std::error_code ec;
    // The folder is made owner-only only when this call creates it; an existing folder keeps its
    // permissions.
    if (file.has_parent_path() && !std::filesystem::exists(file.parent_path(), ec)) {
        // The store holds the operators' sources: its folder is the user's alone.
        std::filesystem::create_directories(file.parent_path(), ec);
        if (ec)
            throw StoreError("cannot create the store folder " + file.parent_path().string() +
                             ": " + ec.message());
        std::filesystem::permissions(file.parent_path(), std::filesystem::perms::owner_all, ec);
    }
    // The umask is narrowed only around the open, so a database file created by this call gets no
    // group or other permissions; the old mask is restored whatever the result.
    mode_t old = ::umask(077);
    int rc =
        sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    ::umask(old);
    // Closes the handle and clears db_ before the error is thrown, since a constructor that throws
    // leaves no destructor to close it; it returns the error so each caller writes throw
    // fail(...).
    auto fail = [&](const std::string& what) {
        std::string msg = "cannot open the store " + file.string() + ": " + what;
        sqlite3_close(db_);
        db_ = nullptr;
        return StoreError(msg);
    };
    // A null handle means SQLite could not allocate one at all, so there is no message to read
    // from it.
    if (rc != SQLITE_OK)
        throw fail(db_ ? sqlite3_errmsg(db_) : "out of memory");
    // Another koralt-hostd on the same store waits for a moment instead of failing.
    sqlite3_busy_timeout(db_, 5000);
    try {
        exec(db_, "PRAGMA foreign_keys = ON");
        // WAL keeps readers and the writer apart and survives the process's end at any
        // point; NORMAL syncs at checkpoints, not on every save.
        Stmt wal(db_, "PRAGMA journal_mode = WAL");
        if (!wal.step() || wal.text(0) != "wal")
            throw StoreError("store: the database cannot use a write-ahead log");
        exec(db_, "PRAGMA synchronous = NORMAL");
        createSchema(db_);
    } catch (const StoreError& e) {
        std::string what = e.what();
        // The inner message loses its "store: " prefix, so it reads "cannot open the store FILE:
        // reason" with the reason given once.
        throw fail(what.rfind("store: ", 0) == 0 ? what.substr(7) : what);
    }
}

bool Store::isNew() {
    // user_version is 0 in a database SQLite has just created and markInUse sets it to 1, so a
    // file store reopened after a run that called markInUse is not new, while an in-memory store
    // is new after each construction until marked.
    std::lock_guard<std::recursive_mutex> g(lock_);
    Stmt s(db_, "PRAGMA user_version");
    return s.step() && s.text(0) == "0";
}

std::int64_t Store::changes() {
    std::lock_guard<std::recursive_mutex> g(lock_);
    // Counts rows inserted, changed or deleted through this connection since it opened, the seed
    // included; writes by other connections are not counted.
    return sqlite3_total_changes64(db_);
}

void Store::markInUse() {
    std::lock_guard<std::recursive_mutex> g(lock_);
    exec(db_, "PRAGMA user_version = 1");
}

Store::~Store() {
    sqlite3_close(db_);
}

void Store::loadSeed(const std::filesystem::path& dir) {
    // The folder check comes first, so a missing folder throws before the lock is taken or a
    // savepoint opened.
    if (!std::filesystem::is_directory(dir))
        throw StoreError("seed folder " + dir.string() + " does not exist");
    // All of the seed or none of it, so that a mistake in a seed file leaves a store that
    // the next run still takes for new.
    std::lock_guard<std::recursive_mutex> g(lock_);
    // The lock is recursive, so loadSources, loadTarq and the put and add methods they call take
    // it again inside; loadTarq's own savepoint nests inside this one, and sources load before
    // TARQ data.
    exec(db_, "SAVEPOINT seed_folder");
    try {
        if (auto p = dir / "sources.txt"; std::filesystem::exists(p))
            loadSources(readFile(p), p.string());
        if (auto p = dir / "tarq.txt"; std::filesystem::exists(p))
            loadTarq(readFile(p), p.string());
    } catch (...) {
        // ROLLBACK TO undoes everything since the savepoint but keeps it open, so RELEASE then
        // removes it; the original exception is rethrown.
        exec(db_, "ROLLBACK TO seed_folder; RELEASE seed_folder");
        throw;
    }
    // Releasing the outermost savepoint outside any transaction commits the whole seed at once.
    exec(db_, "RELEASE seed_folder");
}

void Store::loadSources(const std::string& text, const std::string& origin) {
    // "[dataset NAME]" or "[member DD.MEMBER]" opens a file; the lines up to the next
    // opening line are its text. Lines before the first opening line are comments.
    std::lock_guard<std::recursive_mutex> g(lock_);
    std::string kind, name, content;
    // Writes the file gathered so far, if any; a member name is split at its first dot, so "A.B.C"
    // is stored as member "B.C" of "A". Both puts replace content, so a file named twice keeps the
    // text of its last section.
    auto flush = [&] {
        if (kind.empty())
            return;
        if (kind == "dataset") {
            putDataset(name, content);
        } else {
            std::size_t dot = name.find('.');
            putMember(name.substr(0, dot), name.substr(dot + 1), content);
        }
    };
    forEachLine(text, [&](const std::string& line, int lineNo) {
        // A header must fill the whole line, brackets at both ends; a line such as " [dataset X]"
        // with a leading blank is text of the open file.
        if (!line.empty() && line.front() == '[' && line.back() == ']') {
            flush();
            std::string head = line.substr(1, line.size() - 2);
            std::size_t blank = head.find(' ');
            kind = head.substr(0, blank);
            name = blank == std::string::npos ? std::string() : head.substr(blank + 1);
            // A header needs exactly one name with no further blanks, and a member name holding a
            // dot that neither starts nor ends it: "[dataset]", "[member X]" and "[member .X]" all
            // throw with the file and line.
            bool ok =
                !name.empty() && name.find(' ') == std::string::npos &&
                (kind == "dataset" || (kind == "member" && name.find('.') != std::string::npos &&
                                       name.front() != '.' && name.back() != '.'));
            if (!ok)
                throw StoreError(origin + ":" + std::to_string(lineNo) +
                                 ": expected [dataset NAME] or [member DD.MEMBER]");
            content.clear();
        } else if (!kind.empty()) {
            // Every text line, blank ones included, is stored with a newline after it, so a file
            // of two lines ends in a newline and one whose header is followed directly by another
            // is stored as an empty string.
            content += line;
            content += '\n';
        }
    });
    // The last file has no following header to write it, so it is written here; this method opens
    // no savepoint of its own, so called outside loadSeed the files written before a bad header
    // stay stored.
    flush();
}

void Store::loadTarq(const std::string& text, const std::string& origin) {
    std::lock_guard<std::recursive_mutex> g(lock_);
    // Its own savepoint makes a TARQ file all-or-nothing even when loadTarq is called alone.
    exec(db_, "SAVEPOINT seed");
    try {
        forEachLine(text, [&](const std::string& line, int lineNo) {
            if (line.empty() || line.front() == '#')
                return;
            auto cols = splitTabs(line);
            const std::string& what = cols[0];
            // n counts the keyword too: a field line has five columns, the keyword, object id,
            // name, type and value, so the message says it takes 4 values.
            auto need = [&](std::size_t n) {
                if (cols.size() != n)
                    throw StoreError(origin + ":" + std::to_string(lineNo) + ": " + what +
                                     " takes " + std::to_string(n - 1) + " tab-separated values");
            };
            try {
                // Lines are applied in file order with foreign keys on, so a class must come
                // before its objects and an object before its fields and links; a reference to one
                // defined further down fails on its line.
                if (what == "class") {
                    need(3);
                    addClass({cols[1], cols[2]});
                } else if (what == "object") {
                    need(8);
                    addObject({cols[1], cols[2], cols[3], cols[4], cols[5], cols[6], cols[7]});
                } else if (what == "field") {
                    need(5);
                    // Only field values are unescaped; ids, names and types are stored as written.
                    setField(cols[1], {cols[2], cols[3], unescape(cols[4])});
                } else if (what == "link") {
                    need(5);
                    addLink(cols[1], cols[2], cols[3], cols[4]);
                } else {
                    throw StoreError(origin + ":" + std::to_string(lineNo) +
                                     ": expected class, object, field or link");
                }
            } catch (const StoreError& e) {
                std::string msg = e.what();
                // Errors raised by the store itself, from validation or a failed statement such as
                // a duplicate key, carry the prefix and get the file and line in its place; the
                // errors thrown above already name the line and pass through unchanged.
                if (msg.rfind("store: ", 0) == 0)
                    throw StoreError(origin + ":" + std::to_string(lineNo) + ": " + msg.substr(7));
                throw;
            }
        });
    } catch (...) {
        exec(db_, "ROLLBACK TO seed; RELEASE seed");
        throw;
    }
    exec(db_, "RELEASE seed");
}

std::optional<std::string> Store::getDataset(const std::string& name) {
    std::lock_guard<std::recursive_mutex> g(lock_);
    Stmt s(db_, "SELECT content FROM dataset WHERE name = ?");
    // The name is upper-cased as on storing, so lookups ignore case.
    s.bind(storeKey(name));
    if (!s.step())
        return std::nullopt;
    return s.text(0);
}

void Store::putDataset(const std::string& name, const std::string& content) {
    std::lock_guard<std::recursive_mutex> g(lock_);
    // An upsert: an existing name keeps its row and only its content is replaced.
    Stmt s(db_, "INSERT INTO dataset(name, content) VALUES(?, ?) "
                "ON CONFLICT(name) DO UPDATE SET content = excluded.content");
    s.bind(storeKey(name)).bind(content).run();
}

std::optional<std::string> Store::getMember(const std::string& dd, const std::string& member) {
    std::lock_guard<std::recursive_mutex> g(lock_);
    Stmt s(db_, "SELECT content FROM member WHERE dd = ? AND member = ?");
    s.bind(storeKey(dd)).bind(storeKey(member));
    if (!s.step())
        return std::nullopt;
    return s.text(0);
}

void Store::putMember(const std::string& dd, const std::string& member,
                      const std::string& content) {
    std::lock_guard<std::recursive_mutex> g(lock_);
    Stmt s(db_, "INSERT INTO member(dd, member, content) VALUES(?, ?, ?) "
                "ON CONFLICT(dd, member) DO UPDATE SET content = excluded.content");
    s.bind(storeKey(dd)).bind(storeKey(member)).bind(content).run();
}

std::optional<std::string> Store::putDatasetIfNew(const std::string& name,
                                                  const std::string& content) {
    std::lock_guard<std::recursive_mutex> g(lock_);
    // ON CONFLICT DO NOTHING leaves an existing row untouched and changes no row, so
    // sqlite3_changes then reads 0.
    Stmt s(db_, "INSERT INTO dataset(name, content) VALUES(?, ?) ON CONFLICT(name) DO NOTHING");
    s.bind(storeKey(name)).bind(content).run();
    // The insert's own change count says who stored: another connection to the same file
    // may have stored the name since any look before it.
    if (sqlite3_changes(db_) == 1)
        return std::nullopt;
    // Returns the content stored earlier, read back under the same recursive lock, while nullopt
    // above means this call stored it; an empty string comes back if no row is found on reading
    // back.
    return getDataset(name).value_or(std::string());
}

std::optional<std::string> Store::putMemberIfNew(const std::string& dd, const std::string& member,
                                                 const std::string& content) {
    std::lock_guard<std::recursive_mutex> g(lock_);
    Stmt s(db_, "INSERT INTO member(dd, member, content) VALUES(?, ?, ?) "
                "ON CONFLICT(dd, member) DO NOTHING");
    s.bind(storeKey(dd)).bind(storeKey(member)).bind(content).run();
    // As for datasets: nullopt when this call stored the member, otherwise the content already
    // there, with both names upper-cased.
    if (sqlite3_changes(db_) == 1)
        return std::nullopt;
    return getMember(dd, member).value_or(std::string());
}

namespace {
// The object lists quote names with apostrophes and cannot escape them, so TARQ names
// never hold one; ids and class names are single words.
void requireListable(const std::string& what, const std::string& value, bool word) {
    // word chooses the rules: a word must be non-empty and hold no blank or tab, other text may be
    // empty or hold blanks, and an apostrophe is refused in both; "MY OBJ" fails as an object name
    // but passes as display text.
    bool ok = !value.empty() || !word;
    for (char c : value)
        ok = ok && c != '\'' && !(word && (c == ' ' || c == '\t'));
    if (!ok)
        throw StoreError("store: " + what + " \"" + value + "\" is not usable in TARQ");
}
} // namespace

void Store::addClass(const TarqClass& c) {
    // The checks run before the lock; a name or class id already used makes the insert throw
    // through the primary key or UNIQUE constraint.
    requireListable("class name", c.name, true);
    requireListable("class id", c.classId, true);
    std::lock_guard<std::recursive_mutex> g(lock_);
    Stmt s(db_, "INSERT INTO tarq_class(name, class_id) VALUES(?, ?)");
    s.bind(c.name).bind(c.classId).run();
}

void Store::addObject(const TarqObject& o) {
    // The id must be exactly 16 hex digits in either case and is stored as given, so ids differing
    // only in case are different objects.
    if (o.id.size() != 16 || o.id.find_first_not_of("0123456789ABCDEFabcdef") != std::string::npos)
        throw StoreError("store: object id \"" + o.id + "\" is not 16 hex digits");
    requireListable("object name", o.name, true);
    for (const auto* v : {&o.display, &o.type, &o.aggChildType, &o.keyword})
        requireListable("object text", *v, false);
    std::lock_guard<std::recursive_mutex> g(lock_);
    // The class is not checked here: with foreign keys on, the insert fails when no class of that
    // name exists, and a reused id fails on the primary key.
    Stmt s(db_, "INSERT INTO tarq_object(id, class, name, display, type, agg_child_type, "
                "keyword) VALUES(?, ?, ?, ?, ?, ?, ?)");
    s.bind(o.id).bind(o.className).bind(o.name).bind(o.display).bind(o.type);
    s.bind(o.aggChildType).bind(o.keyword).run();
}

void Store::setField(const std::string& objectId, const TarqField& f) {
    std::lock_guard<std::recursive_mutex> g(lock_);
    // A new field goes after the object's others; a changed one keeps its place.
    Stmt s(db_, "INSERT INTO tarq_field(object_id, name, type, value, place) VALUES(?, ?, ?, ?, "
                "(SELECT COALESCE(MAX(place), 0) + 1 FROM tarq_field WHERE object_id = ?)) "
                "ON CONFLICT(object_id, name) DO UPDATE SET type = excluded.type, "
                "value = excluded.value");
    // objectId is bound twice, for the row and for the subquery: an object with fields at places 1
    // and 2 gets the new one at 3, its first field gets COALESCE(NULL, 0) + 1 = 1, and an update
    // leaves place alone.
    s.bind(objectId).bind(f.name).bind(f.type).bind(f.value).bind(objectId).run();
}

void Store::addLink(const std::string& id, const std::string& field, const std::string& otherId,
                    const std::string& otherField) {
    std::lock_guard<std::recursive_mutex> g(lock_);
    // Each link is kept as two rows, one from each side, so links() of either object shows it:
    // addLink(A, "parent", B, "children") stores (A, parent, B, children) and (B, children, A,
    // parent); OR IGNORE makes a repeated add change nothing instead of failing on the primary
    // key.
    const char* sql = "INSERT OR IGNORE INTO tarq_link(object_id, field, other_id, other_field) "
                      "VALUES(?, ?, ?, ?)";
    Stmt(db_, sql).bind(id).bind(field).bind(otherId).bind(otherField).run();
    Stmt(db_, sql).bind(otherId).bind(otherField).bind(id).bind(field).run();
}

bool Store::removeLink(const std::string& id, const std::string& field, const std::string& otherId,
                       const std::string& otherField) {
    std::lock_guard<std::recursive_mutex> g(lock_);
    const char* sql = "DELETE FROM tarq_link WHERE object_id = ? AND field = ? AND other_id = ? "
                      "AND other_field = ?";
    Stmt(db_, sql).bind(id).bind(field).bind(otherId).bind(otherField).run();
    // sqlite3_changes reports only the latest statement, so the first count is saved before the
    // second delete replaces it; the result is true when either direction was removed.
    int removed = sqlite3_changes(db_);
    Stmt(db_, sql).bind(otherId).bind(otherField).bind(id).bind(field).run();
    return removed + sqlite3_changes(db_) > 0;
}

bool isObjectIdType(const std::string& type) {
    // These field types hold object ids, the values deleteObject rewrites.
    return type == "OBJECTID" || type == "OBJECTIDLIST" || type == "METHODSPEC";
}

// The id list without the id, the other ids and what stood between them as they were;
// nothing when the id is not one of its words, so that a value merely holding it is left
// alone.
std::optional<std::string> withoutId(const std::string& value, const std::string& id) {
    // Whole words are compared, so "00AB" stays when the id is "AB", and every copy of the id
    // goes. For "  A B C" plus newline without B, the words start at 2, 4 and 6; the leading
    // blanks are copied, then A with the blank after it, then C, then the newline after the last
    // word, giving "  A C" plus newline; without C, "A B C" gives "A B".
    auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    struct Word {
        std::size_t begin, end;
    };
    std::vector<Word> kept;
    bool removed = false;
    std::size_t firstBegin = std::string::npos, lastEnd = 0;
    for (std::size_t at = 0; at < value.size();) {
        if (space(value[at])) {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < value.size() && !space(value[end]))
            ++end;
        firstBegin = std::min(firstBegin, at);
        if (value.compare(at, end - at, id) == 0)
            removed = true;
        else
            kept.push_back({at, end});
        lastEnd = end;
        at = end;
    }
    if (!removed)
        return std::nullopt;
    // A list that held only the id, once or more, becomes empty, its surrounding blanks dropped.
    if (kept.empty())
        return std::string();
    // Each kept id takes the space that followed it; the last, what ended the list.
    std::string out = value.substr(0, firstBegin);
    for (std::size_t i = 0; i < kept.size(); ++i) {
        out.append(value, kept[i].begin, kept[i].end - kept[i].begin);
        std::size_t next = kept[i].end;
        while (next < value.size() && space(value[next]))
            ++next;
        if (i + 1 < kept.size())
            out.append(value, kept[i].end, next - kept[i].end);
    }
    out.append(value, lastEnd, std::string::npos);
    return out;
}

bool Store::deleteObject(const std::string& id) {
    std::lock_guard<std::recursive_mutex> g(lock_);
    // The links go with the object (the tables cascade); the id fields of other objects
    // are rewritten without it, all in one step, so that no report names a deleted object.
    exec(db_, "SAVEPOINT delete_object");
    try {
        // With foreign keys on, the object's fields and its links in both directions go with it by
        // cascade.
        Stmt(db_, "DELETE FROM tarq_object WHERE id = ?").bind(id).run();
        bool deleted = sqlite3_changes(db_) > 0;
        if (deleted) {
            std::vector<std::pair<std::string, std::string>> naming; // object, field
            std::vector<std::string> values;
            // instr only narrows the scan to values containing the id as text; the type check and
            // withoutId then keep just the id-list fields that name it as a whole word.
            Stmt s(db_, "SELECT object_id, name, type, value FROM tarq_field "
                        "WHERE instr(value, ?) > 0");
            s.bind(id);
            while (s.step()) {
                if (!isObjectIdType(s.text(2)))
                    continue;
                auto kept = withoutId(s.text(3), id);
                if (!kept)
                    continue;
                naming.emplace_back(s.text(0), s.text(1));
                values.push_back(std::move(*kept));
            }
            // The rewrites run after the select has stepped to its end, so no row is updated while
            // that scan is still reading the table.
            for (std::size_t i = 0; i < naming.size(); ++i)
                Stmt(db_, "UPDATE tarq_field SET value = ? WHERE object_id = ? AND name = ?")
                    .bind(values[i])
                    .bind(naming[i].first)
                    .bind(naming[i].second)
                    .run();
        }
        // Releasing commits the change when no outer transaction is open; an unknown id returns
        // false with nothing changed.
        exec(db_, "RELEASE delete_object");
        return deleted;
    } catch (...) {
        exec(db_, "ROLLBACK TO delete_object; RELEASE delete_object");
        throw;
    }
}

std::vector<TarqClass> Store::classes() {
    std::lock_guard<std::recursive_mutex> g(lock_);
    Stmt s(db_, "SELECT name, class_id FROM tarq_class ORDER BY name");
    std::vector<TarqClass> out;
    while (s.step())
        out.push_back({s.text(0), s.text(1)});
    return out;
}

std::optional<TarqClass> Store::findClass(const std::string& name) {
    std::lock_guard<std::recursive_mutex> g(lock_);
    // Matched exactly, case included: TARQ class names and ids do not go through storeKey.
    Stmt s(db_, "SELECT name, class_id FROM tarq_class WHERE name = ?");
    s.bind(name);
    if (!s.step())
        return std::nullopt;
    return TarqClass{s.text(0), s.text(1)};
}

std::optional<TarqClass> Store::findClassById(const std::string& classId) {
    std::lock_guard<std::recursive_mutex> g(lock_);
    Stmt s(db_, "SELECT name, class_id FROM tarq_class WHERE class_id = ?");
    s.bind(classId);
    if (!s.step())
        return std::nullopt;
    return TarqClass{s.text(0), s.text(1)};
}

std::optional<TarqObject> Store::findObject(const std::string& id) {
    std::lock_guard<std::recursive_mutex> g(lock_);
    Stmt s(db_, (std::string(kObjectColumns) + "WHERE id = ?").c_str());
    s.bind(id);
    if (!s.step())
        return std::nullopt;
    return readObject(s);
}

std::vector<TarqObject> Store::objects() {
    std::lock_guard<std::recursive_mutex> g(lock_);
    // Objects sharing a name come in id order, so the listing is the same on every call for the
    // same data.
    Stmt s(db_, (std::string(kObjectColumns) + "ORDER BY name, id").c_str());
    std::vector<TarqObject> out;
    while (s.step())
        out.push_back(readObject(s));
    return out;
}

std::vector<TarqObject> Store::objectsOfClass(const std::string& className) {
    std::lock_guard<std::recursive_mutex> g(lock_);
    Stmt s(db_, (std::string(kObjectColumns) + "WHERE class = ? ORDER BY name, id").c_str());
    s.bind(className);
    std::vector<TarqObject> out;
    while (s.step())
        out.push_back(readObject(s));
    return out;
}

std::vector<std::pair<TarqObject, std::optional<std::string>>>
Store::objectsWithField(const std::string& fieldName) {
    std::lock_guard<std::recursive_mutex> g(lock_);
    // Every object comes back, with or without the field: the LEFT JOIN leaves the field's columns
    // NULL for an object lacking it.
    Stmt s(db_, "SELECT o.id, o.class, o.name, o.display, o.type, o.agg_child_type, o.keyword, "
                "f.value, f.name IS NOT NULL FROM tarq_object o LEFT JOIN tarq_field f "
                "ON f.object_id = o.id AND f.name = ? ORDER BY o.name, o.id");
    s.bind(fieldName);
    std::vector<std::pair<TarqObject, std::optional<std::string>>> out;
    while (s.step()) {
        std::optional<std::string> value;
        // Column 8 is 1 only when the field exists, which tells a missing field from one whose
        // value is empty, since text() reads NULL as an empty string too.
        if (s.text(8) == "1")
            value = s.text(7);
        out.emplace_back(readObject(s), std::move(value));
    }
    return out;
}

std::vector<TarqField> Store::fields(const std::string& objectId) {
    std::lock_guard<std::recursive_mutex> g(lock_);
    // Fields come in place order, the order setField first added them, or for a store from an
    // earlier run the order they were stored in.
    Stmt s(db_, "SELECT name, type, value FROM tarq_field WHERE object_id = ? ORDER BY place");
    s.bind(objectId);
    std::vector<TarqField> out;
    while (s.step())
        out.push_back({s.text(0), s.text(1), s.text(2)});
    return out;
}

std::optional<TarqField> Store::field(const std::string& objectId, const std::string& name) {
    std::lock_guard<std::recursive_mutex> g(lock_);
    Stmt s(db_, "SELECT name, type, value FROM tarq_field WHERE object_id = ? AND name = ?");
    s.bind(objectId).bind(name);
    if (!s.step())
        return std::nullopt;
    return TarqField{s.text(0), s.text(1), s.text(2)};
}

std::vector<TarqLink> Store::links(const std::string& objectId) {
    std::lock_guard<std::recursive_mutex> g(lock_);
    // Only rows starting at objectId are read; since addLink stores both directions, this still
    // shows links added from the other side.
    Stmt s(db_, "SELECT field, other_id, other_field FROM tarq_link WHERE object_id = ? "
                "ORDER BY field, other_id");
    s.bind(objectId);
    std::vector<TarqLink> out;
    while (s.step())
        out.push_back({s.text(0), s.text(1), s.text(2)});
    return out;
}

} // namespace hostd
