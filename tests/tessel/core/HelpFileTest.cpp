/*
 * Checks that TsHelpFile::parse splits help text into numbered panels with titles and bodies,
 * finds panels by number and builds an index. It checks that the program's built-in help has every
 * panel its windows open, and that tsHelpBlocks splits panel text into paragraphs and blocks of
 * lines kept as written.
 */
#include "res/QKResIds.h"
#include "tessel/core/TsHelpFile.h"
#include "tessel/core/TsResources.h"

#include <gtest/gtest.h>

TEST(HelpFileTest, PanelsByNumberWithTheirTitlesAndTexts) {
    // Text before the first panel and lines starting with # are dropped, and "\r\n" ends a line
    // like "\n". A line such as ".panel x" with no number stays in the body. When a number
    // repeats, both panels are kept and panel(7) gives the later one. index() puts "alpha beta"
    // first, ahead of "Seven".
    auto help = TsHelpFile::parse("# comment\nignored before the first panel\n"
                                  ".panel 7 Seven\r\n\n  indented line\n# not text\nlast\n\n"
                                  ".panel x not a panel line\n"
                                  ".panel 3   alpha beta \n"
                                  ".panel 7 Seven again\nnew\n");
    ASSERT_EQ(help.panels().size(), 3u);
    EXPECT_EQ(help.panels()[0].text, "  indented line\nlast\n\n.panel x not a panel line");
    EXPECT_EQ(help.panels()[1].title, "alpha beta");
    EXPECT_EQ(help.panels()[1].text, "");
    EXPECT_EQ(help.panel(7)->title, "Seven again");
    EXPECT_EQ(help.panel(99), nullptr);
    auto index = help.index();
    EXPECT_EQ(index[0]->title, "alpha beta");
}

// The name before the tab is code's, never the operator's: the title is what follows it.
TEST(HelpFileTest, TheNameBeforeATabIsNotPartOfTheTitle) {
    // A single word before a tab is dropped from the title; a tab after several words stays in the
    // title. Trailing spaces are trimmed, inner spaces are kept.
    auto help = TsHelpFile::parse(".panel 5 helpFive\tFive: the  title \nbody\n"
                                  ".panel 6\tSix\n"
                                  ".panel 8 Eight with a\ttab\n");
    ASSERT_EQ(help.panels().size(), 3u);
    EXPECT_EQ(help.panel(5)->title, "Five: the  title");
    EXPECT_EQ(help.panel(5)->text, "body");
    EXPECT_EQ(help.panel(6)->title, "Six");
    EXPECT_EQ(help.panel(8)->title, "Eight with a\ttab");
}

TEST(HelpFileTest, ProgramHelpHasEveryPanelTheWindowsShow) {
    bool found = false;
    auto help = TsHelpFile::parse(TsResources::find("help/Koralt.HLP", &found));
    ASSERT_TRUE(found);
    // Each id is a panel that one of the windows opens.
    for (unsigned long id :
         {helpPanelResourceTypes, helpPanelHostSettings, helpPanelUsing, helpPanelHostUnavailable,
          helpPanelLocate, helpPanelStatementSettings, helpPanelFind, helpPanelOpenFromHost,
          helpPanelSaveToHost, helpPanelFindText, helpPanelObjectFields, helpPanelTarqClasses,
          helpPanelQuery, helpPanelFindField, helpPanelResourceTypesTree, helpPanelTarqObject})
        EXPECT_NE(help.panel(id), nullptr) << id;
}

TEST(HelpFileTest, PanelTextFallsIntoParagraphsAndLinesAsWritten) {
    struct Case {
        const char* text;
        std::vector<TsHelpBlock> blocks;
    };
    // Plain lines are joined with single spaces. Blank lines separate blocks. Lines starting with
    // spaces stay together as written until an unindented line. Empty text gives no blocks.
    const Case cases[] = {
        {"one\ntwo  \nthree", {{false, "one two three"}}},
        {"one\n\n\ntwo\n", {{false, "one"}, {false, "two"}}},
        {"Choose:\n  A    the first\n       and more\n  B    the second\nThen go on.",
         {{false, "Choose:"},
          {true, "  A    the first\n       and more\n  B    the second"},
          {false, "Then go on."}}},
        {"  x\n\n  y", {{true, "  x"}, {true, "  y"}}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tsHelpBlocks(c.text), c.blocks) << c.text;
}
