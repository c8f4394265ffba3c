#include "gui/core/QKUnsavedChanges.h"

int unsavedChangesDecision(bool modified, bool treesHoldObjects, const std::function<int()>& ask,
                           const std::function<int()>& save) {
    if (!modified || !treesHoldObjects)
        return TsAnswers::yes;
    int answer = ask();
    if (answer == TsAnswers::yes)
        return save();
    return answer == TsAnswers::no ? TsAnswers::no : TsAnswers::cancel;
}

bool exitDecision(bool modified, bool promptOnExit, const std::function<int()>& askUnsaved,
                  const std::function<int()>& askExit) {
    if (modified)
        return askUnsaved() != TsAnswers::cancel;
    if (promptOnExit)
        return askExit() == TsAnswers::yes;
    return true;
}

bool saveNeedsFileName(const TsString& sourceFileName, const TsString& noFilePattern, bool saveAs) {
    return saveAs || sourceFileName == noFilePattern;
}
