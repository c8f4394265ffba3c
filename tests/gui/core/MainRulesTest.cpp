/*
 * Checks the main window's rules as plain functions: joining the command line, picking the
 * personality from an option, the unsaved-changes and exit questions, when Save needs a file name,
 * and the size of scrolled content. The question callbacks are lambdas that record whether they
 * were called, so each case checks both the result and which dialogs would have shown.
 */
#include "gui/core/QKMainRules.h"

#include <gtest/gtest.h>

TEST(MainRulesTest, CommandLineJoinsArgumentsEachWithABlank) {
    const char* none[] = {"koralt"};
    // The program name in the first slot is skipped and every later argument is followed by one
    // blank, so the result ends in a blank, or is empty when there are no arguments.
    EXPECT_EQ(joinCommandLine(1, none), "");
    const char* args[] = {"koralt", "/H", "myhost", "/P", "1234"};
    EXPECT_EQ(joinCommandLine(5, args), "/H myhost /P 1234 ");
}

TEST(MainRulesTest, PersonalityOptionTakesItsFirstLetter) {
    struct Case {
        const char* option;
        int loaded;
        int expected;
    };
    // Only the first letter counts, in either case: K gives 0 and T gives 1; an empty option or
    // any other letter, as with x or 1, keeps the loaded value unchanged, 0x20 included.
    const Case cases[] = {
        {"", 1, 1},     {"", 0, 0},  {"K", 1, 0},       {"kor", 1, 0}, {"T", 0, 1},
        {"tarq", 0, 1}, {"x", 0, 0}, {"x", 0x20, 0x20}, {"1", 1, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(personalityFromOption(c.option, c.loaded), c.expected) << c.option;
}

TEST(MainRulesTest, SocketsProbeFindsTheSocketApi) {
    EXPECT_TRUE(probeSockets());
}

TEST(MainRulesTest, UnsavedChangesAsksOnlyWhenSomethingChangedAndSaveDecidesOnYes) {
    struct Case {
        bool modified, holds;
        int answer, saveResult;
        int expected;
        bool asked, saved;
    };
    // Nothing is asked unless the document is both modified and held, and then 6 comes back; Yes
    // returns whatever the save returns, No gives 7 and Cancel gives 2 without saving.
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

TEST(MainRulesTest, ExitAsksTheRightQuestion) {
    struct Case {
        bool modified, prompt;
        int unsavedAnswer, exitAnswer;
        bool closes, askedUnsaved, askedExit;
    };
    // With changes, only the unsaved-changes question is asked: Yes or No closes and Cancel keeps
    // the window open. Without changes, the exit question is asked only when prompting is on, and
    // only Yes closes.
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

TEST(MainRulesTest, SaveAsksForANameWithoutOneOrOnSaveAs) {
    // A name equal to the filter pattern counts as no name yet, and Save As asks even when a real
    // name is held.
    EXPECT_TRUE(saveNeedsFileName("*.QKS", "*.QKS", false));
    EXPECT_TRUE(saveNeedsFileName("a.QKS", "*.QKS", true));
    EXPECT_FALSE(saveNeedsFileName("a.QKS", "*.QKS", false));
}

TEST(MainRulesTest, ScrolledContentNeverShrinksBelowItsMinimum) {
    struct Case {
        QKExtent port, minimum, expected;
    };
    // 10 comes off the width when the height must scroll, and 16 comes off the height when the
    // width must scroll: 150 wide is below 200, so the height becomes 300 - 16 = 284.
    const Case cases[] = {
        {{400, 300}, {200, 100}, {400, 300}}, // fills the view port
        {{150, 300}, {200, 100}, {200, 284}}, // too narrow: room for the horizontal bar
        {{400, 80}, {200, 100}, {390, 100}},  // too low: room for the vertical bar
        {{150, 80}, {200, 100}, {200, 100}},  // both scroll
        {{200, 100}, {200, 100}, {200, 100}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(scrolledContentSize(c.port, c.minimum, 10, 16), c.expected)
            << c.port.width << "x" << c.port.height;
}

TEST(MainRulesTest, LogoTogglesAndWishesHappyBirthdayOnlyOnItsDay) {
    QKLogoToggle ordinary;
    auto a = ordinary.press(3, 18);
    EXPECT_EQ(a.bitmap, 101);
    EXPECT_FALSE(a.birthdayLine);
    auto b = ordinary.press(3, 18);
    EXPECT_EQ(b.bitmap, 100);
    EXPECT_FALSE(b.birthdayLine);

    QKLogoToggle birthday;
    EXPECT_TRUE(birthday.press(10, 18).birthdayLine);
    auto back = birthday.press(10, 18);
    EXPECT_EQ(back.bitmap, 100);
    EXPECT_FALSE(back.birthdayLine);
    EXPECT_TRUE(birthday.press(10, 18).birthdayLine);
}
