// Clipboard, undo and cursor operations of a multi-line edit.
//
// They stand apart from TsMultiLineEdit because only the windows with an Edit menu use
// them. Cut and copy report whether the clipboard took the text, so the window can tell
// the operator when it did not.
//
//   if (tsEditHasSelection(text) && !tsEditCopy(text)) showClipboardFull();
#pragma once

#include "tessel/core/TsString.h"

class TsMultiLineEdit;

bool tsEditHasSelection(TsMultiLineEdit& edit);
// False when the clipboard did not take the text.
bool tsEditCut(TsMultiLineEdit& edit);
bool tsEditCopy(TsMultiLineEdit& edit);
// False when the clipboard holds no text.
bool tsEditPaste(TsMultiLineEdit& edit);
bool tsEditCanUndo(TsMultiLineEdit& edit);
void tsEditUndo(TsMultiLineEdit& edit);
// Puts the cursor at a 0-based character position, selecting nothing.
void tsEditSetCursor(TsMultiLineEdit& edit, unsigned long position);
unsigned long tsEditCursor(TsMultiLineEdit& edit);

// The clipboard's text (tests and paste).
TsString tsClipboardText();
void tsSetClipboardText(const TsString& text);
