#include "model/QKSourceImporter.h"

#include "model/QKCardLookup.h"
#include "model/QKControlCard.h"
#include "model/core/QKSourceRules.h"
#include "model/core/QKTextIds.h"
#include "tessel/core/TsCnrObj.h"
#include "tessel/core/TsStringTable.h"
#include "tessel/qt/TsApplication.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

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
            // A card that cannot go in stays the plan's, which deletes it.
            p.handedOver = target.add(p.card, p.parent) != nullptr;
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

namespace {
std::atomic<std::size_t> valueLimit{sControlDef::maxValueSize};
} // namespace

std::size_t importValueLimit() {
    return valueLimit.load(std::memory_order_relaxed);
}

void setImportValueLimit(std::size_t bytes) {
    valueLimit.store(bytes && bytes < sControlDef::maxValueSize ? bytes
                                                                : sControlDef::maxValueSize);
}

namespace {

// The operand keywords of a template, so that a statement's keys are matched against
// them without walking the card's operands and their descriptions for every key. Built
// once per template for a whole import.
class OperandKeys {
public:
    explicit OperandKeys(const QKControlCard& templ)
        : descriptions_(sControlDef::descriptions(templ.firstControl())) {
        for (const sControlDef* c = templ.firstControl(); c; c = c->next(), ++operands_) {
            records_.push_back(c);
            const bool checkbox = c->kind() == kindCheckbox;
            checkbox_.push_back(checkbox);
            const std::string_view upper = c->upperOperand().view();
            keys_.add(upper, operands_ * 2 + int(checkbox));
            // The TYPE of a statement fills the operand that stands for it.
            if (upper == mainTypeOperand)
                keys_.add("TYPE", operands_ * 2);
        }
    }
    int operands() const { return operands_; }
    // The template's operand records, in order.
    const sControlDef* record(int i) const { return records_[std::size_t(i)]; }
    // Of each operand, in order: whether it is a Checkbox.
    const unsigned char* checkboxes() const { return checkbox_.data(); }
    // Their descriptions, for the cards copied from the template to borrow.
    const QKShared<sOperandDescs>& descriptions() const { return descriptions_; }

