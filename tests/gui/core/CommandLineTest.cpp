/*
 * Checks how a command line is parsed into host, port and personality values plus an allKnown
 * flag, how program arguments are joined into such a line, and how a personality option chooses
 * between KORALT and TARQView. Each case is reported by its input line when it fails.
 */
#include "gui/core/QKCommandLine.h"

#include <gtest/gtest.h>

TEST(CommandLineTest, OptionsAndTheirValues) {
    struct Case {
        const char* line;
        const char* host;
        const char* port;
        const char* personality;
        bool result;
    };
    // An option letter matches in either case and takes the next word as its value. A repeated
    // option keeps its last value. Unknown options such as /HOST, /X or a lone slash set allKnown
    // false, and so does a line with no option at all.
    const Case cases[] = {
        {"", "", "", "", true},
        {"/H myhost /P 1234 ", "myhost", "1234", "", true},
        {"/h myhost ", "myhost", "", "", true},
        {"/M T ", "", "", "T", true},
        {"/m kor ", "", "", "kor", true},
        {"/HOST myhost ", "", "", "", false},
        {"/H ", "", "", "", true},
        {"/P 1 /P 2 ", "", "2", "", true},
        {"junk /P 5 ", "", "5", "", true},
        {"/X y /H h ", "h", "", "", false},
        {"no options ", "", "", "", false},
        {"/H a b /P 9 ", "a", "9", "", true},
        {"/H /P 1234 ", "/P", "", "", false}, // a value is the next word, whatever it is
        {"/ x ", "", "", "", false},
        {"\t/P\t77\t", "", "77", "", true},
    };
    for (const Case& c : cases) {
        const QKCommandLine line = parseCommandLine(c.line);
        EXPECT_EQ(line.host, c.host) << c.line;
        EXPECT_EQ(line.port, c.port) << c.line;
        EXPECT_EQ(line.personality, c.personality) << c.line;
        EXPECT_EQ(line.allKnown, c.result) << c.line;
    }
}

TEST(CommandLineTest, CommandLineJoinsArgumentsEachWithABlank) {
    const char* none[] = {"koralt"};
    EXPECT_EQ(joinCommandLine(1, none), "");
    const char* args[] = {"koralt", "/H", "myhost", "/P", "1234"};
    // Each argument after the program name is followed by one blank, so a joined line always ends
    // in a blank, and a program name alone gives the empty line.
    EXPECT_EQ(joinCommandLine(5, args), "/H myhost /P 1234 ");
}

TEST(CommandLineTest, PersonalityOptionTakesItsFirstLetter) {
    struct Case {
        const char* option;
        QKPersonality loaded;
        QKPersonality expected;
    };
    const QKPersonality K = QKPersonality::koralt, T = QKPersonality::tarqView;
    const Case cases[] = {
        {"", T, T},     {"", K, K},  {"K", T, K}, {"kor", T, K}, {"T", K, T},
        {"tarq", K, T}, {"x", K, K}, {"x", T, T}, {"1", T, T},
    };
    // Only the first letter counts, K or T in either case, as "kor" and "tarq" show. Any other
    // letter, or an empty option, keeps the personality that was loaded.
    for (const auto& c : cases)
        EXPECT_EQ(personalityFromOption(c.option, c.loaded), c.expected) << c.option;
}
