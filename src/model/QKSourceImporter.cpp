#include "model/QKSourceImporter.h"

#include "model/QKCardLookup.h"
#include "model/QKControlCard.h"
#include "model/core/QKSourceRules.h"
#include "model/core/QKTextIds.h"
#include "tessel/core/TsCnrObj.h"
#include "tessel/core/TsStringTable.h"
#include "tessel/qt/TsApplication.h"

#include <utility>

QKImportPlan::QKImportPlan(QKImportPlan&& o) noexcept
    : placements_(std::move(o.placements_)), notes_(std::move(o.notes_)) {
    o.placements_.clear();
}

QKImportPlan& QKImportPlan::operator=(QKImportPlan&& o) noexcept {
    if (this != &o) {
        clear();
        placements_ = std::move(o.placements_);
        notes_ = std::move(o.notes_);
        o.placements_.clear();
    }
    return *this;
}

QKImportPlan::~QKImportPlan() {
    clear();
}

void QKImportPlan::clear() {
    for (Placement& p : placements_)
        if (!p.handedOver)
            delete p.card;
    placements_.clear();
}

void QKImportPlan::add(QKControlCard* card, QKControlCard* parent, QKBuildTree tree) {
    placements_.push_back({card, parent, tree, false});
}

std::size_t QKImportPlan::count(QKBuildTree tree) const {
    std::size_t n = 0;
    for (const Placement& p : placements_)
        n += p.tree == tree;
    return n;
}

void QKImportPlan::applyTo(TsCnrTree& target, QKBuildTree which) {
    bool any = false;
    for (const Placement& p : placements_)
        any = any || (p.tree == which && !p.handedOver);
    if (!any)
        return;
    target.holdUpdates(true);
    for (Placement& p : placements_) {
        if (p.tree == which && !p.handedOver) {
            target.add(p.card, p.parent);
            p.handedOver = true;
        }
    }
    target.holdUpdates(false);
}

std::size_t QKImportPlan::applySlice(TsCnrTree& resourceTree, TsCnrTree& viewTree, std::size_t from,
                                     std::chrono::steady_clock::duration budget) {
    const auto start = std::chrono::steady_clock::now();
    constexpr std::size_t run = 256; // cards per look at the clock
    std::vector<TsCnrPlacement> batch;
    batch.reserve(run);
    std::size_t at = from;
    while (at < placements_.size()) {
        // One run: consecutive cards of the same tree.
        const QKBuildTree which = placements_[at].tree;
        TsCnrTree& target = which == QKBuildTree::resources ? resourceTree : viewTree;
        const std::size_t begin = at;
        batch.clear();
        for (; at < placements_.size() && at - begin < run && placements_[at].tree == which; ++at)
            if (!placements_[at].handedOver)
                batch.push_back({placements_[at].card, placements_[at].parent});
        target.addBatch(batch.data(), batch.size());
        for (std::size_t i = begin; i < at; ++i)
            if (placements_[i].card->tree() == &target)
                placements_[i].handedOver = true;
        if (std::chrono::steady_clock::now() - start >= budget)
            break;
    }
    return at;
}

void applyImportPlan(QKSourceSite& site, QKImportPlan& plan,
                     const std::function<void(std::size_t placed, std::size_t total)>& progress) {
    const std::size_t total = plan.placements().size();
    if (total == 0)
        return;
    site.lockBuiltTrees(true);
    std::size_t done = 0;
    TsApplication::runInSlices(
        [&] {
            done = plan.applySlice(site.resourceBuildTree(), site.viewBuildTree(), done,
                                   std::chrono::milliseconds(25));
            return done < total;
        },
        [&] {
            if (progress)
                progress(done, total);
        });
    site.lockBuiltTrees(false);
}

