/*
 * Decides the unsaved-changes, exit and save-as questions from plain state and from callbacks
 * supplied by the caller.
 */
#include "gui/core/QKUnsavedChanges.h"

TsAnswer unsavedChangesDecision(bool modified, bool treesHoldObjects,
                                const std::function<TsAnswer()>& ask,
                                const std::function<TsAnswer()>& save) {
    if (!modified || !treesHoldObjects)
        return TsAnswer::yes;
    TsAnswer answer = ask();
    if (answer == TsAnswer::yes)
        return save();
    // Any answer other than yes or no, such as a box closed without a choice, counts as Cancel.
    return answer == TsAnswer::no ? TsAnswer::no : TsAnswer::cancel;
}

bool exitDecision(bool modified, bool promptOnExit, const std::function<TsAnswer()>& askUnsaved,
                  const std::function<TsAnswer()>& askExit) {
    // With changes pending, the Exit? box is not shown. Any answer but Cancel to the unsaved
    // question lets the program close, No included.
    if (modified)
        return askUnsaved() != TsAnswer::cancel;
    if (promptOnExit)
        return askExit() == TsAnswer::yes;
    return true;
}

bool saveNeedsFileName(const TsString& sourceFileName, const TsString& noFilePattern, bool saveAs) {
    return saveAs || sourceFileName == noFilePattern;
}
