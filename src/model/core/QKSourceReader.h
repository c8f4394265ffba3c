// QKSourceReader: turns KORALT source text into a list of statements.
//
// A statement is a comma-separated list of key=value operands; the first operand is the
// statement keyword with the statement's name. The reader joins the lines of a statement
// (a line ending in ',' continues it), drops comment lines (first character '*'), joins
// long values broken with the concatenation marker (the concatenation character twice,
// then ','), upper-cases keys and maps every keyword alias to its canonical keyword. It
// knows nothing of cards: the importer matches the statements against the templates.
//
//   sStatement* list = nullptr;
//   parseStatementText(text, list, "|");
//   for (sStatement* s = list; s; s = s->next)
//       for (sKeyValue* kv = s->first; kv; kv = kv->next) use(kv->key, kv->value);
//   freeStatements(list);
//
// The lists are plain linked records; whoever receives them frees them with
// freeStatements (or holds them in a QKStatementList). One read makes one store: a
// single copy of the statements' text (lines stripped and joined, comment lines left
// out) and the records, carved from large blocks. Keys and values are views into that
// copy, so they live as long as the list; a card that keeps a value copies it.
// The reader keeps no state between calls and may run on any thread. It never fails:
// text that is not KORALT gives statements with odd keys, which then match no template.
#pragma once

#include "tessel/core/TsString.h"

#include <cstdio>
#include <string>
#include <string_view>

// One operand. The key is upper-cased and normalised; the value is stripped, with its
// quotes or parentheses kept, and upper-cased when the key is TYPE (not in the first
// operand). A keyword written alone (no '=') is an operand of its own with an empty value.
// Both are views into the store of the list they belong to.
struct sKeyValue {
    std::string_view key;
    std::string_view value;
    sKeyValue* next = nullptr;
};

// The memory of one read: the text and the records. Freed with the list.
struct QKStatementStore;

// One statement: its operands in the order written, and the line (from 1) that it
// starts on, so that what cannot be imported can be pointed out.
struct sStatement {
    sKeyValue* first = nullptr;
    sStatement* next = nullptr;
    long line = 0;
    // Where the operands live; freeStatements frees it.
    QKStatementStore* store = nullptr;
};

// The concatenation character that the program starts with.
inline constexpr std::string_view kDefaultSeparator = "|";

// The character that closes a value opening with c, or 0 when such a value is plain.
inline char closingDelimiter(char c) {
    if (c == '\'' || c == '"' || c == '\\' || c == '/')
        return c;
    return c == '(' ? ')' : 0;
}

// The concatenation marker: the separator twice, then ','. An empty separator stands for
// the default one, so that what is written with it can be read back.
std::string concatenationMarker(std::string_view separator);

// Reads all statements of text and appends them to head (normally null on entry; it stays
// null when the text holds none). separator is the configured concatenation character.
// Returns 0.
int parseStatementText(std::string_view text, sStatement*& head,
                       std::string_view separator = kDefaultSeparator);

// The line and statement rules: appends one statement record per complete statement.
int splitStatements(std::string_view text, sStatement*& head,
                    std::string_view separator = kDefaultSeparator);

// Frees a statement list, its operands and the stores they live in, without recursion;
// sets head to null.
void freeStatements(sStatement*& head);

// Owns a statement list for the span of a scope.
class QKStatementList {
public:
    QKStatementList() = default;
    explicit QKStatementList(sStatement* head) : head_(head) {}
    QKStatementList(const QKStatementList&) = delete;
    QKStatementList& operator=(const QKStatementList&) = delete;
    QKStatementList(QKStatementList&& o) noexcept : head_(o.head_) { o.head_ = nullptr; }
    QKStatementList& operator=(QKStatementList&& o) noexcept {
        if (this != &o) {
            freeStatements(head_);
            head_ = o.head_;
            o.head_ = nullptr;
        }
        return *this;
    }
    ~QKStatementList() { freeStatements(head_); }

    sStatement* first() const { return head_; }
    sStatement*& head() { return head_; }
    sStatement* release() {
        sStatement* h = head_;
        head_ = nullptr;
        return h;
    }

private:
    sStatement* head_ = nullptr;
};
