// The emulator's store: KORALT source files and the TARQ objects, in SQLite.
//
// Source files are kept by data set name, or by DD name and member; the names are keys of
// a table and never name anything on the disk. TARQ holds classes, objects of a class,
// typed fields of an object and links between two objects' link fields (kept in both
// directions, so that either side's report shows it). Every statement uses bound
// parameters. One store serves every worker thread; each operation holds the store's
// lock, so a request sees and leaves a consistent store.
//
// koralt-hostd keeps its store in a database file (write-ahead log), so that what was
// saved is there after a restart; the seed goes only into a store that no server has
// used yet. Tests use a store in memory.
//
//   hostd::Store store("/home/op/.local/share/koralt-hostd/koralt-hostd.db");
//   if (store.isNew())
//       store.loadSeed("examples/hostd");     // sources.txt and tarq.txt, if present
//   store.markInUse();
//   store.putDataset("OPER.KORALT.SRC", text);
//   auto text = store.getDataset("OPER.KORALT.SRC");
//
// Seed files are plain text: see examples/hostd/README.md for their form. A seed line that
// does not fit stops the load with a message that names the file and line.
#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

struct sqlite3;

namespace hostd {

class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TarqClass {
    std::string name;
    std::string classId;
};

struct TarqObject {
    std::string id; // 16 hex digits
    std::string className;
    std::string name;
    std::string display;
    std::string type;
    std::string aggChildType;
    std::string keyword;
};

struct TarqField {
    std::string name;
    std::string type; // the report's type keyword: CHARVAR, INTEGER, OBJECTLINK, ...
    std::string value;
};

struct TarqLink {
    std::string field;      // this object's link field
    std::string otherId;    // the object at the other end
    std::string otherField; // that object's link field
};

class Store {
public:
    // An empty store in memory.
    Store();
    // The store kept in file, created (with its folder, for this user only) when missing.
    // Throws StoreError naming the file when it cannot be opened as a store.
    explicit Store(const std::filesystem::path& file);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // Whether no server has used this store yet: only such a store takes the seed.
    bool isNew();
    void markInUse();
    // The database file; empty for a store in memory.
    const std::filesystem::path& file() const { return file_; }
    // Rows stored, changed or removed since the store was opened: whether a request
    // changed anything, whatever it changed.
    std::int64_t changes();

    // Loads sources.txt and tarq.txt from dir, each when present, all or nothing.
    // Throws StoreError.
    void loadSeed(const std::filesystem::path& dir);
    void loadSources(const std::string& text, const std::string& origin);
    void loadTarq(const std::string& text, const std::string& origin);

    std::optional<std::string> getDataset(const std::string& name);
    void putDataset(const std::string& name, const std::string& content);
    std::optional<std::string> getMember(const std::string& dd, const std::string& member);
    void putMember(const std::string& dd, const std::string& member, const std::string& content);
    // Stores the file only when no file of that name exists, in one statement, so that of
    // two writers of a new name exactly one stores. Empty when stored; else what the name
    // holds, which stays as it was.
    std::optional<std::string> putDatasetIfNew(const std::string& name, const std::string& content);
    std::optional<std::string> putMemberIfNew(const std::string& dd, const std::string& member,
                                              const std::string& content);

    // TARQ.
    void addClass(const TarqClass& c);
    void addObject(const TarqObject& o);
    void setField(const std::string& objectId, const TarqField& f);
    // Links both ways; the fields of both objects become link fields.
    void addLink(const std::string& id, const std::string& field, const std::string& otherId,
                 const std::string& otherField);
    // Removes the link both ways; false when there was none.
    bool removeLink(const std::string& id, const std::string& field, const std::string& otherId,
                    const std::string& otherField);
    // Removes the object with its fields and links, and takes its id out of every field of
    // other objects that names objects by id; false when there was none.
    bool deleteObject(const std::string& id);

    std::vector<TarqClass> classes();
    std::optional<TarqClass> findClass(const std::string& name);
    std::optional<TarqClass> findClassById(const std::string& classId);
    std::optional<TarqObject> findObject(const std::string& id);
    std::vector<TarqObject> objects(); // every object, by name
    std::vector<TarqObject> objectsOfClass(const std::string& className);
    // Every object, by name, with its value of the named field (none when it has no such
    // field): what a search over one field reads, in one statement.
    std::vector<std::pair<TarqObject, std::optional<std::string>>>
    objectsWithField(const std::string& fieldName);
    // The object's fields in the order they came: the seed file's, a new one last.
    std::vector<TarqField> fields(const std::string& objectId);
    std::optional<TarqField> field(const std::string& objectId, const std::string& name);
    std::vector<TarqLink> links(const std::string& objectId);

private:
    sqlite3* db_ = nullptr;
    std::filesystem::path file_;
    std::recursive_mutex lock_;
};

// Calls fn(line, lineNumber) for every line of a seed or users file, without its line
// end (LF or CR LF); the numbers are for messages that point at a line.
template <class Fn> void forEachLine(const std::string& text, Fn fn) {
    std::size_t start = 0;
    for (int number = 1; start < text.size(); ++number) {
        std::size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? end : end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        fn(line, number);
        start = end == std::string::npos ? text.size() : end + 1;
    }
}

// Field types whose value is a list of object ids, blank-separated.
bool isObjectIdType(const std::string& type);

// The key under which a name is kept: host names are upper case, whatever was typed.
std::string storeKey(const std::string& name);

} // namespace hostd
