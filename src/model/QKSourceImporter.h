// QKSourceImporter: turns statements read from KORALT source into cards of the two built
// trees, and the worker that opens a local source file.
//
// Each statement is matched against the templates by its keyword and TYPE; the template
// is copied, the copy takes the statement's operand values and is placed by the order of
// the statements: resources and aggregates go to the resource build tree, each aggregate
// followed by its members; the first view switches to the view build tree, where each
// view is followed by its members and an aggregate inside a view by its own.
//
// The cards are built off the trees on the calling thread (a plan), then handed to the
// trees in one step per tree on the GUI thread with the trees' updates held, so that a
// large file costs no round trip per statement:
//
//   QKImportPlan plan = planImport(list.first(), lookup);
//   plan.applyTo(resourceTree, viewTree);   // on the GUI thread
//
// instantiateStatements and loadSourceFile do this for a QKSourceSite (the main window's
// is in gui/QKMainWindowSites.h).
#pragma once

#include "model/core/QKSourceReader.h"
#include "tessel/core/TsString.h"

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string_view>
#include <vector>

class QKControlCard;
class TsCnrTree;

// Finds the template of a statement keyword and type; null when there is none.
using QKTemplateLookup =
    std::function<QKControlCard*(std::string_view keyword, std::string_view type)>;

// The two built trees, by their place in a plan.
enum class QKBuildTree { resources = 0, views = 1 };

// Cards made from statements, not yet in any tree, in the order they are to be added: a
// parent always comes before its members. Cards that were never handed to a tree die
// with the plan.
class QKImportPlan {
public:
    struct Placement {
        QKControlCard* card;
        QKControlCard* parent; // null: top level
        QKBuildTree tree;
        bool handedOver; // the card belongs to its tree now; the plan no longer touches it
    };

    QKImportPlan() = default;
    QKImportPlan(QKImportPlan&& o) noexcept;
    QKImportPlan& operator=(QKImportPlan&& o) noexcept;
    QKImportPlan(const QKImportPlan&) = delete;
    QKImportPlan& operator=(const QKImportPlan&) = delete;
    ~QKImportPlan();

    // What the import could not take over as written, for the operator to be told.
    struct Notes {
        long skipped = 0;          // statements that matched no template
        long firstSkippedLine = 0; // line where the first of them starts
        long requoted = 0;         // values that are kept in quotes to be written back
        long firstRequotedLine = 0;
        TsString firstRequotedKeyword;
        bool any() const { return skipped || requoted; }
    };

    // 0 when at least one statement matched a template, 4 when none did.
    int result() const { return placements_.empty() ? 4 : 0; }
    const Notes& notes() const { return notes_; }
    Notes& notes() { return notes_; }
    const std::deque<Placement>& placements() const { return placements_; }
    std::size_t count(QKBuildTree tree) const;

    // Adds the cards of one tree to it, with its updates held; the cards then belong to
    // the tree. Call on the thread that owns the tree.
    void applyTo(TsCnrTree& target, QKBuildTree which);
    void applyTo(TsCnrTree& resourceTree, TsCnrTree& viewTree) {
        applyTo(resourceTree, QKBuildTree::resources);
        applyTo(viewTree, QKBuildTree::views);
    }

    // Hands the cards from placement `from` on to their trees, a run at a time, until
    // `budget` has passed or every card is in; returns where the next slice starts. Call
    // on the thread that owns the trees; each slice keeps that thread about `budget`.
    std::size_t applySlice(TsCnrTree& resourceTree, TsCnrTree& viewTree, std::size_t from,
                           std::chrono::steady_clock::duration budget);

    void add(QKControlCard* card, QKControlCard* parent, QKBuildTree tree);

private:
    void clear();
    // Grows a block at a time: a vector's doubling would stand beside every card made.
    std::deque<Placement> placements_;
    Notes notes_;
};

