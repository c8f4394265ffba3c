/*
 * Checks the decision helpers behind closing and saving a document without any window. Each table
 * case passes lambdas that record whether the question or the save ran and return a scripted
 * answer. Each case then checks the returned result and which callbacks ran.
 */
#include "gui/core/QKUnsavedChanges.h"

#include <gtest/gtest.h>

namespace {
using enum TsAnswer;
} // namespace

// The question runs only when both modified and holds are true; otherwise the result is yes and
// nothing is asked. After a yes, the save callback's result becomes the answer, so a cancelled
// save turns yes into cancel. No and cancel are returned without saving.
TEST(UnsavedChangesTest, UnsavedChangesAsksOnlyWhenSomethingChangedAndSaveDecidesOnYes) {
    struct Case {
        bool modified, holds;
        TsAnswer answer, saveResult;
        TsAnswer expected;
        bool asked, saved;
    };
    const Case cases[] = {
        {false, true, cancel, yes, yes, false, false},
        {true, false, cancel, yes, yes, false, false},
        {true, true, yes, yes, yes, true, true},
        {true, true, yes, cancel, cancel, true, true}, // the save dialog was cancelled
        {true, true, no, yes, no, true, false},
        {true, true, cancel, yes, cancel, true, false},
    };
    for (const auto& c : cases) {
        bool asked = false, saved = false;
        TsAnswer rc = unsavedChangesDecision(
            c.modified, c.holds, [&] { return asked = true, c.answer; },
            [&] { return saved = true, c.saveResult; });
        EXPECT_EQ(rc, c.expected);
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(saved, c.saved);
    }
}

// An unmodified document without prompt closes silently. With prompt, only the exit question is
// asked, and the document closes only on yes. A modified document asks only the unsaved-changes
// question: yes or no close, and cancel keeps it open.
TEST(UnsavedChangesTest, ExitAsksTheRightQuestion) {
    struct Case {
        bool modified, prompt;
        TsAnswer unsavedAnswer, exitAnswer;
        bool closes, askedUnsaved, askedExit;
    };
    const Case cases[] = {
        {false, false, cancel, cancel, true, false, false},
        {false, true, cancel, yes, true, false, true},
        {false, true, cancel, no, false, false, true},
        {false, true, cancel, cancel, false, false, true},
        // A No to the unsaved-changes question closes without the exit question.
        {true, true, no, no, true, true, false},
        {true, true, yes, no, true, true, false},
        {true, false, cancel, cancel, false, true, false},
    };
    for (const auto& c : cases) {
        bool askedUnsaved = false, askedExit = false;
        bool closes = exitDecision(
            c.modified, c.prompt, [&] { return askedUnsaved = true, c.unsavedAnswer; },
            [&] { return askedExit = true, c.exitAnswer; });
        EXPECT_EQ(closes, c.closes);
        EXPECT_EQ(askedUnsaved, c.askedUnsaved);
        EXPECT_EQ(askedExit, c.askedExit);
    }
}

// A name is needed when the current name equals the filter pattern (both "*.QKS") or when the
// third argument asks for save-as; "a.QKS" without save-as keeps its name.
TEST(UnsavedChangesTest, SaveAsksForANameWithoutOneOrOnSaveAs) {
    EXPECT_TRUE(saveNeedsFileName("*.QKS", "*.QKS", false));
    EXPECT_TRUE(saveNeedsFileName("a.QKS", "*.QKS", true));
    EXPECT_FALSE(saveNeedsFileName("a.QKS", "*.QKS", false));
}
