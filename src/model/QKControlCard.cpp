/*
 * Implements the template and instance cards of the trees. A card's texts sit in a holder that is
 * written through own(). Its operands live in one block: the records side by side, then their
 * values. Appending builds a new whole block and drops the old one. Copies take their operand
 * block in the same allocation as the card, and blockInline_ marks that block so clearing does not
 * free it on its own. objectCopy acts once on the copy flags set on the source card, and
 * makeAggregateChild reads the template globals that the card loader sets.
 */
#include "model/QKControlCard.h"

#include "model/core/QKIds.h"
#include "tessel/core/TsException.h"
#include "tessel/qt/TsCnrCtl.h"

#include <functional>
#include <memory>
#include <new>
#include <stdexcept>

// These stay null until the card loader fills the trees. A null aggChildTemplate gives aggregate
// children without operands.
QKControlCard* viewObjectsRoot = nullptr;
QKControlCard* networkResourcesRoot = nullptr;
QKControlCard* selectiveControlsRoot = nullptr;
QKControlCard* tarqClassesRoot = nullptr;
QKControlCard* aggChildTemplate = nullptr;
QKControlCard* otherResourceTemplate = nullptr;

// Called by openEditor and QKEditorLaunchFn. While it is empty, opening an editor does nothing.
std::function<void(QKControlCard*)> QKControlCard::editorOpener;

QKControlCard::QKControlCard(const TsString& description, const TsString& statement,
                             const TsString& statementType, const TsString& tarqViewQuery,
                             const TsString& aggChildType, const TsString& tarqClass,
                             const TsString& objectName, const TsString& fieldId, bool instance,
                             sObjType objType)
    : TsCnrObj(description), isInstance_(instance), objType_(objType) {
    TS_REQUIRE(description != TsString());
    // Filled by position, so the list follows the field order of Texts and not the parameter
    // order: tarqViewQuery comes after aggChildType here. The object id starts empty.
    texts_.own() = {description, statement,  statementType, aggChildType, tarqViewQuery,
                    tarqClass,   objectName, fieldId,       TsString()};
}

QKControlCard::QKControlCard() = default;

