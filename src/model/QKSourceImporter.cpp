#include "model/QKSourceImporter.h"

#include "model/QKCardLookup.h"
#include "model/QKControlCard.h"
#include "tessel/core/TsCnrObj.h"
#include "tessel/core/TsStringTable.h"
#include "tessel/core/TsThread.h"

#include <utility>

QKImportPlan::QKImportPlan(QKImportPlan&& o) noexcept : placements_(std::move(o.placements_)) {
    o.placements_.clear();
}

QKImportPlan& QKImportPlan::operator=(QKImportPlan&& o) noexcept {
    if (this != &o) {
        clear();
        placements_ = std::move(o.placements_);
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

void fillInstance(QKControlCard& instance, const sStatement& statement) {
    for (sControlDef* c = instance.firstControl(); c; c = c->next) {
        // Operand keys of a statement are upper-cased by the reader; compare the card's
        // keyword the same way so that a card file written in lower case still matches.
        const TsString keyword = c->operand.upper();
        const bool isType = keyword == mainTypeOperand;
        c->value = TsString();
        for (const sKeyValue* kv = statement.first; kv; kv = kv->next) {
            if (isType && kv->key == "TYPE")
                c->value = kv->value;
            if (kv->key == keyword)
                c->value = c->kind == kindCheckbox ? TsString("Y") : kv->value;
        }
    }
    const TsString name = statement.first ? statement.first->value : TsString();
    if (sControlDef* first = instance.firstControl())
        first->value = name;
    instance.setIconText(name.isEmpty() ? instance.description()
                                        : instance.description() + " - " + name);
}

namespace {

bool takesTypeOperand(const QKControlCard& card) {
    for (const sControlDef* c = card.firstControl(); c; c = c->next) {
        const TsString keyword = c->operand.upper();
        if (keyword == "TYPE" || keyword == mainTypeOperand)
            return true;
    }
    return false;
}

} // namespace

QKImportPlan planImport(const sStatement* first, const QKTemplateLookup& lookup) {
    QKImportPlan plan;
    QKControlCard* currentAggregate = nullptr;
    QKControlCard* currentView = nullptr;
    bool viewMode = false;
    for (const sStatement* st = first; st; st = st->next) {
        if (!st->first)
            continue;
        const TsString& keyword = st->first->key;
        TsString type;
        if (keyword != "AGGC" && keyword != "AGGCHILD") {
            for (const sKeyValue* kv = st->first->next; kv; kv = kv->next) {
                if (kv->key == "TYPE") {
                    type = kv->value;
                    break;
                }
            }
        }
        QKControlCard* templ = lookup ? lookup(keyword, type) : nullptr;
        if (!templ && !type.isEmpty()) {
            // A template without statement types may still carry a TYPE operand; what
            // was written from it has a TYPE and must read back into it.
            QKControlCard* plain = lookup(keyword, TsString());
            if (plain && takesTypeOperand(*plain))
                templ = plain;
        }
        if (!templ)
            continue;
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
    return [](const TsString& keyword, const TsString& type) {
        return findStatementTemplate(keyword, type);
    };
}

int instantiateStatements(QKSourceSite& site, const sStatement* first,
                          const QKTemplateLookup& lookup) {
    QKImportPlan plan = planImport(first, lookup);
    if (plan.result() == 0)
        TsThread::runOnGui([&] { plan.applyTo(site.resourceBuildTree(), site.viewBuildTree()); });
    return plan.result();
}

namespace {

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
    site.enableMenus(false);
    const long size = file ? remainingSize(file) : -1;
    site.showRightOpening(true);
    int rc = 4;
    {
        QKStatementList list;
        if (file)
            parseStatementFile(file, size, list.head(), site.separator().view());
        rc = instantiateStatements(site, list.first(), lookup);
    }
    site.setSourceModified(mergeMode ? 1 : 0);
    site.enableMenus(true);
    site.showRightOpening(false);
    if (file)
        std::fclose(file);
    if (rc == 0) {
        site.setStatusText(TsStringTable::format(504, fileName));
    } else {
        const TsString text = TsStringTable::format(534, fileName);
        site.setStatusText(text);
        site.setSourceFileName(TsStringTable::get(340));
        site.showInformation(TsStringTable::get(306), text);
    }
}
