#include "gui/core/QKUnsavedChanges.h"

#include <gtest/gtest.h>

TEST(UnsavedChangesTest, UnsavedChangesAsksOnlyWhenSomethingChangedAndSaveDecidesOnYes) {
    struct Case {
        bool modified, holds;
        int answer, saveResult;
        int expected;
        bool asked, saved;
    };
    const Case cases[] = {
        {false, true, 2, 6, 6, false, false},
        {true, false, 2, 6, 6, false, false},
        {true, true, TsAnswers::yes, 6, 6, true, true},
        {true, true, TsAnswers::yes, 2, 2, true, true}, // the save dialog was cancelled
        {true, true, TsAnswers::no, 6, 7, true, false},
        {true, true, TsAnswers::cancel, 6, 2, true, false},
    };
    for (const auto& c : cases) {
        bool asked = false, saved = false;
        int rc = unsavedChangesDecision(
            c.modified, c.holds, [&] { return asked = true, c.answer; },
            [&] { return saved = true, c.saveResult; });
        EXPECT_EQ(rc, c.expected);
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(saved, c.saved);
    }
}

TEST(UnsavedChangesTest, ExitAsksTheRightQuestion) {
    struct Case {
        bool modified, prompt;
        int unsavedAnswer, exitAnswer;
        bool closes, askedUnsaved, askedExit;
    };
    const Case cases[] = {
        {false, false, 0, 0, true, false, false},
        {false, true, 0, TsAnswers::yes, true, false, true},
        {false, true, 0, TsAnswers::no, false, false, true},
        {false, true, 0, TsAnswers::cancel, false, false, true},
        // A No to the unsaved-changes question closes without the exit question.
        {true, true, TsAnswers::no, TsAnswers::no, true, true, false},
        {true, true, TsAnswers::yes, TsAnswers::no, true, true, false},
        {true, false, TsAnswers::cancel, 0, false, true, false},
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

TEST(UnsavedChangesTest, SaveAsksForANameWithoutOneOrOnSaveAs) {
    EXPECT_TRUE(saveNeedsFileName("*.QKS", "*.QKS", false));
    EXPECT_TRUE(saveNeedsFileName("a.QKS", "*.QKS", true));
    EXPECT_FALSE(saveNeedsFileName("a.QKS", "*.QKS", false));
}
