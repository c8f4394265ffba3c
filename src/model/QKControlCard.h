// QKControlCard: the statement card, which every item of every tree is.
//
// A card is a container object (a tree node with a text and an icon) that also carries
// a KORALT statement: its object type, keyword and type, description, TARQ identifiers
// and its operands (sControlDef records, in card-file order). It is one of:
//   - a template read from the card-definitions file, under a root folder of the
//     resource tree or the TARQ tree;
//   - one of those root folders;
//   - an instance, a built statement in one of the two built trees, copied from a
//     template by a drop or made by the importer from KORALT source;
//   - a TARQ object or class node made from a host reply.
//
// The container copies a card through objectCopy(); two one-shot flags set on the source
// just before the copy ask it to open the card editor on the copy or to turn the copy
// into an aggregate child. A card owns its operand records and frees them.
//
//   auto* t = new QKControlCard("Router", "", "", "", "", "", "", "", false, {objResource, 0});
//   t->appendControl(sControlDef{...});
//   auto* built = static_cast<QKControlCard*>(t->objectCopy());
//
// The card editor window belongs to another module; it fills editorOpener, and
// openEditor() does nothing while no editor module is linked in. Opening a card that
// asks the main window for work (children of a TARQ class, fields of an object) is
// carried out by the menu handler of its container, which knows that window.
#pragma once

#include "model/core/QKCardTypes.h"
#include "tessel/core/TsCnrObj.h"
#include "tessel/core/TsThread.h"

#include <functional>
#include <memory>

class QKControlCard;

class QKControlCard : public TsCnrObj {
public:
    QKControlCard(const TsString& description, const TsString& statement,
                  const TsString& statementType, const TsString& tarqViewQuery,
                  const TsString& aggChildType, const TsString& tarqClass,
                  const TsString& objectName, const TsString& fieldId, bool instance,
                  sObjType objType);
    QKControlCard();
    // Copies the node's text and icon, the nine texts and the object type; no operands,
    // no help panel, flags cleared (objectCopy adds the rest).
    QKControlCard(const QKControlCard& other);
    QKControlCard& operator=(const QKControlCard&) = delete;
    ~QKControlCard() override;
    // A copied card shares its one allocation with its operands, which the card's size
    // does not tell: freed without it.
    static void* operator new(std::size_t size) { return ::operator new(size); }
    static void operator delete(void* p) { ::operator delete(p); }

    const TsString& description() const { return texts().description; }
    QKControlCard& setDescription(const TsString& t);
    const TsString& statement() const { return texts().statement; }
    QKControlCard& setStatement(const TsString& t);
    const TsString& statementType() const { return texts().statementType; }
    QKControlCard& setStatementType(const TsString& t);
    const TsString& aggChildType() const { return texts().aggChildType; }
    QKControlCard& setAggChildType(const TsString& t);
    const TsString& tarqViewQuery() const { return texts().tarqViewQuery; }
    QKControlCard& setTarqViewQuery(const TsString& t);
    const TsString& tarqClass() const { return texts().tarqClass; }
    QKControlCard& setTarqClass(const TsString& t);
    const TsString& objectName() const { return texts().objectName; }
    QKControlCard& setObjectName(const TsString& t);
    const TsString& fieldId() const { return texts().fieldId; }
    QKControlCard& setFieldId(const TsString& t);
    const TsString& objectId() const { return texts().objectId; }
    QKControlCard& setObjectId(const TsString& t);

    sObjType objType() const { return objType_; }
    // A byte value of 1 (objKeep) leaves that byte unchanged.
    QKControlCard& setObjType(const unsigned char& type, const unsigned char& subtype);

    bool isInstance() const { return isInstance_; }
    void setInstance() { isInstance_ = true; }
    bool openEditorOnCopy() const { return openEditorOnCopy_; }
    QKControlCard& setOpenEditorOnCopy(bool on);
    bool makeAggregateChildOnCopy() const { return makeAggregateChildOnCopy_; }
    QKControlCard& setMakeAggregateChildOnCopy(bool on);
    TsCnrCtl* dropContainer() const { return drag_ ? drag_->dropContainer : nullptr; }
    QKControlCard& setDropContainer(TsCnrCtl* c);
    unsigned long dragOperation() const { return drag_ ? drag_->operation : 0; }
    QKControlCard& setDragOperation(unsigned long op);
    unsigned long helpPanelId() const override { return helpPanelId_; }
    QKControlCard& setHelpPanelId(unsigned long id);

    // Operands, in order.
    int controlCount() const { return controlCount_; }
    sControlDef* firstControl() const { return controlCount_ ? controls_ : nullptr; }
    // Appends a copy of the operand's data to the end of the list. The records move to
    // a new block: pointers to them from before do not last.
    sControlDef* appendControl(const sControlDef& data);
    // The first operand with exactly this keyword, or null.
    sControlDef* findControl(const TsString& operand) const;
    // Frees every operand record.
    void clearControls();
    // Sets the value of the first operand with this keyword; nothing when none has it.
    QKControlCard& setControlValue(const TsString& operand, const TsString& value);

