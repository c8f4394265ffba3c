// The decisions of the main window and its small boxes, kept apart from the widgets.
//
// Each function here answers one question the windows ask: how the command line is joined,
// which personality an option chooses, whether the sockets API works, what the
// unsaved-changes question and the exit request decide for a given state and answer, which
// size a scrolled content takes, and what the product box's picture shows after a click.
// The windows call them with the state they hold and with callbacks for the questions
// they put to the operator, so every rule is tested without a window.
//
//   int rc = unsavedChangesDecision(sourceModified, treesHoldObjects,
//                                   [&] { return askYesNoCancel(333); },
//                                   [&] { return saveLocalFile(); });
#pragma once

#include "tessel/core/TsIds.h"
#include "tessel/core/TsString.h"

#include <functional>

// The arguments after the program name, each followed by one blank: "/H myhost ".
TsString joinCommandLine(int argc, const char* const* argv);

// The personality a /M option chooses: its first letter upper-cased, K for KORALT (0),
// T for TARQView (1); an empty option or any other letter keeps the loaded one.
int personalityFromOption(const TsString& option, int loaded);

// Whether the program may offer its host functions: the socket API can make a socket.
bool probeSockets();

// The unsaved-changes question. Asks only when the built trees changed and hold
// something; Yes saves and answers what the save answers (6 saved, 2 save cancelled).
int unsavedChangesDecision(bool modified, bool treesHoldObjects, const std::function<int()>& ask,
                           const std::function<int()>& save);

// The exit request: true when the program should save its settings and close.
// askUnsaved is the unsaved-changes question above; askExit the "Exit?" box.
bool exitDecision(bool modified, bool promptOnExit, const std::function<int()>& askUnsaved,
                  const std::function<int()>& askExit);

// A save asks for a file name when there is none yet (the name is still the dialog
// pattern) or when the operator chose Save as.
bool saveNeedsFileName(const TsString& sourceFileName, const TsString& noFilePattern, bool saveAs);

// The size a scrolled content takes in a view port of the given size, never below its
// minimum; when only one direction scrolls, the other leaves room for that scroll bar.
struct QKExtent {
    int width = 0;
    int height = 0;
    bool operator==(const QKExtent&) const = default;
};
QKExtent scrolledContentSize(QKExtent viewPort, QKExtent minimum, int verticalBarWidth,
                             int horizontalBarHeight);

// The picture of the product box flips between bitmaps 100 and 101 on each press; on the
// 18th of October the line under the texts wishes a happy birthday while 101 shows.
class QKLogoToggle {
public:
    struct View {
        int bitmap = 100;
        bool birthdayLine = false; // the line shows text 702 in yellow on dark blue
    };
    // A press on the picture on the given local date (month 1-12, day 1-31).
    View press(int month, int day);
    int state() const { return toggle_; }

private:
    int toggle_ = 0;
};