    // Calls take(operand, checkbox) for every operand that the key fills, in card order.
    template <class Take> void match(std::string_view key, Take take) const {
        keys_.forEach(key, [&](int v) { take(v >> 1, (v & 1) != 0); });
    }

private:
    QKOperandKeyIndex keys_;
    std::vector<const sControlDef*> records_;
    std::vector<unsigned char> checkbox_; // of each operand
    QKShared<sOperandDescs> descriptions_;
    int operands_ = 0;
};

// Makes the card of a statement: a copy of its template with the statement's operand
// values, each value the source could not carry back as it stands given the quoted form
// that it can (a value of two double quotes, the writer's empty one, becomes empty), and
// the tree text. A plain template (no instance, no one-shot copy flags, keys' operands) is
// copied over one shared list of its operand descriptions, with the values stored as
// already checked.
class InstanceBuilder {
public:
    // changed: how many values were requoted; firstKeyword: the keyword of the first.
    QKControlCard* build(QKControlCard& templ, const sStatement& statement, const OperandKeys& keys,
                         std::string_view separator, long& changed, TsString& firstKeyword) {
        if (keys.operands() == templ.controlCount() && !templ.isInstance() &&
            !templ.openEditorOnCopy() && !templ.makeAggregateChildOnCopy()) {
            const std::string_view name =
                takeValues(statement, keys, separator, changed, firstKeyword);
            QKControlCard* card = templ.plainCopy(keys.descriptions(), values_.data(),
                                                  QKControlCard::GivenValues::carried);
            return finish(*card, keys, name, changed);
        }
        // An editor that a drop asked of the template's next copy is started here, once the
        // copy holds the statement's values: a refused statement then starts none (its
        // card is freed) and leaves both of the drop's flags to the copy they were meant for.
        const bool editor = templ.openEditorOnCopy();
        const bool aggregateChild = templ.makeAggregateChildOnCopy();
        // Written only when set: the template is shared with the GUI thread.
        if (editor)
            templ.setOpenEditorOnCopy(false);
        // What the copy itself adds or sets is overwritten by the statement's values.
        auto* card = static_cast<QKControlCard*>(templ.objectCopy());
        std::unique_ptr<QKControlCard> refused(card); // until no value is refused
        std::unique_ptr<OperandKeys> own;
        if (keys.operands() != card->controlCount())
            own = std::make_unique<OperandKeys>(*card);
        const OperandKeys& cardKeys = own ? *own : keys;
        std::string_view name;
        try {
            name = takeValues(statement, cardKeys, separator, changed, firstKeyword);
        } catch (...) {
            if (editor)
                templ.setOpenEditorOnCopy(editor);
            if (aggregateChild)
                templ.setMakeAggregateChildOnCopy(aggregateChild);
            throw;
        }
        std::size_t i = 0;
        for (sControlDef* c = card->firstControl(); c && i < std::size_t(cardKeys.operands());
             c = c->next())
            c->setValue(values_[i++]);
        refused.release();
        finish(*card, cardKeys, name, changed);
        if (editor) {
            card->setDropContainer(templ.dropContainer());
            TsThread::start(std::make_shared<QKEditorLaunchFn>(card));
        }
        return card;
    }

private:
    // The value of each of keys' operands from the statement (its last key-value that
    // names it; a Checkbox named is "Y", whatever value), made writable. Returns the
    // statement's name.
    std::string_view takeValues(const sStatement& statement, const OperandKeys& keys,
                                std::string_view separator, long& changed, TsString& firstKeyword) {
        const std::size_t n = std::size_t(keys.operands());
        if (values_.size() < n) {
            values_.resize(n);
            requoted_.resize(n);
        }
        // Through plain pointers: a store into a value must not make the compiler load the
        // vectors' own pointers again for every key.
        std::string_view* const values = values_.data();
        std::fill_n(values, n, std::string_view());
        for (const sKeyValue* kv = statement.first; kv; kv = kv->next)
            keys.match(kv->key, [values, kv](int op, bool checkbox) {
                values[op] = checkbox ? std::string_view("Y") : kv->value;
            });
        const std::string_view name = statement.first ? statement.first->value : std::string_view();
        if (n > 0)
            values[0] = name;
        changed = 0;
        const std::size_t limit = importValueLimit();
        const unsigned char* const checkbox = keys.checkboxes();
        for (std::size_t i = 0; i < n; ++i) {
            std::string_view& v = values[i];
            // Before anything reads or copies it.
            if (v.size() > limit)
                throw QKValueTooLong(i == 0 && statement.first ? TsString(statement.first->key)
                                                               : keys.record(int(i))->operand());
            if (v.empty() || checkbox[i] || operandValueCarried(v, separator))
                continue;
            if (v == "\"\"") {
                v = {}; // what the writer means by it
                continue;
            }
            requoted_[i] = carriedOperandValue(v, separator);
            v = requoted_[i];
            if (changed++ == 0)
                firstKeyword = keys.record(int(i))->operand();
        }
        return name;
    }

    // The tree text follows the first value, except where the name as written was the
    // writer's empty value: it shows as written.
    QKControlCard* finish(QKControlCard& card, const OperandKeys& keys, std::string_view name,
                          long changed) {
        card.setInstance();
        const bool any = keys.operands() > 0;
        const std::string_view shown = changed && any ? values_[0] : name;
        if (any && shown == values_[0])
            card.deriveTreeText();
        else
            card.setIconText(cardTreeText(card.description(), shown));
        return &card;
    }