void fillInstance(QKControlCard& instance, const sStatement& statement) {
    for (sControlDef* c = instance.firstControl(); c; c = c->next) {
        // Statement keys come upper-cased from the reader; a card file written in lower
        // case still matches through the keyword its description upper-cased once.
        const std::string_view upper = c->upperOperand().view();
        const bool isType = upper == mainTypeOperand;
        const sKeyValue* taken = nullptr;
        bool checked = false;
        for (const sKeyValue* kv = statement.first; kv; kv = kv->next) {
            if (isType && kv->key == "TYPE")
                taken = kv, checked = false;
            if (kv->key == upper)
                taken = kv, checked = c->kind() == kindCheckbox;
        }
        if (checked)
            c->value = TsString("Y");
        else if (taken)
            c->value.str().assign(taken->value);
        else
            c->value.str().clear();
    }
    const std::string_view name = statement.first ? statement.first->value : std::string_view();
    if (sControlDef* first = instance.firstControl())
        first->value.str().assign(name);
    if (name.empty()) {
        instance.setIconText(instance.description());
    } else {
        const TsString description = instance.description();
        std::string text;
        text.reserve(description.size() + 3 + name.size());
        text.append(description.view()).append(" - ").append(name);
        instance.setIconText(TsString(std::move(text)));
    }
}

long keepValuesWritable(QKControlCard& instance, std::string_view separator,
                        TsString* firstKeyword) {
    long changed = 0;
    for (sControlDef* c = instance.firstControl(); c; c = c->next) {
        if (c->kind() == kindCheckbox || operandValueCarried(c->value.view(), separator))
            continue;
        if (c->value == "\"\"") {
            c->value = TsString(); // what the writer means by it
            continue;
        }
        c->value = TsString(carriedOperandValue(c->value.view(), separator));
        if (changed++ == 0 && firstKeyword)
            *firstKeyword = c->operand();
    }
    return changed;
}

TsString importNotice(const QKImportPlan::Notes& notes) {
    TsString text;
    if (notes.skipped)
        text = TsStringTable::format(textStatementsSkipped, TsString(notes.skipped),
                                     TsString(notes.firstSkippedLine));
    if (notes.requoted) {
        if (!text.isEmpty())
            text += " ";
        text +=
            TsStringTable::format(textValuesRequoted, TsString(notes.requoted),
                                  notes.firstRequotedKeyword, TsString(notes.firstRequotedLine));
    }
    return text;
}

TsString withImportNotice(const TsString& text, const QKImportPlan::Notes& notes) {
    const TsString notice = importNotice(notes);
    return notice.isEmpty() ? text : text + " " + notice;
}

namespace {

bool takesTypeOperand(const QKControlCard& card) {
    for (const sControlDef* c = card.firstControl(); c; c = c->next)
        if (c->upperOperand() == "TYPE" || c->upperOperand() == mainTypeOperand)
            return true;
    return false;
}

} // namespace

QKImportPlan planImport(const sStatement* first, const QKTemplateLookup& lookup,
                        std::string_view separator) {
    QKImportPlan plan;
    QKImportPlan::Notes& notes = plan.notes();
    QKControlCard* currentAggregate = nullptr;
    QKControlCard* currentView = nullptr;
    bool viewMode = false;
    for (const sStatement* st = first; st; st = st->next) {
        if (!st->first)
            continue;
        const std::string_view keyword = st->first->key;
        std::string_view type;
        if (keyword != "AGGC" && keyword != "AGGCHILD") {
            for (const sKeyValue* kv = st->first->next; kv; kv = kv->next) {
                if (kv->key == "TYPE") {
                    type = kv->value;
                    break;
                }
            }
        }
        QKControlCard* templ = lookup ? lookup(keyword, type) : nullptr;
        if (!templ && !type.empty()) {
            // A template without statement types may still carry a TYPE operand; what
            // was written from it has a TYPE and must read back into it.
            QKControlCard* plain = lookup(keyword, std::string_view());
            if (plain && takesTypeOperand(*plain))
                templ = plain;
        }
        if (!templ) {
            if (notes.skipped++ == 0)
                notes.firstSkippedLine = st->line;
            continue;
        }
        auto* card = static_cast<QKControlCard*>(templ->objectCopy());
        const unsigned char kind = card->objType().type;
        if (kind == objAggregate) {
            currentAggregate = card;
        } else if (kind == objView) {
            currentView = card;
            currentAggregate = nullptr;
            viewMode = true;
        }
        card->setInstance();
        fillInstance(*card, *st);
        TsString requotedKeyword;
        if (const long changed = keepValuesWritable(*card, separator, &requotedKeyword)) {
            if (notes.requoted == 0) {
                notes.firstRequotedLine = st->line;
                notes.firstRequotedKeyword = requotedKeyword;
            }
            notes.requoted += changed;
            const TsString name = card->firstControl()->value;
            card->setIconText(name.isEmpty() ? card->description()
                                             : card->description() + " - " + name);
        }

        const bool memberOfAggregate =
            currentAggregate && card != currentAggregate && kind != objResource;
        if (!viewMode)
            plan.add(card, memberOfAggregate ? currentAggregate : nullptr, QKBuildTree::resources);
        else if (card == currentView)
            plan.add(card, nullptr, QKBuildTree::views);
        else
            plan.add(card, memberOfAggregate ? currentAggregate : currentView, QKBuildTree::views);
    }
    return plan;
}

