// Tests answer the class library's boxes and dialogs in place of the operator.
//
// Message boxes: answers() queues answers that the next boxes give (each box is still
// built and shown, then answered), and shown() lists every box that was shown while
// scripting was on. With scripting on and no answer queued, a box answers with its
// default button. stop() ends scripting; later boxes wait for the operator again.
//
//   TsMessageBoxScript::answers({TsMessageBox::yes, TsMessageBox::cancel});
//   ... the operator's keys ...
//   EXPECT_EQ(TsMessageBoxScript::shown().size(), 2u);
//   TsMessageBoxScript::stop();
//
// File and font dialogs: a script plays the operator instead of the dialog. It gets the
// settings (to fill in the file name) or the font (to change) and answers OK (true) or
// Cancel (false). An empty script shows real dialogs again.
//
// Everything here is thread-safe: boxes and dialogs are shown by workers too. Only test
// programs link this library; the program's boxes and dialogs always wait for a person.
#pragma once

#include "tessel/core/TsFont.h"
#include "tessel/core/TsString.h"
#include "tessel/qt/TsFileDialog.h"
#include "tessel/qt/TsMessageBox.h"

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <vector>

class TsMessageBoxScript {
public:
    static void answers(std::initializer_list<TsAnswer> answers);
    static void answers(const std::vector<TsAnswer>& answers);
    // Runs on the showing thread as each box starts to show, before it looks at its owner,
    // so that a test can hold a worker's box there while it closes the owner.
    static void beforeShow(std::function<void()> hook);
    static void stop(); // clears the queue, the records and the hook
    static std::vector<TsMessageBox::Record> shown();
    // Answers queued that no box has taken yet: a test that queued more than it showed
    // expected a box that never came.
    static std::size_t unused();
    // How many boxes are showing now, scripted or not.
    static int showing();
};

class TsFileDialogScript {
public:
    using Script = std::function<bool(TsFileDialog::Settings& settings)>;
    static void set(Script script);
};

class TsFontDialogScript {
public:
    using Script = std::function<bool(TsFont& font, const TsString& title)>;
    static void set(Script script);
};