// Takes only the base object, the texts and the object type. The copy starts without operands or
// flags, and copyWithRoom sets its help panel id afterwards.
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
QKControlCard& QKControlCard::setOpenEditorOnCopy(bool on) {
    openEditorOnCopy_ = on;
    return *this;
}
QKControlCard& QKControlCard::setMakeAggregateChildOnCopy(bool on) {
    makeAggregateChildOnCopy_ = on;
    return *this;
}
// The drag state is made only on first use.
QKControlCard::DragState& QKControlCard::drag() {
    if (!drag_)
        drag_ = std::make_unique<DragState>();
    return *drag_;
}
QKControlCard& QKControlCard::setDropContainer(TsCnrCtl* c) {
    // Clearing to null or zero on a card without drag state makes none, so plain cards never
    // allocate it.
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

// objKeep leaves that part as it is. For example, setObjType(objKeep, s) changes only the subtype.
QKControlCard& QKControlCard::setObjType(const unsigned char& type, const unsigned char& subtype) {
    if (type != objKeep)
        objType_.type = type;
    if (subtype != objKeep)
        objType_.subtype = subtype;
    return *this;
}

sControlDef* QKControlCard::appendControl(const sControlDef& data) {
    appendControls(nullptr, &data);
    // The pointer is to the last record of the new block. It holds only until the next append or
    // clear, because each append replaces the block.
    return controls_ + controlCount_ - 1;
}

namespace {

// What copies of records take in a block: the records side by side, then their values.
struct BlockSize {
    // Counts records and bytes before anything is allocated. A value over maxValueSize throws here
    // and leaves the card unchanged.
    std::size_t records = 0;
    std::size_t bytes = 0;
    void add(std::string_view value) {
        if (value.size() > sControlDef::maxValueSize)
            throw std::length_error("operand value too long");
        ++records;
        bytes += sizeof(sControlDef) + sControlDef::placedSize(value);
    }
    void add(const sControlDef& c) { add(c.valueView()); }
    void addList(const sControlDef* first) {
        for (const sControlDef* c = first; c; c = c->next())
            add(*c);
    }
};

// Places copies of the records from `first` on, then of `extra` when given, at block[at]
// on and their values at valueAt, in a block of n records. Returns where the next go.
std::size_t placeCopies(sControlDef* block, std::size_t at, std::size_t n, char*& valueAt,
                        const sControlDef* first, const sControlDef* extra = nullptr) {
    // The last argument tells placeCopy whether another record follows. With n = 3, the records at
    // 0 and 1 get true and the one at 2 gets false, so the chain ends at the block's last record.
    for (const sControlDef* c = first; c; c = c->next(), ++at)
        sControlDef::placeCopy(block + at, *c, valueAt, at + 1 < n);
    if (extra) {
        sControlDef::placeCopy(block + at, *extra, valueAt, at + 1 < n);
        ++at;
    }
    return at;
}

} // namespace

void QKControlCard::appendControls(const sControlDef* first, const sControlDef* extra) {
    BlockSize size;
    size.addList(firstControl());
    // If nothing is appended, the record count stays at kept and the current block is left alone.
    const std::size_t kept = size.records;
    size.addList(first);
    if (extra)
        size.add(*extra);
    if (size.records == kept)
        return;
    // Made whole before the old block goes: what is appended may lie in it.
    auto* block = static_cast<sControlDef*>(::operator new(size.bytes));
    const std::size_t n = size.records;
    // The values start right after the n records, as BlockSize counted them.
    char* valueAt = reinterpret_cast<char*>(block + n);
    // The inner call copies the current records from 0 on and returns their count, and the outer
    // call continues there. With 2 kept records and 1 appended, n = 3 and the new record lands at
    // 2.
    placeCopies(block, placeCopies(block, 0, n, valueAt, firstControl()), n, valueAt, first, extra);
    // Also resets descriptions_ and blockInline_, so the new separately allocated block is freed
    // at the next clear.
    clearControls();
    controls_ = block;
    controlCount_ = int(n);
}

QKControlCard* QKControlCard::copyWithRoom(std::size_t room, bool derivedText) const {
    // Keeps the records that are placed right after the card, at copy + 1, aligned.
    static_assert(sizeof(QKControlCard) % alignof(sControlDef) == 0);
    void* mem = ::operator new(sizeof(QKControlCard) + room);
    QKControlCard* copy = nullptr;
    try {
        copy = derivedText ? ::new (mem) QKControlCard(*this, DerivedText{})
                           : ::new (mem) QKControlCard(*this);
    } catch (...) {
        ::operator delete(mem);
        // A constructor that throws leaves no card, so the raw memory is freed here before
        // rethrowing.
        throw;
    }
    // The copy constructors do not take the help panel id.
    copy->helpPanelId_ = helpPanelId_;
    // With no room, controls_ stays as the copy constructor left it. With room, the block is the
    // tail of this allocation and must not be freed on its own.
    if (room) {
        copy->controls_ = reinterpret_cast<sControlDef*>(copy + 1);
        copy->blockInline_ = 1;
    }
    return copy;
}

sControlDef* QKControlCard::findControl(const TsString& operand) const {
    for (sControlDef* c = firstControl(); c; c = c->next())
        if (c->operand() == operand)
            return c;
    return nullptr;
}

// Destroys each record but frees only a block that was allocated on its own.
void QKControlCard::clearControls() {
    for (int i = 0; i < controlCount_; ++i)
        controls_[i].~sControlDef();
    if (!blockInline_)
        ::operator delete(controls_);
    blockInline_ = 0;
    descriptions_ = {};
    controls_ = nullptr;
    controlCount_ = 0;
}

// An operand that the card does not have is ignored.
QKControlCard& QKControlCard::setControlValue(const TsString& operand, const TsString& value) {
    if (sControlDef* c = findControl(operand))
        c->setValue(value);
    return *this;
}

void QKControlCard::forgetHostValues(const QKControlCard& source) {
    // A built statement copied again must not ask the host to create the object a second
    // time, and the types that the host chose for aggregates and (NON)QLX resources are
    // the host's to fill in again.
    bool clearType = source.objType_.type == objAggregate || source.statement() == "QLX" ||
                     source.statement() == "NONQLX";
    // Compares operand names exactly, and it sets every record named CREATE, not only the first.
    for (sControlDef* copy = firstControl(); copy; copy = copy->next()) {
        if (copy->operand() == "CREATE")
            copy->setValue("No");
        else if (clearType && copy->operand() == "TYPE")
            copy->setValue({});
    }
}

void QKControlCard::makeAggregateChild(const TsString& name) {
    // Read before clearControls destroys the operands. Without a CLASS operand, the card's own
    // class is used.
    TsString cls = tarqClass();
    if (const sControlDef* c = findControl("CLASS"))
        cls = c->value();
    clearControls();

    Texts& t = texts_.own();
    t.description = "Aggregate Child";
    objType_ = {objAggregateChild, 0};
    t.statement = "AGGC";
    // The aggregate-child type becomes the statement type and, below, the TYPE operand. For
    // example, an aggChildType of ROUTER gives statement type ROUTER.
    t.statementType = t.aggChildType;

    // Without an aggregate-child template the child has no operands; the card is still
    // a valid aggregate child that the operator can delete.
    if (aggChildTemplate && aggChildTemplate != this)
        appendControls(aggChildTemplate->firstControl());
    // The class is carried only for the child type OTHER, and only when the template has a CLASS
    // operand.
    if (aggChildType() == "OTHER")
        setControlValue("CLASS", cls);
    setControlValue(mainCardOperand, name);
    setControlValue("TYPE", statementType());

    setIconId(iconAggregateChild);
    // The name R1 gives "Aggregate Child - R1", and an empty name gives "Aggregate Child".
    TsString text = "Aggregate Child";
    if (!name.isEmpty())
        text += " - " + name;
    setIconText(text);
}

// The one-shot flags are cleared on the source as they act, so only the next copy opens an editor
// or becomes an aggregate child. An instance that becomes a child skips forgetHostValues, since
// makeAggregateChild clears its operands anyway.
TsCnrObj* QKControlCard::objectCopy() {
    // The copy constructor took the statement keyword, type and TARQ-view query with the
    // other texts; the operands come in the same allocation.
    BlockSize size;
    size.addList(firstControl());
    QKControlCard* copy = copyWithRoom(size.bytes, false);
    char* valueAt = reinterpret_cast<char*>(copy->controls_ + size.records);
    placeCopies(copy->controls_, 0, size.records, valueAt, firstControl());
    copy->controlCount_ = int(size.records);

    if (isInstance_) {
        copy->setInstance();
        if (!makeAggregateChildOnCopy_)
            copy->forgetHostValues(*this);
    }

    if (makeAggregateChildOnCopy_) {
        makeAggregateChildOnCopy_ = 0;
        // A class card without operands gives a child without a name.
        copy->makeAggregateChild(controlCount_ ? controls_->value() : TsString());
    }
    if (openEditorOnCopy_) {
        openEditorOnCopy_ = 0;
        copy->setDropContainer(dropContainer());
        // The editor opens on another thread. The copy carries the source's drop container so the
        // editor knows where it was dropped.
        TsThread::start(std::make_shared<QKEditorLaunchFn>(copy));
    }
    return copy;
}

QKControlCard* QKControlCard::plainCopy(const QKShared<sOperandDescs>& descriptions,
                                        const std::string_view* values, GivenValues given) const {
    // values must hold one entry per description. The copy shares the descriptions, and each
    // record borrows its own description.
    TS_REQUIRE(!isInstance_ && !openEditorOnCopy_ && !makeAggregateChildOnCopy_);
    const sOperandDescs* descs = descriptions.get();
    const std::size_t n = descs ? descs->size() : 0;
    BlockSize size;
    for (std::size_t i = 0; i < n; ++i)
        size.add(values[i]);
    QKControlCard* copy = copyWithRoom(size.bytes, true);
    // Without descriptions, the copy has no operands and no room.
    if (n == 0)
        return copy;
    copy->descriptions_ = descriptions;
    char* valueAt = reinterpret_cast<char*>(copy->controls_ + n);
    for (std::size_t i = 0; i < n; ++i) {
        // The import takes a Checkbox's value without looking at it.
        const sOperandDesc* d = (*descs)[i].get();
        // A value counts as carried only when the caller says so. A Checkbox never counts as
        // carried.
        const bool carried = given == GivenValues::carried && !(d && d->kind == kindCheckbox);
        sControlDef::placeBorrowing(copy->controls_ + i, (*descs)[i], values[i], carried, valueAt,
                                    i + 1 < n);
    }
    copy->controlCount_ = int(n);
    return copy;
}

QKControlCard& QKControlCard::deriveTreeText() {
    deriveIconText();
    return *this;
}

TsString QKControlCard::derivedIconText() const {
    // Built from the description and the first operand's value. A card without operands passes an
    // empty value.
    return cardTreeText(description(), controlCount_ ? controls_->valueView() : std::string_view());
}

void QKControlCard::openEditor() {
    if (editorOpener)
        editorOpener(this);
}

void QKEditorLaunchFn::run() {
    if (QKControlCard::editorOpener)
        card_->openEditor();
}

// The checks run in order. For example, a collapsed card outside the built trees with a TARQ class
// gets getChildren, the same card expanded gets none, and any card in a built tree gets openEditor
// unless it is a root folder.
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

// A null container counts as not a built tree.
bool isBuiltTree(const TsCnrCtl* container) {
    return container &&
           (container->id() == resourceBuildTreeId || container->id() == viewBuildTreeId);
}

} // namespace

QKControlCard::OpenAction QKControlCard::openActionIn(const TsCnrCtl* container) const {
    return openAction(isBuiltTree(container));
}

// What asks the main window for work is its container's menu handler's to carry out.
void QKControlCard::openObject(TsCnrCtl* container) {
    // Only the editor case is acted on here. The base class opens the object first, then the
    // editor opens.
    if (openActionIn(container) == OpenAction::openEditor) {
        TsCnrObj::openObject(container);
        openEditor();
    }
}
