// The rules of the host dialogs: what the settings dialog shows, stores and refuses, and
// how the host file dialogs turn their fields into a host file name.
#include "host/core/QKHostDialogRules.h"
#include "model/core/QKSourceReader.h"
#include "model/core/QKSourceRules.h"
#include "model/core/QKSourceText.h"

#include <gtest/gtest.h>

#include <string>

// Only the single characters %, * and ? are shown as they are stored. Empty, blank and
// multi-character values all show as "*".
TEST(HostDialogRules, WildcardShownAndStored) {
    struct {
        const char* stored;
        const char* shown;
    } cases[] = {{"", "*"},  {" ", "*"}, {"%%", "*"}, {"ab", "*"},
                 {"%", "%"}, {"*", "*"}, {"?", "?"}};
    for (auto c : cases)
        EXPECT_EQ(shownWildcard(c.stored), c.shown) << '"' << c.stored << '"';
}

// identificationWord keeps the first blank-separated word and upper-cases it, and an all-blank
// field gives "". firstWordOf does the same without changing case.
TEST(HostDialogRules, IdentificationFieldsKeepTheirFirstWord) {
    EXPECT_EQ(identificationWord("  jim bean  "), "JIM");
    EXPECT_EQ(identificationWord("secret"), "SECRET");
    EXPECT_EQ(identificationWord("   "), "");
    // The host name keeps its case.
    EXPECT_EQ(firstWordOf("  Host.Example.com  other "), "Host.Example.com");
    EXPECT_EQ(firstWordOf(""), "");
}

// A non-zero refusal means refused. Of these candidates only |, # and the empty value pass. Blank,
// comma, equals, quotes, letters, digits, *, (, /, tab and any two-character value are refused.
TEST(HostDialogRules, RefusesOnlyAConcatenationCharacterThatWouldNotReadBack) {
    struct {
        const char* separator;
        bool refused;
    } cases[] = {
        {"|", false}, {"#", false}, {"", false},  {" ", true},  {",", true},  {"=", true},
        {"'", true},  {"\"", true}, {"A", true}, {"7", true},  {"*", true},  {"(", true},
        {"/", true},  {"\t", true}, {"||", true}, {"#|", true},
    };
    for (auto c : cases)
        EXPECT_EQ(separatorRefusal(c.separator) != 0, c.refused) << "'" << c.separator << "'";
}

// Every concatenation character the settings accept carries a long operand through the
// writer and the reader unchanged; the refused ones are the ones that may not.
TEST(HostDialogRules, AcceptedSeparatorsReadBackWhatWasWritten) {
    // The value is 1 + 70 + 1 + 80 + 1 = 153 characters, with a dash in it and distinct first and
    // last letters.
    const std::string value = "A" + std::string(70, 'x') + "-" + std::string(80, 'y') + "Z";
    int accepted = 0;
    // Every ASCII code from 1 to 127 is tried. The ones separatorBreaksRoundTrip flags are
    // skipped, and every other one must carry the value through unchanged.
    for (int c = 1; c < 128; ++c) {
        const std::string sep(1, static_cast<char>(c));
        if (separatorBreaksRoundTrip(sep))
            continue;
        ++accepted;
        std::string out;
        {
            QKStatementTextBuilder b(out, "VIEW", "\r", sep);
            b.add("MAIN_ZYP_CARD", "V1", false);
            b.add("DESC", value, false);
            b.add("OTHER", "Q", false);
        }
        out += "\r";
        QKStatementList list;
        parseStatementText(out, list.head(), sep);
        ASSERT_NE(list.first(), nullptr) << sep;
        // The first key of the first statement is MAIN_ZYP_CARD, so its next is DESC. OTHER must
        // still follow, which shows the long value did not swallow it.
        const sKeyValue* desc = list.first()->first->next;
        ASSERT_NE(desc, nullptr) << sep;
        EXPECT_EQ(desc->value, value) << "separator '" << sep << "'\n" << out;
        ASSERT_NE(desc->next, nullptr);
        EXPECT_EQ(desc->next->value, "Q");
    }
    EXPECT_GT(accepted, 10);
    EXPECT_FALSE(separatorBreaksRoundTrip(""));
    EXPECT_TRUE(separatorBreaksRoundTrip("||"));
}

TEST(HostDialogRules, HostFileNamesAndTheirRefusals) {
    EXPECT_EQ(hostFileName("  oper.net  "), "OPER.NET");
    struct {
        bool dd;
        const char* ddName;
        const char* member;
        const char* dataset;
        unsigned long refusal;
        const char* spec;
    } cases[] = {
        {true, "WKTPARM", "NET1", "", 0, "WKTPARM.NET1"},
        {true, "WKTPARM", "", "X", 513, "WKTPARM."},
        {true, "", "NET1", "X", 514, ".NET1"},
        {true, "", "", "", 514, "."},
        {false, "WKTPARM", "NET1", "OPER.NET", 0, "OPER.NET"},
        {false, "WKTPARM", "NET1", "", 515, ""},
    };
    for (auto c : cases) {
        EXPECT_EQ(hostFileRefusal(c.dd, c.ddName, c.member, c.dataset), c.refusal);
        EXPECT_EQ(hostFileSpec(c.dd, c.ddName, c.member, c.dataset), c.spec);
    }
    // "." is the spec an empty DD name and member produce, so it counts as cancelled like "".
    EXPECT_TRUE(hostFileCancelled(""));
    EXPECT_TRUE(hostFileCancelled("."));
    EXPECT_FALSE(hostFileCancelled("A.B"));
}
