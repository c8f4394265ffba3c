// Operands of card templates for tests and benchmarks, as a card file gives them.
//
//   operand("DESC")                                      // a text operand, labelled DESC
//   operand("DISPLAY", {.kind = kindCheckbox})
//   operand("NAME", {.label = "Name", .value = "R1", .choices = "x"})
#pragma once

#include "model/core/QKCardTypes.h"

// What an operand has besides its keyword; the label is the keyword unless given.
struct OperandParts {
    const char* label = nullptr;
    unsigned char kind = kindText;
    const char* value = "";
    const char* choices = "";
};

inline sControlDef operand(const char* keyword, const OperandParts& parts = {}) {
    sControlDef c;
    c.setLabel(parts.label ? parts.label : keyword);
    c.setOperand(keyword);
    c.setKind(parts.kind);
    c.setValue(parts.value);
    c.setChoices(parts.choices);
    return c;
}
