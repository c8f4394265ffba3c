#include "gui/core/QKCommandLine.h"

#include <gtest/gtest.h>

TEST(CommandLineTest, OptionsAndTheirValues) {
    struct Case {
        const char* line;
        const char* host;
        const char* port;
        const char* personality;
        int result;
    };
    const Case cases[] = {
        {"", "", "", "", 1},
        {"/H myhost /P 1234 ", "myhost", "1234", "", 1},
        {"/h myhost ", "myhost", "", "", 1},
        {"/M T ", "", "", "T", 1},
        {"/m kor ", "", "", "kor", 1},
        {"/HOST myhost ", "", "", "", 0},
        {"/H ", "", "", "", 1},
        {"/P 1 /P 2 ", "", "2", "", 1},
        {"junk /P 5 ", "", "5", "", 1},
        {"/X y /H h ", "h", "", "", 0},
        {"no options ", "", "", "", 0},
        {"/H a b /P 9 ", "a", "9", "", 1},
        {"/H /P 1234 ", "/P", "", "", 0}, // a value is the next word, whatever it is
        {"/ x ", "", "", "", 0},
        {"\t/P\t77\t", "", "77", "", 1},
    };
    for (const Case& c : cases) {
        TsString host, port, personality;
        int result = parseCommandLine(c.line, host, port, personality);
        EXPECT_EQ(host, c.host) << c.line;
        EXPECT_EQ(port, c.port) << c.line;
        EXPECT_EQ(personality, c.personality) << c.line;
        EXPECT_EQ(result, c.result) << c.line;
    }
}

TEST(CommandLineTest, CommandLineJoinsArgumentsEachWithABlank) {
    const char* none[] = {"koralt"};
    EXPECT_EQ(joinCommandLine(1, none), "");
    const char* args[] = {"koralt", "/H", "myhost", "/P", "1234"};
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
    for (const auto& c : cases)
        EXPECT_EQ(personalityFromOption(c.option, c.loaded), c.expected) << c.option;
}
