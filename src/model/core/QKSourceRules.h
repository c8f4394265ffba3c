// QKSourceRules: which operand values and concatenation characters KORALT source can
// carry, so that what the program writes reads back exactly as it was.
//
// The reader gives a few characters a meaning of their own: ',' ends an operand (and, at
// a line end, continues the statement), '=' ends a key, a value that opens with a quote,
// a slash, a backslash or '(' runs to its closing character, white space around a value
// is dropped, and a line that ends in the concatenation character twice and ',' goes on
// inside the value. A value is "carried" when, written anywhere in a statement, it reads
// back unchanged. Everything that accepts a value (the card editor, the importer) and
// everything that writes one (the writer) goes through these rules:
//
//   if (!operandValueCarried(value, "|"))
//       value = carriedOperandValue(value, "|");   // quoted, or empty when nothing helps
//   if (separatorBreaksRoundTrip(typed)) refuse(typed);   // the settings dialog
//
// Plain functions without state; any thread.
#pragma once

#include <string>
#include <string_view>

// Whether the reader gives the byte a meaning of its own: the operand and key
// separators, the value delimiters, the comment mark, white space and line ends, and
// control characters.
bool sourceSpecialCharacter(char c);

// Whether a text can serve as the line concatenation character: exactly one character
// (one UTF-8 sequence) that the reader does not treat specially.
bool concatenationCharacterUsable(std::string_view separator);

// Whether the operator may not choose the text as the concatenation character: the empty
// text stands for the default and is safe; else it must be usable and printable ASCII
// other than a letter or digit, since ordinary operand values end with those and a value
// ending in the marker could then read back differently.
bool separatorBreaksRoundTrip(std::string_view separator);

// Whether the value, written as an operand anywhere in a statement, reads back exactly.
// The empty value (which the writer leaves out) counts as carried.
bool operandValueCarried(std::string_view value, std::string_view separator);

// Whether the value ends in the concatenation character twice, which the comma after it
// would turn into the marker. Of the rules above only this one depends on the separator:
// a value carried under one separator is carried under any other it does not end in
// twice.
bool operandValueEndsInMarker(std::string_view value, std::string_view separator);

// What the writer asks about a value, answered in one pass over its bytes: whether it is
// carried (as above) and whether it is plain ASCII (one byte a character, so that a long
// operand breaks at fixed lengths). The writer looks at every value of a source; given
// `copy` (room for the value's bytes), it copies the value there in the same pass.
struct QKValueTraits {
    bool carried;
    bool ascii;
};
QKValueTraits operandValueTraits(std::string_view value, std::string_view separator,
                                 char* copy = nullptr);

// The value in single quotes, or in double quotes when single ones would not carry it;
// the value itself when it is carried already, and empty when no quoting carries it.
std::string carriedOperandValue(std::string_view value, std::string_view separator);

// Whether the reader upper-cases the values of operands with this keyword (as written
// by the writer): TYPE, which the writer also puts for MAIN_ZYP_TYPE.
bool sourceUpperCasesValue(std::string_view operandKeyword);