    std::vector<std::string_view> values_;
    std::vector<std::string> requoted_;
};

} // namespace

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
    for (const sControlDef* c = card.firstControl(); c; c = c->next())
        if (c->upperOperand() == "TYPE" || c->upperOperand() == mainTypeOperand)
            return true;
    return false;
}

} // namespace

namespace {

// Builds a plan statement by statement, over as many lists as the source comes in.
class Planner {
public:
    Planner(const QKTemplateLookup& lookup, std::string_view separator)
        : lookup_(lookup), separator_(separator) {}

    // lineOffset: lines of the source before the text the list was read from.
    void add(const sStatement* first, long lineOffset);
    QKImportPlan take() { return std::move(plan_); }

private:
    const OperandKeys& keysOf(const QKControlCard& templ) {
        // Statements of one kind mostly come in runs; a card file has hundreds of kinds.
        if (&templ == lastTemplate_)
            return *lastKeys_;
        std::unique_ptr<OperandKeys>& keys = keys_[&templ];
        if (!keys)
            keys = std::make_unique<OperandKeys>(templ);
        lastTemplate_ = &templ;
        lastKeys_ = keys.get();
        return *keys;
    }

    const QKTemplateLookup& lookup_;
    std::string_view separator_;
    QKImportPlan plan_;
    QKControlCard* currentAggregate_ = nullptr;
    QKControlCard* currentView_ = nullptr;
    bool viewMode_ = false;
    std::unordered_map<const QKControlCard*, std::unique_ptr<OperandKeys>> keys_;
    const QKControlCard* lastTemplate_ = nullptr;
    const OperandKeys* lastKeys_ = nullptr;
    InstanceBuilder builder_;
};

void Planner::add(const sStatement* first, long lineOffset) {
    QKImportPlan::Notes& notes = plan_.notes();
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
        QKControlCard* templ = lookup_ ? lookup_(keyword, type) : nullptr;
        if (!templ && !type.empty()) {
            // A template without statement types may still carry a TYPE operand; what
            // was written from it has a TYPE and must read back into it.
            QKControlCard* plain = lookup_(keyword, std::string_view());
            if (plain && takesTypeOperand(*plain))
                templ = plain;
        }
        if (!templ) {
            if (notes.skipped++ == 0)
                notes.firstSkippedLine = st->line + lineOffset;
            continue;
        }
        TsString requotedKeyword;
        long changed = 0;
        QKControlCard* card = nullptr;
        try {
            card =
                builder_.build(*templ, *st, keysOf(*templ), separator_, changed, requotedKeyword);
        } catch (QKValueTooLong& e) {
            e.line = st->line + lineOffset;
            throw;
        }
        if (changed) {
            if (notes.requoted == 0) {
                notes.firstRequotedLine = st->line + lineOffset;
                notes.firstRequotedKeyword = requotedKeyword;
            }
            notes.requoted += changed;
        }
        const unsigned char kind = card->objType().type;
        if (kind == objAggregate) {
            currentAggregate_ = card;
        } else if (kind == objView) {
            currentView_ = card;
            currentAggregate_ = nullptr;
            viewMode_ = true;
        }
        const bool memberOfAggregate =
            currentAggregate_ && card != currentAggregate_ && kind != objResource;
        if (!viewMode_)
            plan_.add(card, memberOfAggregate ? currentAggregate_ : nullptr,
                      QKBuildTree::resources);
        else if (card == currentView_)
            plan_.add(card, nullptr, QKBuildTree::views);
        else
            plan_.add(card, memberOfAggregate ? currentAggregate_ : currentView_,
                      QKBuildTree::views);
    }
}

