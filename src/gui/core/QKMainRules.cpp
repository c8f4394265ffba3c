/*
 * Pure decision functions for the main window and its boxes, which take state and question
 * callbacks instead of widgets. Each function reads only its arguments, except probeSockets, which
 * checks one environment variable and opens a socket.
 */
#include "gui/core/QKMainRules.h"

#include <cstdlib>

#include <sys/socket.h>
#include <unistd.h>

// argv[0] is skipped and every argument gets a trailing blank, so an argc of 1 gives the empty
// text.
TsString joinCommandLine(int argc, const char* const* argv) {
    TsString line;
    for (int i = 1; i < argc; ++i) {
        line += argv[i];
        line += ' ';
    }
    return line;
}

int personalityFromOption(const TsString& option, int loaded) {
    if (option.isEmpty())
        return loaded;
    // charAt(1) is the first character, the same 1-based indexing rot13 relies on; option "tarq"
    // upper-cases to "TARQ" and chooses 1.
    switch (option.upper().charAt(1)) {
    case 'K':
        return 0;
    case 'T':
        return 1;
    default:
        return loaded;
    }
}

bool probeSockets() {
    // KORALT_TEST_NO_SOCKETS=1 makes the probe fail, so a run without host functions can
    // be tried.
    if (const char* e = std::getenv("KORALT_TEST_NO_SOCKETS"); e && *e && *e != '0')
        return false;
    // A TCP socket is opened and closed at once, only to see whether the call succeeds.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

int unsavedChangesDecision(bool modified, bool treesHoldObjects, const std::function<int()>& ask,
                           const std::function<int()>& save) {
    // With nothing changed or empty trees there is nothing to lose, so the answer is yes without a
    // question.
    if (!modified || !treesHoldObjects)
        return TsAnswers::yes;
    int answer = ask();
    if (answer == TsAnswers::yes)
        return save();
    // Every answer other than yes or no counts as cancel.
    return answer == TsAnswers::no ? TsAnswers::no : TsAnswers::cancel;
}

bool exitDecision(bool modified, bool promptOnExit, const std::function<int()>& askUnsaved,
                  const std::function<int()>& askExit) {
    // When the source was modified, only the unsaved-changes question decides: No closes without
    // saving, and the Exit box is never shown.
    if (modified)
        return askUnsaved() != TsAnswers::cancel;
    if (promptOnExit)
        return askExit() == TsAnswers::yes;
    return true;
}

bool saveNeedsFileName(const TsString& sourceFileName, const TsString& noFilePattern, bool saveAs) {
    return saveAs || sourceFileName == noFilePattern;
}

QKExtent scrolledContentSize(QKExtent n, QKExtent m, int verticalBarWidth,
                             int horizontalBarHeight) {
    QKExtent r;
    // Port 400x300, minimum 500x200, bar 16: width 500, height 300-16=284.
    if (n.width < m.width)
        r.width = m.width;
    else if (n.height < m.height)
        r.width = n.width - verticalBarWidth;
    else
        r.width = n.width;
    if (n.height < m.height)
        r.height = m.height;
    else if (n.width < m.width)
        r.height = n.height - horizontalBarHeight;
    else
        r.height = n.height;
    return r;
}

// Bitmap 101 is shown on presses 1, 3, 5 and so on, and only then can the birthday line appear.
QKLogoToggle::View QKLogoToggle::press(int month, int day) {
    View v;
    if (toggle_ == 0) {
        v.bitmap = 101;
        v.birthdayLine = month == 10 && day == 18;
    } else {
        v.bitmap = 100;
        v.birthdayLine = false;
    }
    toggle_ = toggle_ ? 0 : 1;
    return v;
}
