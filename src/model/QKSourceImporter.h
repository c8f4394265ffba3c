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
#pragma once

#include "model/core/QKSourceReader.h"
#include "tessel/core/TsString.h"

#include <cstddef>
#include <functional>
#include <vector>

class QKControlCard;
class QKMainWindow;
class TsCnrTree;

// Finds the template of a statement keyword and type; null when there is none.
using QKTemplateLookup = std::function<QKControlCard*(const TsString& keyword, const TsString& type)>;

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

    // 0 when at least one statement matched a template, 4 when none did.
    int result() const { return placements_.empty() ? 4 : 0; }
    const std::vector<Placement>& placements() const { return placements_; }
    std::size_t count(QKBuildTree tree) const;

    // Adds the cards of one tree to it, with its updates held; the cards then belong to
    // the tree. Call on the thread that owns the tree.
    void applyTo(TsCnrTree& target, QKBuildTree which);
    void applyTo(TsCnrTree& resourceTree, TsCnrTree& viewTree) {
        applyTo(resourceTree, QKBuildTree::resources);
        applyTo(viewTree, QKBuildTree::views);
    }

    void add(QKControlCard* card, QKControlCard* parent, QKBuildTree tree);

private:
    void clear();
    std::vector<Placement> placements_;
};

// Matches every statement of the list and builds the instances; the list stays the
// caller's.
QKImportPlan planImport(const sStatement* first, const QKTemplateLookup& lookup);

// Gives an instance the statement's operand values and its tree text.
void fillInstance(QKControlCard& instance, const sStatement& statement);

// The template lookup of the running program: the statement table.
QKTemplateLookup statementTableLookup();
