#include "model/QKControlCard.h"

#include "model/core/QKIds.h"
#include "tessel/core/TsException.h"
#include "tessel/qt/TsCnrCtl.h"

#include <functional>
#include <memory>
#include <new>
#include <stdexcept>

QKControlCard* viewObjectsRoot = nullptr;
QKControlCard* networkResourcesRoot = nullptr;
QKControlCard* selectiveControlsRoot = nullptr;
QKControlCard* tarqClassesRoot = nullptr;
QKControlCard* aggChildTemplate = nullptr;
QKControlCard* otherResourceTemplate = nullptr;

void (*QKControlCard::editorOpener)(QKControlCard* card) = nullptr;
QKCardSite* QKControlCard::site = nullptr;

QKControlCard::QKControlCard(const TsString& description, const TsString& statement,
                             const TsString& statementType, const TsString& tarqViewQuery,
                             const TsString& aggChildType, const TsString& tarqClass,
                             const TsString& objectName, const TsString& fieldId, int instance,
                             sObjType objType)
    : TsCnrObj(description), isInstance_(instance != 0), objType_(objType) {
    TS_REQUIRE(description != TsString());
    texts_.own() = {description, statement,  statementType, aggChildType, tarqViewQuery,
                    tarqClass,   objectName, fieldId,       TsString()};
}

QKControlCard::QKControlCard() = default;

QKControlCard::QKControlCard(const QKControlCard& other)
    : TsCnrObj(other), texts_(other.texts_), objType_(other.objType_) {}

QKControlCard::QKControlCard(const QKControlCard& other, DerivedText)
    : TsCnrObj(other, DerivedText{}), texts_(other.texts_), objType_(other.objType_) {}

QKControlCard::~QKControlCard() {
    clearControls();
}

QKControlCard& QKControlCard::setDescription(const TsString& t) {
    texts_.own().description = t;
    return *this;
}
QKControlCard& QKControlCard::setStatement(const TsString& t) {
    texts_.own().statement = t;
    return *this;
}
QKControlCard& QKControlCard::setStatementType(const TsString& t) {
    texts_.own().statementType = t;
    return *this;
}
QKControlCard& QKControlCard::setAggChildType(const TsString& t) {
    texts_.own().aggChildType = t;
    return *this;
}
QKControlCard& QKControlCard::setTarqViewQuery(const TsString& t) {
    texts_.own().tarqViewQuery = t;
    return *this;
}
QKControlCard& QKControlCard::setTarqClass(const TsString& t) {
    texts_.own().tarqClass = t;
    return *this;
}
QKControlCard& QKControlCard::setObjectName(const TsString& t) {
    texts_.own().objectName = t;
    return *this;
}
QKControlCard& QKControlCard::setFieldId(const TsString& t) {
    texts_.own().fieldId = t;
    return *this;
}
QKControlCard& QKControlCard::setObjectId(const TsString& t) {
    texts_.own().objectId = t;
    return *this;
}
QKControlCard& QKControlCard::setOpenEditorOnCopy(int on) {
    openEditorOnCopy_ = on != 0;
    return *this;
}
QKControlCard& QKControlCard::setMakeAggregateChildOnCopy(int on) {
    makeAggregateChildOnCopy_ = on != 0;
    return *this;
}
QKControlCard::DragState& QKControlCard::drag() {
    if (!drag_)
        drag_ = std::make_unique<DragState>();
    return *drag_;
}
QKControlCard& QKControlCard::setDropContainer(TsCnrCtl* c) {
    if (c || drag_)
        drag().dropContainer = c;
    return *this;
}
QKControlCard& QKControlCard::setDragOperation(unsigned long op) {
    if (op || drag_)
        drag().operation = op;
    return *this;
}
QKControlCard& QKControlCard::setHelpPanelId(unsigned long id) {
    helpPanelId_ = id;
    return *this;
}

QKControlCard& QKControlCard::setObjType(const unsigned char& type, const unsigned char& subtype) {
    if (type != objKeep)
        objType_.type = type;
    if (subtype != objKeep)
        objType_.subtype = subtype;
    return *this;
}

