// Message boxes: a title, a text, a set of buttons, a default button and an icon. show()
// returns when the operator answers, with the platform's answer codes.
//
//   TsMessageBox box(mainWindow);
//   box.setTitle(TsStringTable::get(301));
//   int answer = box.show(question, TsMessageBox::yesNoCancel, TsMessageBox::queryIcon, 2);
//   if (answer == TsMessageBox::yes) ...
//
// A box shown on the GUI thread runs a nested loop; one shown by another thread blocks
// only that thread, which serves its own messages while it waits.
//
// Tests answer boxes without a screen: scriptAnswers() queues answers that the next boxes
// give (each box is still built and shown, then answered), and shown() lists every box
// that was shown while scripting was on. With scripting on and no answer queued, a box
// answers with its default button.
//
// A box shown by a worker for a window that another thread may close takes the owner as
// a handle: it is looked at on the GUI thread as the box is built, and a box whose owner
// has closed by then shows without one.
#pragma once

#include "tessel/core/TsIds.h"
#include "tessel/core/TsString.h"
#include "tessel/qt/TsWindow.h"

#include <functional>
#include <initializer_list>
#include <vector>

class TsMessageBox {
public:
    enum Buttons { okButton, okCancelButton, yesNoButton, yesNoCancelButton };
    enum Icon { noIcon, informationIcon, warningIcon, errorIcon, queryIcon };
    using Answer = TsAnswers::Answer;
    using enum TsAnswers::Answer;

    // The owner is the window the box belongs to; none for a box of its own.
    explicit TsMessageBox(TsWindow* owner = nullptr);
    explicit TsMessageBox(const TsWindowHandle& owner);
    TsMessageBox& setTitle(const TsString& title);
    // defaultButton: the position of the default button, from 1.
    int show(const TsString& text, Buttons buttons = okButton, Icon icon = noIcon,
             int defaultButton = 1);

    struct Record {
        TsString title;
        TsString text;
        Buttons buttons = okButton;
        Icon icon = noIcon;
        int defaultButton = 1;
        unsigned long ownerId = 0; // 0 without owner
        bool hasOwner = false;
        int answer = 0;
    };
    // Scripting for tests (thread-safe).
    static void scriptAnswers(std::initializer_list<int> answers);
    static void scriptAnswers(const std::vector<int>& answers);
    // Runs on the showing thread as each box starts to show, before it looks at its owner,
    // so that a test can hold a worker's box there while it closes the owner.
    static void scriptBeforeShow(std::function<void()> hook);
    static void stopScripting(); // clears the queue, the records and the hook
    static std::vector<Record> shown();
    // How many boxes are showing now, scripted or not (thread-safe).
    static int showing();

private:
    TsWindowHandle owner_;
    TsString title_;
};
