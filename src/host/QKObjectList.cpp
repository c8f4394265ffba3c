#include "host/QKObjectList.h"

#include "host/QKHostSite.h"
#include "host/QKTarqSite.h"
#include "model/QKControlCard.h"
#include "model/core/QKCardTables.h"
#include "model/core/QKTextIds.h"
#include "tessel/core/TsStringTable.h"
#include "tessel/core/TsThread.h"
#include "tessel/qt/TsCnrCtl.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_set>

using namespace QKHost;

QKControlCard* sQueryResult::liveObject() const {
    return ref.get() ? object : nullptr;
}

QKChildIndex::QKChildIndex(const std::vector<TsCnrObj*>& children, const TsCnrObj* parent)
    : parent_(parent) {
    index(children);
}

void QKChildIndex::index(const std::vector<TsCnrObj*>& children) {
    byName_.reserve(children.size());
    for (TsCnrObj* o : children)
        if (auto* c = dynamic_cast<QKControlCard*>(o))
            byName_.try_emplace(c->objectName(), Entry{c, TsCnrObjRef(c)});
}

void QKChildIndex::rebuild(const std::vector<TsCnrObj*>& children) {
    std::vector<Entry> waiting;
    for (auto& [name, e] : byName_)
        if (e.made && e.ref.get() && !e.card->tree())
            waiting.push_back(std::move(e));
    byName_.clear();
    stale_ = false;
    index(children);
    // Made after every child there is, so they come after them.
    for (Entry& e : waiting)
        byName_.try_emplace(e.card->objectName(), std::move(e));
}

QKControlCard* QKChildIndex::find(const TsString& objectName, const TsString& objectId) {
    auto it = byName_.find(objectName);
    if (it == byName_.end())
        return nullptr;
    const Entry& e = it->second;
    QKControlCard* c = e.card;
    // Only a card that still exists may be asked where it is. One made here that waits
    // to be added has no parent yet, and is the child all the same.
    const bool waiting = e.made && !c->parent() && !c->tree();
    if (!e.ref.get() || (c->parent() != parent_ && !waiting)) {
        stale_ = true;
        return nullptr;
    }
    if (c->objectId() != objectId)
        c->setObjectId(objectId);
    return c;
}

void QKChildIndex::added(QKControlCard* child) {
    byName_.try_emplace(child->objectName(), Entry{child, TsCnrObjRef(child), true});
}

namespace {
bool sortedBelow(const std::vector<TsCnrObj*>& list) {
    for (std::size_t i = 1; i < list.size(); ++i)
        if (list[i]->iconText() < list[i - 1]->iconText())
            return false;
    for (TsCnrObj* o : list)
        if (!sortedBelow(o->children()))
            return false;
    return true;
}
} // namespace

void sortByTextWhereNeeded(TsCnrCtl* container) {
    if (!sortedBelow(container->tree().roots()))
        container->sortByText(nullptr, true);
}

void QKPendingAdds::add(TsCnrCtl* container, TsCnrObj* obj, TsCnrObj* parent) {
    if (pending_.empty() || pending_.back().first != container)
        pending_.emplace_back(container, std::vector<TsCnrPlacement>());
    pending_.back().second.push_back({obj, parent});
}

void QKPendingAdds::flush() {
    for (auto& [container, batch] : pending_) {
        TsCnrTree& tree = container->tree();
        if (tree.addBatch(batch.data(), batch.size()) == batch.size())
            continue;
        for (const TsCnrPlacement& p : batch)
            if (!tree.contains(p.obj))
                delete p.obj;
    }
    pending_.clear();
}