// Where text may be cut so that every statement before the cut is complete and the rest
// reads alone as it would have read on: right after the last LF that ends a line which
// always closes a statement (not a comment, not blank, its last non-blank character no
// ','); 0 when there is none. A line that continues a broken value is taken as it
// stands, but it too closes the statement when it does not end in ','.
std::size_t lastStatementEnd(std::string_view text) {
    std::size_t end = text.size();
    while (end > 0) {
        const std::size_t lf = text.rfind('\n', end - 1);
        if (lf == std::string_view::npos)
            return 0;
        const std::size_t lineEnd = lf > 0 && text[lf - 1] == '\r' ? lf - 1 : lf;
        const std::size_t before =
            lineEnd == 0 ? std::string_view::npos : text.find_last_of("\r\n", lineEnd - 1);
        const std::size_t lineStart = before == std::string_view::npos ? 0 : before + 1;
        std::string_view line = text.substr(lineStart, lineEnd - lineStart);
        if (!line.empty() && line[0] != '*') {
            std::size_t last = line.size();
            while (last > 0 && TsString::isSpace(line[last - 1]))
                --last;
            if (last > 0 && line[last - 1] != ',')
                return lf + 1;
        }
        end = lineStart;
    }
    return 0;
}

// Lines that text ends, counted as the reader counts them (CR LF is one).
long linesIn(std::string_view text) {
    long n = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')))
            ++n;
    return n;
}

} // namespace

QKImportPlan planImport(const sStatement* first, const QKTemplateLookup& lookup,
                        std::string_view separator) {
    Planner planner(lookup, separator);
    planner.add(first, 0);
    return planner.take();
}

QKImportPlan planSourceFile(std::FILE* file, long size, const QKTemplateLookup& lookup,
                            std::string_view separator, std::size_t pieceBytes) {
    Planner planner(lookup, separator);
    if (!file || size == 0)
        return planner.take();
    pieceBytes = std::max<std::size_t>(pieceBytes, 1);
    std::size_t left = size < 0 ? std::numeric_limits<std::size_t>::max() : std::size_t(size);
    std::string text;
    long lines = 0;
    bool atEnd = false;
    while (!atEnd || !text.empty()) {
        if (!atEnd) {
            const std::size_t had = text.size();
            const std::size_t want = std::min(pieceBytes, left);
            text.resize(had + want);
            const std::size_t got = want ? std::fread(text.data() + had, 1, want, file) : 0;
            text.resize(had + got);
            left -= got;
            atEnd = got < want || left == 0;
        }
        std::size_t cut = lastStatementEnd(text);
        if (atEnd)
            cut = text.size();
        else if (cut == 0)
            continue; // one statement longer than a piece: read on
        const std::string_view piece(text.data(), cut);
        {
            QKStatementList list;
            parseStatementText(piece, list.head(), separator);
            planner.add(list.first(), lines);
        }
        lines += linesIn(piece);
        text.erase(0, cut);
    }
    return planner.take();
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

void loadSourceFile(QKSourceSite& site, std::FILE* file, const TsString& fileName, bool mergeMode,
                    const QKTemplateLookup& lookup) {
    const auto started = std::chrono::steady_clock::now();
    site.enableMenus(false);
    const long size = file ? remainingSize(file) : -1;
    site.showRightOpening(true);
    int rc = 4;
    QKImportPlan::Notes notes;
    TsString refused;
    {
        QKImportPlan plan;
        try {
            // The cards hold copies of their values: the text and the statements go a
            // piece at a time, so that the whole of them never lives beside the cards.
            plan = planSourceFile(file, size, lookup, site.separator().view());
        } catch (const QKValueTooLong& e) {
            // Nothing of the file reaches the trees.
            refused = TsStringTable::format(textValueTooLong, fileName, e.operand, TsString(e.line),
                                            TsString(importValueLimit()));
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
    site.setSourceModified(mergeMode);
    site.enableMenus(true);
    site.showRightOpening(false);
    if (file)
        std::fclose(file);
    if (!refused.isEmpty()) {
        site.setStatusText(refused);
        // An Open named the trees after the file: a later Save must not write over it.
        if (!mergeMode)
            site.setSourceFileName(TsStringTable::get(textSourceFilePattern));
        site.showInformation(TsStringTable::get(textOpenFileTitle), refused);
    } else if (rc == 0) {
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
