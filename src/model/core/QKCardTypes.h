// The plain records that a statement card is made of: its object type and its operands.
//
// They live apart from the card itself so that the card-definitions parser, the source
// reader and the writer can work on them without any tree or window. A card
// (QKControlCard) keeps its operands side by side in card-file order:
//
//   for (sControlDef* c = card->firstControl(); c; c = c->next())
//       if (c->operand() == "CREATE") ...
//
// Object types are two bytes. A setter given the byte value 1 leaves that byte as it is,
// which is why 1 is never a type of its own.
#pragma once

#include "model/core/QKIds.h"
#include "model/core/QKShared.h"
#include "tessel/core/TsString.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

enum QKObjectType : unsigned char {
    objNone = 0,
    objRootFolder = 2,
    objResource = 3,
    objAggregate = 4,
    objAggregateChild = 5,
    objView = 6,
    objControl = 7,
    objTarqObject = 8,
    objTarqClass = 9,
};

// Subtype of the nodes that stand for TARQ objects.
constexpr unsigned char objSubtypeTarqObject = 2;
// Passed to QKControlCard::setObjType: leave this byte unchanged.
constexpr unsigned char objKeep = 1;

struct sObjType {
    unsigned char type = objNone;
    unsigned char subtype = 0;
    bool operator==(const sObjType&) const = default;
};

enum QKControlKind : unsigned char {
    kindText = 0,
    kindTextRO = 1, // shown read-only
    kindSpin = 2,   // one of the '|'-separated choices
    kindCheckbox = 3,
};

// Operand keywords with a meaning of their own: the statement's keyword operand and its
// TYPE= operand.
inline constexpr const char* mainCardOperand = "MAIN_ZYP_CARD";
inline constexpr const char* mainTypeOperand = "MAIN_ZYP_TYPE";

// Icons of the icon library, by the kind of card they show.
enum QKCardIcon : unsigned long {
    iconView = 138,
    iconViewRoot = 139,
    iconControl = 140,
    iconControlRoot = 141,
    iconResource = 142,
    iconResourceRoot = 143,
    iconAggregateChild = 144,
    iconAggregate = 145,
    iconTarqClass = 146,
    iconTarqClassRoot = 147,
};

// Help panels of template cards and of the TARQ classes.

// What an operand is, as its template defines it. Every copy of the operand shares it, so
// that a built card carries little more than its values; the keyword is upper-cased once
// here instead of at each match against source keys.
struct sOperandDesc {
    TsString label;
    TsString operand;
    TsString upperOperand; // operand with a-z upper-cased
    TsString choices;
    std::int32_t helpId = 0;
    unsigned char kind = kindText;
};

// The descriptions of a card's operands, in order, held once for the many cards copied
// from it in one go (QKControlCard::plainCopy): their records borrow the descriptions
// from this list instead of counting each.
using sOperandDescs = std::vector<QKShared<sOperandDesc>>;

// One operand of a card: its value and whether another operand of the card follows it,
// over the shared description. A setter of a described field gives this record a
// description of its own when others share it, so a change never reaches another card.
//
// A card keeps its records side by side in one block with their values after them
// (placeCopy), so that a walk over them reads the block from front to back and need not
// wait for each record to learn where the next one is: the record after this one is the
// next operand when this one says so. The value is one pointer: null while empty, else a
// 4-byte size and the bytes. A value set later gets storage of its own, marked in the
// size word, which the record frees. Copies of a record always own their value and are
// followed by nothing; assigning to a record keeps its place.
struct sControlDef {
    sControlDef() = default;
    sControlDef(const sControlDef& o);
    sControlDef(sControlDef&& o) noexcept;
    sControlDef& operator=(const sControlDef& o);
    sControlDef& operator=(sControlDef&& o) noexcept;
    ~sControlDef() {
        releaseValue();
        forgetEditorControl();
    }

    const TsString& label() const { return desc().label; }
    // Keyword written into the statement.
    const TsString& operand() const { return desc().operand; }
    const TsString& upperOperand() const { return desc().upperOperand; }
    unsigned char kind() const { return desc().kind; }
    // '|'-separated for Spin; the default value for Text and TextRO.
    const TsString& choices() const { return desc().choices; }
    std::int32_t helpId() const { return desc().helpId; }

    sControlDef& setLabel(const TsString& t) {
        desc_.own().label = t;
        return *this;
    }
    sControlDef& setOperand(const TsString& t) {
        sOperandDesc& d = desc_.own();
        d.operand = t;
        d.upperOperand = t;
        for (char& c : d.upperOperand.str())
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
        return *this;
    }
    sControlDef& setKind(unsigned char k) {
        desc_.own().kind = k;
        return *this;
    }
    sControlDef& setChoices(const TsString& t) {
        desc_.own().choices = t;
        return *this;
    }
    sControlDef& setHelpId(std::int32_t id) {
        desc_.own().helpId = id;
        return *this;
    }