void shapeObjectNode(QKControlCard& copy, const QKControlCard& model, const sTarqRecord& r,
                     bool fromChildren) {
    if (model.objType().type == objTarqClass) {
        copy.setIconText(r.objectName);
        copy.setDescription(r.objectName);
        copy.setObjType(objTarqObject, objKeep);
        copy.setIconId(iconResource);
    } else {
        TsString text = copy.description();
        text += " - ";
        text += r.displayText;
        copy.setIconText(text);
    }
    if (!fromChildren)
        copy.setTarqClass(r.tarqClass);
    if (!r.aggChildType.isEmpty())
        copy.setAggChildType(r.aggChildType);
    copy.setFieldId(TsString());
    copy.setObjectId(r.objectId);
    copy.setObjectName(r.objectName);
    copy.setObjType(objKeep, objSubtypeTarqObject);
    copy.setInstance();
    sControlDef* first = copy.firstControl();
    if (!first)
        return;
    if (fromChildren) {
        first->setValue(r.displayText);
        if (copy.statement() == "OTHER")
            copy.setControlValue("CLASS", r.tarqClass);
    } else if (model.statement() == "OTHER") {
        copy.setControlValue("CLASS", r.tarqClass);
        TsString name("'");
        name += r.objectName;
        name += '\'';
        first->setValue(name);
    } else {
        first->setValue(r.displayText);
    }
    copy.setControlValue("TYPE", r.type);
}

namespace {

// How long one batch of tree changes may hold the GUI thread.
constexpr auto batchTime = std::chrono::milliseconds(5);

// The state of placing one reply, carried from batch to batch. Every member is touched
// on the GUI thread only.
class ListPlacement {
public:
    ListPlacement(QKTarqSite& tarq, QKPersonality personality)
        : tarq_(tarq), personality_(personality) {}

    // Places the records order[from], order[from + 1], ... until the batch time is up,
    // storing each one's result at its place in results; returns the position in order
    // of the first record not placed.
    std::size_t placeSome(const std::vector<sTarqRecord>& records,
                          const std::vector<std::size_t>& order, std::size_t from,
                          std::vector<std::optional<sQueryResult>>& results) {
        classesAdded_ = false;
        const auto until = std::chrono::steady_clock::now() + batchTime;
        std::size_t i = from;
        while (i < order.size()) {
            results[order[i]] = placeOne(records[order[i]]);
            ++i;
            if ((i & 63) == 0 && std::chrono::steady_clock::now() >= until)
                break;
        }
        adds_.flush();
        if (classesAdded_)
            if (TsCnrCtl* tarq = tarq_.tarqCtl())
                sortByTextWhereNeeded(tarq);
        return i;
    }

    // After the last record: the container of the last entry is sorted when any object
    // node was made.
    void finish() {
        if (createdAny_ && lastContainer_)
            sortByTextWhereNeeded(lastContainer_);
    }

private:
    struct Entry {
        QKControlCard* card = nullptr;
        TsCnrCtl* container = nullptr;
    };

    Entry lookUp(const sTarqRecord& r) {
        Entry e;
        if (personality_ == QKPersonality::tarqView) {
            e.card = findTarqClassCard(r.tarqClass, &e.container);
            if (!e.card && addClassNode(r.tarqClass))
                e.card = findTarqClassCard(r.tarqClass, &e.container);
            return e;
        }
        TsString keyword = r.keyword.stripped();
        e.card = findResourceTemplate(keyword.isEmpty() ? TsString(dontCare) : keyword,
                                      r.type.stripped(), &e.container);
        if (!e.card) {
            e.card = otherResourceTemplate;
            e.container = tarq_.resourceCtl();
        }
        return e;
    }

    bool addClassNode(const TsString& tarqClass) {
        TsCnrCtl* tarq = tarq_.tarqCtl();
        // The operator may have deleted the root: compare, never read through the pointer.
        if (!tarqClassesRoot || !tarq)
            return false;
        const auto& roots = tarq->tree().roots();
        if (std::find(roots.begin(), roots.end(), tarqClassesRoot) == roots.end())
            return false;
        auto* node = static_cast<QKControlCard*>(tarqClassesRoot->objectCopy());
        node->setIconText(tarqClass);
        node->setTarqClass(tarqClass);
        node->setDescription(tarqClass);
        node->setObjType(objTarqClass, 0);
        node->setIconId(iconTarqClass);
        if (tarq_.helpAvailable())
            node->setHelpPanelId(helpPanelTarqClasses);
        tarq->addObject(node, tarqClassesRoot);
        addTarqClassCard(tarqClass, tarq, node, TsCnrObjRef(node));
        classesAdded_ = true;
        return true;
    }

