// Message boxes: a title, a text, a set of buttons, a default button and an icon. show()
// returns when the operator answers, with the answer.
//
//   TsMessageBox box(frame);
//   box.setTitle(TsStringTable::get(301));
//   TsAnswer answer = box.show(question, TsMessageBox::yesNoCancel, TsMessageBox::queryIcon, 2);
//   if (answer == TsMessageBox::yes) ...
//
// A box shown on the GUI thread runs a nested loop; one shown by another thread blocks
// only that thread, which serves its own messages while it waits.
//
// Tests answer boxes without a screen through tessel/testing/TsDialogScripts.h; the
// program has no one standing in for the operator (tessel/qt/TsStandIn.h).
//
// A box shown by a worker for a window that another thread may close takes the owner as
// a handle: it is looked at on the GUI thread as the box is built, and a box whose owner
// has closed by then shows without one.
#pragma once

#include "tessel/core/TsIds.h"
#include "tessel/core/TsString.h"
#include "tessel/qt/TsWindow.h"

class TsMessageBox {
public:
    enum Buttons { okButton, okCancelButton, yesNoButton, yesNoCancelButton };
    enum Icon { noIcon, informationIcon, warningIcon, errorIcon, queryIcon };
    using Answer = TsAnswer;
    using enum TsAnswer;

    // The owner is the window the box belongs to; none for a box of its own.
    explicit TsMessageBox(TsWindow* owner = nullptr);
    explicit TsMessageBox(const TsWindowHandle& owner);
    TsMessageBox& setTitle(const TsString& title);
    // defaultButton: the position of the default button, from 1.
    Answer show(const TsString& text, Buttons buttons = okButton, Icon icon = noIcon,
                int defaultButton = 1);

    // What a box shows, and what it answered.
    struct Record {
        TsString title;
        TsString text;
        Buttons buttons = okButton;
        Icon icon = noIcon;
        int defaultButton = 1;
        unsigned long ownerId = 0; // 0 without owner
        bool hasOwner = false;
        Answer answer = cancel;
    };

private:
    TsWindowHandle owner_;
    TsString title_;
};