    // Current value; "Y" or empty for a Checkbox. value() is a copy: read in place
    // through valueView(), which lasts until the value is set again.
    TsString value() const { return TsString(valueView()); }
    std::string_view valueView() const {
        const char* v = valueHead();
        if (!v)
            return {};
        std::uint32_t head;
        std::memcpy(&head, v, sizeof head);
        return {v + sizeof head, head & kSizeMask};
    }
    sControlDef& setValue(std::string_view v);
    // Whether the value is known to read back as it stands when written under some
    // concatenation character (model/core/QKSourceRules.h): told by whoever checked it
    // when it was placed, kept by copies, forgotten when the value is set.
    bool valueCarried() const { return (value_ & kCarried) != 0; }
    // The card editor's input control while an editor is open. Kept beside the records
    // (an editor is open on one card at a time), not in each of them.
    void* editorControl() const;
    sControlDef& setEditorControl(void* control);

    // The card's next operand (the record after this one in its block), or null.
    sControlDef* next() { return value_ & kFollowed ? this + 1 : nullptr; }
    const sControlDef* next() const { return value_ & kFollowed ? this + 1 : nullptr; }

    // A detached copy of the operand: the same description and value, no editor control.
    sControlDef copyData() const {
        sControlDef c(*this);
        c.setEditorControl(nullptr);
        return c;
    }

    // For a block that holds records side by side and their values after them: the bytes
    // a value takes there, and a copy of `from` made at `where` with its value put at
    // valueAt (moved past it), followed by the record after it when `followed`. The block
    // must outlive the record; no editor control.
    static constexpr std::size_t maxValueSize = 0x7FFFFFFF;
    static std::size_t placedSize(std::string_view value) {
        // Whole words, so that every value's place leaves the pointer's low bits free.
        return value.empty() ? 0 : (sizeof(std::uint32_t) + value.size() + 3) & ~std::size_t(3);
    }
    static sControlDef* placeCopy(void* where, const sControlDef& from, char*& valueAt,
                                  bool followed);
    // The same with the description borrowed from a list that outlives the record and the
    // value given, known carried when `carried`.
    static sControlDef* placeBorrowing(void* where, const QKShared<sOperandDesc>& desc,
                                       std::string_view value, bool carried, char*& valueAt,
                                       bool followed);
    // The descriptions of the list from `first` on, for records to borrow.
    static QKShared<sOperandDescs> descriptions(const sControlDef* first);

private:
    static constexpr std::uint32_t kOwned = 0x80000000u;
    static constexpr std::uint32_t kSizeMask = std::uint32_t(maxValueSize);
    // In value_ beside the value's address: the record after this one is the card's next
    // operand; the value is known carried.
    static constexpr std::uintptr_t kFollowed = 1;
    static constexpr std::uintptr_t kCarried = 2;
    static constexpr std::uintptr_t kFlags = kFollowed | kCarried;
    // The value's size word (null while empty). Values start on a word.
    char* valueHead() const { return reinterpret_cast<char*>(value_ & ~kFlags); }
    // A new value, not known carried until said so.
    void setValueHead(char* head) {
        value_ = reinterpret_cast<std::uintptr_t>(head) | (value_ & kFollowed);
    }
    void setValueHead(char* head, bool carried) {
        setValueHead(head);
        if (carried && head)
            value_ |= kCarried;
    }
    bool ownsValue() const {
        const char* v = valueHead();
        if (!v)
            return false;
        std::uint32_t head;
        std::memcpy(&head, v, sizeof head);
        return (head & kOwned) != 0;
    }
    sControlDef& setValue(std::string_view v, bool carried);
    void releaseValue();
    void placeValue(std::string_view value, bool carried, char*& valueAt, bool followed);
    void forgetEditorControl() {
        if (editorControlsSet.load(std::memory_order_relaxed) != 0)
            setEditorControl(nullptr);
    }
    // How many records have an editor control: none, nearly always.
    static std::atomic<std::size_t> editorControlsSet;

    const sOperandDesc& desc() const {
        static const sOperandDesc none;
        const sOperandDesc* d = desc_.get();
        return d ? *d : none;
    }

    QKShared<sOperandDesc> desc_;
    std::uintptr_t value_ = 0;
};

// The tree text of a built statement: the description, then " - " and the name.
TsString cardTreeText(std::string_view description, std::string_view name);