// An operand value longer than a card can hold (importValueLimit()): the import stops at
// it, before reading or copying it, and what it had planned is dropped.
struct QKValueTooLong : std::length_error {
    explicit QKValueTooLong(const TsString& operand)
        : std::length_error("operand value too long"), operand(operand) {}
    TsString operand; // as the template names it
    long line = 0;    // where its statement starts
};

// The longest operand value that an import takes: what a card holds. Tests make it small,
// so that a value too long needs no gigabytes; 0 puts the card's limit back.
std::size_t importValueLimit();
void setImportValueLimit(std::size_t bytes);

// Matches every statement of the list and builds the instances; the list stays the
// caller's. Throws QKValueTooLong. separator is the concatenation character the text was read with
// (and will be written with).
QKImportPlan planImport(const sStatement* first, const QKTemplateLookup& lookup,
                        std::string_view separator = kDefaultSeparator);

// Reads the rest of an open file (up to size bytes; a negative size: to its end) about
// pieceBytes at a time and plans its statements as planImport does. Each piece's text and
// statements are freed before the next piece is read, so that an open never holds the
// whole text and its statements together with the cards made from them.
QKImportPlan planSourceFile(std::FILE* file, long size, const QKTemplateLookup& lookup,
                            std::string_view separator = kDefaultSeparator,
                            std::size_t pieceBytes = std::size_t(1) << 20);

// The sentence that tells the operator what an import skipped or changed; empty when it
// took everything over as written.
TsString importNotice(const QKImportPlan::Notes& notes);

// A status text with the import's notice behind it.
TsString withImportNotice(const TsString& text, const QKImportPlan::Notes& notes);

// The template lookup of the running program: the statement table.
QKTemplateLookup statementTableLookup();

// The main window as the importer, the loader and the writer see it. The program's
// main window provides one; tests use plain trees. Every operation may be called from
// any thread; the trees themselves are only touched on the GUI thread.
class QKSourceSite {
public:
    virtual ~QKSourceSite() = default;
    virtual TsCnrTree& resourceBuildTree() = 0;
    virtual TsCnrTree& viewBuildTree() = 0;
    // The line concatenation character.
    virtual TsString separator() = 0;
    virtual void enableMenus(bool enable) = 0;
    virtual void showRightOpening(bool show) = 0;
    virtual void setStatusText(const TsString& text) = 0;
    virtual void setSourceFileName(const TsString& name) = 0;
    virtual void setSourceModified(bool modified) = 0;
    // An information message box owned by the main window.
    virtual void showInformation(const TsString& title, const TsString& text) = 0;
    // Keeps the operator's hands off the built trees (keys, clicks, drags, drops) while
    // an import places its cards; the program's own changes go on.
    virtual void lockBuiltTrees(bool locked) { (void)locked; }
};

// Hands a plan's cards to the site's built trees in slices of at most about 25 ms of the
// GUI thread each, the GUI thread going round its loop between two, with the trees
// locked from the operator meanwhile; progress (when
// given) runs on the calling thread after each slice with the cards placed so far and
// their number. From the GUI thread itself the slices run back to back.
void applyImportPlan(
    QKSourceSite& site, QKImportPlan& plan,
    const std::function<void(std::size_t placed, std::size_t total)>& progress = {});

// Imports the list into the site's built trees: the cards are built on the calling
// thread and added in one step on the GUI thread. 0 when at least one statement
// matched a template, 4 when none did (the trees are then unchanged). The list stays
// the caller's.
int instantiateStatements(QKSourceSite& site, const sStatement* first,
                          const QKTemplateLookup& lookup = statementTableLookup(),
                          QKImportPlan::Notes* notes = nullptr);

// The body of the thread that File Open (mergeMode false) and Merge (true) start: reads the
// opened file, imports it, sets the modified flag (set by a merge, cleared by an open), closes the
// file and reports the result on the status line; a file without statements that match also resets
// the file name to "*.QKS" and is reported in a message box.
void loadSourceFile(QKSourceSite& site, std::FILE* file, const TsString& fileName, bool mergeMode,
                    const QKTemplateLookup& lookup = statementTableLookup());