sControlDef* QKControlCard::appendControl(const sControlDef& data) {
    auto* record = new sControlDef(data.copyData());
    sControlDef** tail = &firstControl_;
    while (*tail)
        tail = &(*tail)->next;
    *tail = record;
    ++controlCount_;
    return record;
}

void QKControlCard::appendControls(const sControlDef* first) {
    if (firstControl_ || block_) {
        for (const sControlDef* c = first; c; c = c->next)
            appendControl(*c);
        return;
    }
    std::size_t n = 0;
    std::size_t valueBytes = 0;
    for (const sControlDef* c = first; c; c = c->next, ++n) {
        const std::string_view v = c->valueView();
        if (v.size() > sControlDef::maxValueSize)
            throw std::length_error("operand value too long");
        valueBytes += sControlDef::placedSize(v);
    }
    if (n == 0)
        return;
    char* mem = static_cast<char*>(::operator new(n * sizeof(sControlDef) + valueBytes));
    block_ = reinterpret_cast<sControlDef*>(mem);
    blockSize_ = int(n);
    char* valueAt = mem + n * sizeof(sControlDef);
    std::size_t i = 0;
    for (const sControlDef* c = first; c; c = c->next, ++i) {
        sControlDef* at = sControlDef::placeCopy(block_ + i, *c, c->valueView(), valueAt);
        at->next = i + 1 < n ? block_ + i + 1 : nullptr;
    }
    firstControl_ = block_;
    controlCount_ = int(n);
}

sControlDef* QKControlCard::findControl(const TsString& operand) const {
    for (sControlDef* c = firstControl_; c; c = c->next)
        if (c->operand() == operand)
            return c;
    return nullptr;
}

void QKControlCard::clearControls() {
    while (firstControl_) {
        sControlDef* next = firstControl_->next;
        const std::less<const sControlDef*> before;
        if (before(firstControl_, block_) || !before(firstControl_, block_ + blockSize_))
            delete firstControl_;
        firstControl_ = next;
    }
    for (int i = 0; i < blockSize_; ++i)
        block_[i].~sControlDef();
    if (!blockInline_)
        ::operator delete(block_);
    blockInline_ = 0;
    descriptions_ = {};
    block_ = nullptr;
    blockSize_ = 0;
    controlCount_ = 0;
}

QKControlCard& QKControlCard::setControlValue(const TsString& operand, const TsString& value) {
    if (sControlDef* c = findControl(operand))
        c->setValue(value);
    return *this;
}

void QKControlCard::copyControlsFrom(const QKControlCard& source, bool copyOfInstance) {
    // A built statement copied again must not ask the host to create the object a second
    // time, and the types that the host chose for aggregates and (NON)QLX resources are
    // the host's to fill in again.
    bool clearType = source.objType_.type == objAggregate || source.statement() == "QLX" ||
                     source.statement() == "NONQLX";
    appendControls(source.firstControl_);
    if (!copyOfInstance)
        return;
    for (sControlDef* copy = firstControl_; copy; copy = copy->next) {
        if (copy->operand() == "CREATE")
            copy->setValue("No");
        else if (clearType && copy->operand() == "TYPE")
            copy->setValue({});
    }
}

void QKControlCard::makeAggregateChild(const TsString& name) {
    TsString cls = tarqClass();
    if (const sControlDef* c = findControl("CLASS"))
        cls = c->value();
    clearControls();

    Texts& t = texts_.own();
    t.description = "Aggregate Child";
    objType_ = {objAggregateChild, 0};
    t.statement = "AGGC";
    t.statementType = t.aggChildType;

    // Without an aggregate-child template the child has no operands; the card is still
    // a valid aggregate child that the operator can delete.
    if (aggChildTemplate && aggChildTemplate != this)
        appendControls(aggChildTemplate->firstControl_);
    if (aggChildType() == "OTHER")
        setControlValue("CLASS", cls);
    setControlValue(mainCardOperand, name);
    setControlValue("TYPE", statementType());

    setIconId(iconAggregateChild);
    TsString text = "Aggregate Child";
    if (!name.isEmpty())
        text += " - " + name;
    setIconText(text);
}

