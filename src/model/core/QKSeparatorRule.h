// Which line concatenation characters the KORALT source can carry.
//
// The writer breaks a long operand with the concatenation marker (the character twice,
// then ',') at a line end, and the reader joins the next line on when a line ends with
// that marker. A character that the reader already gives a meaning (a blank, the operand
// comma, "=", the quotes and other value delimiters, the comment star) or that ordinary
// operand values end with (letters and digits) would make a written source read back
// differently, so the settings refuse it where it is typed.
//
//   if (separatorBreaksRoundTrip(typed)) refuse();
#pragma once

#include <string_view>

// True when source written with this concatenation character may not read back as it
// was written. The empty text stands for the default character and is safe.
bool separatorBreaksRoundTrip(std::string_view separator);
