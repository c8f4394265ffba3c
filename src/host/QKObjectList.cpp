#include "host/QKObjectList.h"

#include "host/QKHostSite.h"
#include "host/QKTarqSite.h"
#include "model/QKControlCard.h"
#include "model/core/QKCardTables.h"
#include "tessel/core/TsStringTable.h"
#include "tessel/core/TsThread.h"
#include "tessel/qt/TsCnrCtl.h"

#include <chrono>
#include <map>
#include <memory>

using namespace QKHost;

QKControlCard* sQueryResultNode::liveObject() const {
    return ref.get() ? object : nullptr;
}

void freeQueryResultList(sQueryResultNode*& head) {
    while (head) {
        sQueryResultNode* next = head->next;
        delete head;
        head = next;
    }
}

std::size_t queryResultCount(const sQueryResultNode* head) {
    std::size_t n = 0;
    for (; head; head = head->next)
        ++n;
    return n;
}

int findChildObject(const std::vector<TsCnrObj*>& children, QKControlCard** found,
                    const TsString& objectName, const TsString& objectId) {
    for (TsCnrObj* o : children) {
        auto* c = dynamic_cast<QKControlCard*>(o);
        if (!c || c->objectName() != objectName)
            continue;
        if (c->objectId() != objectId)
            c->setObjectId(objectId);
        if (found)
            *found = c;
        return 0;
    }
    return 1;
}

QKChildIndex::QKChildIndex(const std::vector<TsCnrObj*>& children) {
    byName_.reserve(children.size());
    for (TsCnrObj* o : children)
        if (auto* c = dynamic_cast<QKControlCard*>(o))
            byName_.try_emplace(c->objectName(), c);
}

QKControlCard* QKChildIndex::find(const TsString& objectName, const TsString& objectId) {
    auto it = byName_.find(objectName);
    if (it == byName_.end())
        return nullptr;
    if (it->second->objectId() != objectId)
        it->second->setObjectId(objectId);
    return it->second;
}

void QKChildIndex::added(QKControlCard* child) {
    byName_.try_emplace(child->objectName(), child);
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
        first->value = r.displayText;
        if (copy.statement() == "OTHER")
            copy.setControlValue("CLASS", r.tarqClass);
    } else if (model.statement() == "OTHER") {
        copy.setControlValue("CLASS", r.tarqClass);
        TsString name("'");
        name += r.objectName;
        name += '\'';
        first->value = name;
    } else {
        first->value = r.displayText;
    }
    copy.setControlValue("TYPE", r.type);
}

namespace {

// How long one batch of tree changes may hold the GUI thread.
constexpr auto batchTime = std::chrono::milliseconds(8);

// The state of placing one reply, carried from batch to batch. Every member is touched
// on the GUI thread only.
class ListPlacement {
public:
    explicit ListPlacement(int personality) : personality_(personality) {}

    // Places records from index `from` until the batch time is up; returns the index of
    // the first record not placed.
    std::size_t placeSome(const std::vector<sTarqRecord>& records, std::size_t from,
                          sQueryResultNode**& tail) {
        // The operator may have changed the trees between two batches: the indexes are
        // built afresh for each.
        indexes_.clear();
        classesAdded_ = false;
        const auto until = std::chrono::steady_clock::now() + batchTime;
        std::size_t i = from;
        while (i < records.size()) {
            placeOne(records[i], tail);
            ++i;
            if ((i & 63) == 0 && std::chrono::steady_clock::now() >= until)
                break;
        }
        if (classesAdded_)
            if (TsCnrCtl* tarq = tarqSite().tarqTree())
                tarq->sortByText(nullptr, true);
        return i;
    }

    // After the last record: the container of the last entry is sorted when any object
    // node was made.
    void finish() {
        if (createdAny_ && lastContainer_)
            lastContainer_->sortByText(nullptr, true);
    }

private:
    struct Entry {
        QKControlCard* card = nullptr;
        TsCnrCtl* container = nullptr;
    };

    Entry lookUp(const sTarqRecord& r) {
        Entry e;
        if (personality_ != 0) {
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
            e.container = tarqSite().resourceTree();
        }
        return e;
    }

    bool addClassNode(const TsString& tarqClass) {
        TsCnrCtl* tarq = tarqSite().tarqTree();
        if (!tarqClassesRoot || !tarq || !tarq->tree().contains(tarqClassesRoot))
            return false;
        auto* node = static_cast<QKControlCard*>(tarqClassesRoot->objectCopy());
        node->setIconText(tarqClass);
        node->setTarqClass(tarqClass);
        node->setDescription(tarqClass);
        node->setObjType(objTarqClass, 0);
        node->setIconId(iconTarqClass);
        if (tarqSite().helpAvailable())
            node->setHelpPanelId(helpPanelTarqClass);
        tarq->addObject(node, tarqClassesRoot);
        addTarqClassCard(tarqClass, tarq, node);
        classesAdded_ = true;
        return true;
    }

    void placeOne(const sTarqRecord& r, sQueryResultNode**& tail) {
        Entry e = lookUp(r);
        if (!e.card || !e.container)
            return;
        QKChildIndex& index = indexFor(e);
        QKControlCard* object = index.find(r.objectName, r.objectId);
        if (!object) {
            object = static_cast<QKControlCard*>(e.card->objectCopy());
            shapeObjectNode(*object, *e.card, r, false);
            e.container->addObject(object, e.card);
            index.added(object);
            createdAny_ = true;
        }
        lastContainer_ = e.container;
        auto* node = new sQueryResultNode;
        node->object = object;
        node->container = e.container;
        node->ref = TsCnrObjRef(object);
        *tail = node;
        tail = &node->next;
    }

    QKChildIndex& indexFor(const Entry& e) {
        auto it = indexes_.find(e.card);
        if (it == indexes_.end())
            it =
                indexes_
                    .emplace(e.card,
                             std::make_unique<QKChildIndex>(e.container->tree().childrenOf(e.card)))
                    .first;
        return *it->second;
    }

    int personality_;
    std::map<QKControlCard*, std::unique_ptr<QKChildIndex>> indexes_;
    TsCnrCtl* lastContainer_ = nullptr;
    bool createdAny_ = false;
    bool classesAdded_ = false;
};

} // namespace

void parseObjectList(const TsString& text, int personality, sQueryResultNode*& result) {
    QKHostSite& site = hostSiteOrQuiet();
    QKObjectListReader reader(text.view());
    TsString header = reader.headerText();
    header += ' ';
    header += reader.headerWord();
    site.setStatusText(header);

    // Taking the reply apart needs no window: it happens here, off the GUI thread.
    std::vector<sTarqRecord> records;
    sTarqRecord r;
    while (reader.next(r)) {
        prepareRecord(r);
        records.push_back(std::move(r));
    }

    sQueryResultNode** tail = &result;
    while (*tail)
        tail = &(*tail)->next;
    ListPlacement placement(personality);
    std::size_t placed = 0;
    while (placed < records.size())
        TsThread::runOnGui([&] { placed = placement.placeSome(records, placed, tail); });
    TsThread::runOnGui([&] { placement.finish(); });

    if (reader.malformed())
        site.setStatusText(TsStringTable::format(5850, TsString(records.size() + 1)));
}
