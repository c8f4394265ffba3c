// What the unsaved-changes question, the exit request and a save decide, kept apart from
// the main window that asks them.
//
// The window calls them with the state it holds and with callbacks for the questions it
// puts to the operator, so every rule is tested without a window.
//
//   TsAnswer rc = unsavedChangesDecision(document.modified(), treesHoldObjects,
//                                   [&] { return askYesNoCancel(textUnsavedChangesQuestion); },
//                                   [&] { return saveLocalFile(); });
#pragma once

#include "tessel/core/TsIds.h"
#include "tessel/core/TsString.h"

#include <functional>

// The unsaved-changes question. Asks only when the built trees changed and hold
// something; Yes saves and answers what the save answers (Yes saved, Cancel save
// cancelled).
TsAnswer unsavedChangesDecision(bool modified, bool treesHoldObjects,
                                const std::function<TsAnswer()>& ask,
                                const std::function<TsAnswer()>& save);

// The exit request: true when the program should save its settings and close.
// askUnsaved is the unsaved-changes question above; askExit the "Exit?" box.
bool exitDecision(bool modified, bool promptOnExit, const std::function<TsAnswer()>& askUnsaved,
                  const std::function<TsAnswer()>& askExit);

// A save asks for a file name when there is none yet (the name is still the dialog
// pattern) or when the operator chose Save as.
bool saveNeedsFileName(const TsString& sourceFileName, const TsString& noFilePattern, bool saveAs);