QKTemplateLookup statementTableLookup() {
    return [](std::string_view keyword, std::string_view type) {
        return findStatementTemplate(keyword, type);
    };
}

int instantiateStatements(QKSourceSite& site, const sStatement* first,
                          const QKTemplateLookup& lookup, QKImportPlan::Notes* notes) {
    QKImportPlan plan = planImport(first, lookup, site.separator().view());
    applyImportPlan(site, plan);
    if (notes)
        *notes = plan.notes();
    return plan.result();
}

namespace {

// "Open file %1: %2 of %3 statements placed."

// The bytes left in an open file, or -1 when the handle cannot tell.
long remainingSize(std::FILE* file) {
    const long at = std::ftell(file);
    if (at < 0 || std::fseek(file, 0, SEEK_END) != 0)
        return -1;
    const long end = std::ftell(file);
    std::fseek(file, at, SEEK_SET);
    return end < at ? -1 : end - at;
}

} // namespace

void loadSourceFile(QKSourceSite& site, std::FILE* file, const TsString& fileName, int mergeMode,
                    const QKTemplateLookup& lookup) {
    const auto started = std::chrono::steady_clock::now();
    site.enableMenus(false);
    const long size = file ? remainingSize(file) : -1;
    site.showRightOpening(true);
    int rc = 4;
    QKImportPlan::Notes notes;
    {
        QKImportPlan plan;
        {
            // The cards hold copies of their values: the text and the statements go
            // before the cards go into the trees, so that both are never held at once.
            QKStatementList list;
            if (file)
                parseStatementFile(file, size, list.head(), site.separator().view());
            plan = planImport(list.first(), lookup, site.separator().view());
        }
        rc = plan.result();
        notes = plan.notes();
        // A long open says how far it has come; a short one would only flicker.
        applyImportPlan(site, plan, [&](std::size_t placed, std::size_t total) {
            if (placed < total &&
                std::chrono::steady_clock::now() - started >= std::chrono::seconds(1))
                site.setStatusText(TsStringTable::format(textImportProgress, fileName,
                                                         TsString(placed), TsString(total)));
        });
    }
    site.setSourceModified(mergeMode ? 1 : 0);
    site.enableMenus(true);
    site.showRightOpening(false);
    if (file)
        std::fclose(file);
    if (rc == 0) {
        // A later Save would drop what was skipped: the operator hears of it now.
        site.setStatusText(
            withImportNotice(TsStringTable::format(textOpenFileFinished, fileName), notes));
    } else {
        const TsString text =
            withImportNotice(TsStringTable::format(textNoStatementsInFile, fileName), notes);
        site.setStatusText(text);
        site.setSourceFileName(TsStringTable::get(textSourceFilePattern));
        site.showInformation(TsStringTable::get(textOpenFileTitle), text);
    }
}