    std::optional<sQueryResult> placeOne(const sTarqRecord& r) {
        Entry e = lookUp(r);
        if (!e.card || !e.container)
            return std::nullopt;
        QKChildIndex& index = indexFor(e);
        QKControlCard* object = index.find(r.objectName, r.objectId);
        if (!object && index.stale()) {
            // The operator changed the template's children since the index was built.
            index.rebuild(e.container->tree().childrenOf(e.card));
            object = index.find(r.objectName, r.objectId);
        }
        if (!object) {
            object = static_cast<QKControlCard*>(e.card->objectCopy());
            shapeObjectNode(*object, *e.card, r, false);
            adds_.add(e.container, object, e.card);
            index.added(object);
            createdAny_ = true;
        }
        lastContainer_ = e.container;
        return sQueryResult{object, e.container, TsCnrObjRef(object)};
    }

    QKChildIndex& indexFor(const Entry& e) {
        auto it = indexes_.find(e.card);
        if (it == indexes_.end())
            it = indexes_
                     .emplace(e.card, std::make_unique<QKChildIndex>(
                                          e.container->tree().childrenOf(e.card), e.card))
                     .first;
        return *it->second;
    }

    QKTarqSite& tarq_;
    QKPersonality personality_;
    std::map<QKControlCard*, std::unique_ptr<QKChildIndex>> indexes_;
    QKPendingAdds adds_;
    TsCnrCtl* lastContainer_ = nullptr;
    bool createdAny_ = false;
    bool classesAdded_ = false;
};

// The order in which to place the records. New nodes go in at the end of their
// template's children, and the tree is sorted afterwards; a sort that finds everything
// in order costs nothing. So the records go in grouped by where they go and ordered by
// the text their node will show: the class node's objects by name, a template's by
// display text. Only when no two records share an object name, though: then they go in
// reply order, so that the first of them makes the node and the last one's id stays.
// Records of different keywords and types may meet under one template (OTHER among
// them), which is known only on the GUI thread: a name met twice anywhere keeps the
// reply's order.
std::vector<std::size_t> placementOrder(const std::vector<sTarqRecord>& records,
                                        QKPersonality personality) {
    std::vector<std::size_t> order(records.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    auto place = [&](const sTarqRecord& r) {
        if (personality == QKPersonality::tarqView)
            return r.tarqClass;
        TsString key = r.keyword.stripped();
        key += '\t';
        key += r.type.stripped();
        return key;
    };
    std::unordered_set<std::string_view> seen;
    seen.reserve(records.size());
    for (const sTarqRecord& r : records)
        if (!seen.insert(r.objectName.view()).second)
            return order;
    std::vector<TsString> places(records.size());
    for (std::size_t i = 0; i < records.size(); ++i)
        places[i] = place(records[i]);
    auto text = [&](std::size_t i) -> const TsString& {
        return personality == QKPersonality::tarqView ? records[i].objectName
                                                      : records[i].displayText;
    };
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (places[a] != places[b])
            return places[a] < places[b];
        return text(a) < text(b);
    });
    return order;
}

} // namespace

QKQueryResults parseObjectList(QKHostSite& site, QKTarqSite& tarq, const TsString& text,
                               QKPersonality personality) {
    QKObjectListReader reader(text.view());
    TsString header = reader.headerText();
    header += ' ';
    header += reader.headerWord();
    site.setStatusText(header);

    // Taking the reply apart needs no window: it happens here, off the GUI thread.
    std::vector<sTarqRecord> records;
    while (std::optional<sTarqRecord> r = reader.next()) {
        prepareRecord(*r);
        records.push_back(std::move(*r));
    }

    std::vector<std::size_t> order = placementOrder(records, personality);
    std::vector<std::optional<sQueryResult>> placedResults(records.size());
    ListPlacement placement(tarq, personality);
    std::size_t placed = 0;
    while (placed < order.size())
        tsOnGui([&] { placed = placement.placeSome(records, order, placed, placedResults); });
    tsOnGui([&] { placement.finish(); });

    // The results are in reply order, whatever order the nodes went in.
    QKQueryResults results;
    results.reserve(placedResults.size());
    for (std::optional<sQueryResult>& r : placedResults)
        if (r)
            results.push_back(std::move(*r));

    if (reader.malformed())
        site.setStatusText(
            TsStringTable::format(textObjectListUnreadable, TsString(records.size() + 1)));
    return results;
}