    // Turns this card into an aggregate child named `name`, with the operands of the
    // aggregate-child template.
    void makeAggregateChild(const TsString& name);

    // Opens the card editor for this card (through editorOpener).
    void openEditor();
    // Filled by the card editor module. After a drop it is called on the launch thread,
    // when the card may already have been removed again: the opener checks the card
    // against its tree before it touches it.
    static std::function<void(QKControlCard*)> editorOpener;

    // What opening a card does, by the first rule that applies; openObject carries it out.
    enum class OpenAction { none, openEditor, showFields, getChildren };
    OpenAction openAction(bool inBuiltTree) const;
    // The same for the card as it stands in the container (a built tree or another).
    OpenAction openActionIn(const TsCnrCtl* container) const;

    // The text in the tree becomes the description, followed by " - " and the first
    // operand's value when that is not empty, made when asked for instead of kept; it
    // follows them until the text is set.
    QKControlCard& deriveTreeText();

    void openObject(TsCnrCtl* container) override;
    // The copy keeps its operand records and their values in one block.
    TsCnrObj* objectCopy() override;
    // A copy of a card that is no instance and has no one-shot flag set, with its
    // operands' values given, one a record in order, and the
    // descriptions of its operands given (sControlDef::descriptions of its records as
    // they are): the copy borrows them, holding the list once instead of each, and comes
    // in one allocation with its records and values. Its tree text is derived
    // (deriveTreeText). For the many cards an import makes from one template, which says
    // `carried` when it checked that every value but a Checkbox's is carried as it stands
    // (operandValueCarried), so that writing the card need not look at them again.
    enum class GivenValues { unchecked, carried };
    QKControlCard* plainCopy(const QKShared<sOperandDescs>& descriptions,
                             const std::string_view* values,
                             GivenValues given = GivenValues::unchecked) const;

protected:
    TsString derivedIconText() const override;

private:
    // The copy constructor's, with the tree text derived instead of copied.
    QKControlCard(const QKControlCard& other, DerivedText);
    // A copy of the card (its tree text derived or copied) with room for its block in the
    // same allocation (null controls_ when room is 0); no operands yet.
    QKControlCard* copyWithRoom(std::size_t room, bool derivedText) const;
    // On a copy of the built statement `source`: what the host set is the host's to set
    // again.
    void forgetHostValues(const QKControlCard& source);
    // Appends copies of the list from `first` on, and of `extra` when given: the card's
    // records move, with their values, into one new block.
    void appendControls(const sControlDef* first, const sControlDef* extra = nullptr);

    // The nine texts, shared with the card this one was copied from until one changes.
    struct Texts {
        TsString description, statement, statementType, aggChildType, tarqViewQuery, tarqClass,
            objectName, fieldId, objectId;
    };
    const Texts& texts() const {
        static const Texts none;
        const Texts* t = texts_.get();
        return t ? *t : none;
    }

    // Words first, then the small fields together: a source of many statements keeps
    // one card per statement.
    // The operand records side by side, their values after them, in one allocation.
    sControlDef* controls_ = nullptr;
    // What the block's records borrow their descriptions from (plainCopy).
    QKShared<sOperandDescs> descriptions_;
    QKShared<Texts> texts_;
    // Only the few cards an operator drags carry what the drag needs: the many an import
    // makes stay smaller.
    struct DragState {
        TsCnrCtl* dropContainer = nullptr;
        unsigned long operation = 0;
    };
    DragState& drag();
    std::unique_ptr<DragState> drag_;
    unsigned long helpPanelId_ = 0;
    int controlCount_ = 0;
    unsigned char isInstance_ = 0;
    unsigned char openEditorOnCopy_ = 0;
    unsigned char makeAggregateChildOnCopy_ = 0;
    // The block lies in the card's own allocation (a copy's).
    unsigned char blockInline_ = 0;
    sObjType objType_;
};

// Opens the card editor for a freshly dropped card on a thread of its own.
class QKEditorLaunchFn : public TsThreadFn {
public:
    explicit QKEditorLaunchFn(QKControlCard* card) : card_(card) {}
    void run() override;
    QKControlCard* card() const { return card_; }

private:
    QKControlCard* card_;
};

// The root folders and the two special templates, set by the card-definitions loader.
// Null until the loader has set them; the special templates stay null when the file
// has none. Program-wide for the reason the card tables are (model/core/QKCardTables.h):
// one set of card definitions per run, reached from every layer.
extern QKControlCard* viewObjectsRoot;
extern QKControlCard* networkResourcesRoot;
extern QKControlCard* selectiveControlsRoot;
extern QKControlCard* tarqClassesRoot;
extern QKControlCard* aggChildTemplate;
extern QKControlCard* otherResourceTemplate;