TsCnrObj* QKControlCard::objectCopy() {
    // The copy constructor took the statement keyword, type and TARQ-view query with the
    // other texts.
    auto* copy = new QKControlCard(*this);
    copy->helpPanelId_ = helpPanelId();

    bool copyOfInstance = false;
    if (isInstance_) {
        copy->setInstance();
        copyOfInstance = !makeAggregateChildOnCopy_;
    }
    copy->copyControlsFrom(*this, copyOfInstance);

    if (makeAggregateChildOnCopy_) {
        makeAggregateChildOnCopy_ = 0;
        // A class card without operands gives a child without a name.
        copy->makeAggregateChild(firstControl_ ? firstControl_->value() : TsString());
    }
    if (openEditorOnCopy_) {
        openEditorOnCopy_ = 0;
        copy->setDropContainer(dropContainer());
        TsThread::start(std::make_shared<QKEditorLaunchFn>(copy));
    }
    return copy;
}

QKControlCard* QKControlCard::plainCopy(const QKShared<sOperandDescs>& descriptions,
                                        const std::string_view* values) const {
    TS_REQUIRE(!isInstance_ && !openEditorOnCopy_ && !makeAggregateChildOnCopy_);
    const sOperandDescs* descs = descriptions.get();
    const std::size_t n = descs ? descs->size() : 0;
    std::size_t valueBytes = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (values[i].size() > sControlDef::maxValueSize)
            throw std::length_error("operand value too long");
        valueBytes += sControlDef::placedSize(values[i]);
    }
    static_assert(sizeof(QKControlCard) % alignof(sControlDef) == 0);
    void* mem = ::operator new(sizeof(QKControlCard) + n * sizeof(sControlDef) + valueBytes);
    QKControlCard* copy = nullptr;
    try {
        copy = ::new (mem) QKControlCard(*this, DerivedText{});
    } catch (...) {
        ::operator delete(mem);
        throw;
    }
    copy->helpPanelId_ = helpPanelId_;
    if (n == 0)
        return copy;
    copy->descriptions_ = descriptions;
    copy->block_ = reinterpret_cast<sControlDef*>(static_cast<char*>(mem) + sizeof(QKControlCard));
    copy->blockInline_ = 1;
    copy->blockSize_ = int(n);
    char* valueAt = reinterpret_cast<char*>(copy->block_ + n);
    for (std::size_t i = 0; i < n; ++i) {
        sControlDef* at =
            sControlDef::placeBorrowing(copy->block_ + i, (*descs)[i], values[i], valueAt);
        at->next = i + 1 < n ? copy->block_ + i + 1 : nullptr;
    }
    copy->firstControl_ = copy->block_;
    copy->controlCount_ = int(n);
    return copy;
}

QKControlCard& QKControlCard::deriveTreeText() {
    deriveIconText();
    return *this;
}

TsString QKControlCard::derivedIconText() const {
    return cardTreeText(description(),
                        firstControl_ ? firstControl_->valueView() : std::string_view());
}

void QKControlCard::openEditor() {
    if (editorOpener)
        editorOpener(this);
}

void QKEditorLaunchFn::run() {
    if (QKControlCard::editorOpener)
        card_->openEditor();
}

QKControlCard::OpenAction QKControlCard::openAction(bool inBuiltTree) const {
    if (objType_.type == objRootFolder)
        return OpenAction::none;
    if (inBuiltTree)
        return OpenAction::openEditor;
    if (objType_.subtype == objSubtypeTarqObject)
        return OpenAction::showFields;
    if (isExpanded())
        return OpenAction::none;
    if (!tarqViewQuery().isEmpty() || !tarqClass().isEmpty())
        return OpenAction::getChildren;
    return OpenAction::none;
}

namespace {

bool isBuiltTree(const TsCnrCtl* container) {
    return container &&
           (container->id() == resourceBuildTreeId || container->id() == viewBuildTreeId);
}

} // namespace

void QKControlCard::openObject(TsCnrCtl* container) {
    OpenAction action = openAction(isBuiltTree(container));
    if (action == OpenAction::openEditor) {
        TsCnrObj::openObject(container);
        openEditor();
        return;
    }
    if (action == OpenAction::none || !site)
        return;
    site->runCommandOn(container, this,
                       action == OpenAction::showFields ? cmdShowFields : cmdGetChildren);
}
