// Operations on windows that only a few windows need: minimising and restoring a frame,
// the frames that are open now, a multi-line edit used as a plain note, and text typed
// as the keyboard types it (keys: tsPressKey in TsOperatorInput.h).
//
//   if (tsIsMinimized(frame)) tsRestore(frame);
//   TsFrameWindow* dialog = tsOpenFrame(2085);      // the open settings dialog, or null
//   tsTypeText(field, "OPER.NET");                  // key by key
#pragma once

#include "tessel/core/TsString.h"

#include <vector>

class TsFrameWindow;
class TsMultiLineEdit;
class TsWindow;

void tsMinimize(TsFrameWindow& frame);
bool tsIsMinimized(const TsFrameWindow& frame);
// Shows the frame in its normal state, on top, with the input focus.
void tsRestore(TsFrameWindow& frame);

// Makes showModally block only the frame's owner (and the owner's owners), so that other
// top-level windows stay usable while the frame is open. Call before showing it.
void tsModalToOwner(TsFrameWindow& frame);

// The frames that are shown and not closed, oldest first; with an id, only those.
std::vector<TsFrameWindow*> tsOpenFrames(unsigned long id = 0);
// The newest open frame with the id, or null.
TsFrameWindow* tsOpenFrame(unsigned long id);
// The frame the window belongs to: the window itself when it is one, else its nearest
// parent that is; null for a window outside any frame.
TsFrameWindow* tsFrameOf(TsWindow* window);

// A note: no border, no scroll bars, no caret, no selection, no editing, no focus.
void tsMakeNote(TsMultiLineEdit& edit);
// The height the note needs to show all of its text at the given width.
int tsNoteHeight(TsMultiLineEdit& edit, int width);

// Types text into the window (an entry field) as the keyboard would.
void tsTypeText(TsWindow& window, const TsString& text);
