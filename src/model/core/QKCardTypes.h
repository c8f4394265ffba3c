// The plain records that a statement card is made of: its object type and its operands.
//
// They live apart from the card itself so that the card-definitions parser, the source
// reader and the writer can work on them without any tree or window. A card
// (QKControlCard) keeps its operands as a linked list of sControlDef in card-file order:
//
//   for (sControlDef* c = card->firstControl(); c; c = c->next)
//       if (c->operand == "CREATE") ...
//
// Object types are two bytes. A setter given the byte value 1 leaves that byte as it is,
// which is why 1 is never a type of its own.
#pragma once

#include "tessel/core/TsString.h"

#include <cstdint>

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
constexpr std::uint32_t helpPanelTemplate = 100;
constexpr std::uint32_t helpPanelTarqClass = 113;

// One operand of a card.
struct sControlDef {
    TsString label;   // shown before the input control in the card editor
    TsString operand; // keyword written into the statement
    unsigned char kind = kindText;
    TsString choices; // '|'-separated for Spin; the default value for Text and TextRO
    TsString value;   // current value; "Y" or empty for a Checkbox
    std::int32_t helpId = 0;
    void* editorControl = nullptr; // the card editor's input control while an editor is open
    sControlDef* next = nullptr;

    // A detached copy of the operand's data: no editor control, no next.
    sControlDef copyData() const {
        sControlDef c;
        c.label = label;
        c.operand = operand;
        c.kind = kind;
        c.choices = choices;
        c.value = value;
        c.helpId = helpId;
        return c;
    }
};
