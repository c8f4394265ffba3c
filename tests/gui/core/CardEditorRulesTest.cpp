// Operand values, choices and sizes of the card editor.
#include "gui/core/QKCardEditorRules.h"

#include <gtest/gtest.h>

namespace {

TEST(CardEditorRules, NormalizeOperandValue) {
    const std::pair<const char*, const char*> cases[] = {
        {"A B", "'A B'"},
        {"'A B'", "'A B'"},
        {"\"A B\"", "\"A B\""},
        {"AB", "AB"},
        {"  AB  ", "AB"},
        {" A B ", "'A B'"},
        {"'A B", "''A B'"},
        {"", ""},
        {"'A' B \"", "''A' B \"'"},
        // The reader strips a tab as it strips blanks; only in quotes does it come back.
        {"\tA", "'\tA'"},
        // A comma, or the concatenation character at the end, would cut the value or
        // swallow the next operand when written.
        {"x,MONITOR", "'x,MONITOR'"},
        {"core,", "'core,'"},
        {"ab||", "'ab||'"},
        {"ab|", "ab|"},
        {"it's,here", "\"it's,here\""},
        {"(A,B)", "(A,B)"},
        {"'a,b'", "'a,b'"},
        {"(a", "'(a'"},
        {"\"\"", ""},
    };
    for (auto [in, out] : cases)
        EXPECT_EQ(normalizeOperandValue(in), out) << in;
}

TEST(CardEditorRules, SplitChoices) {
    using V = std::vector<TsString>;
    EXPECT_EQ(splitChoices("X|\"\"|Y"), (V{"X", "", "Y"}));
    EXPECT_EQ(splitChoices("X||Y|"), (V{"X", "Y"}));
    EXPECT_EQ(splitChoices(""), V{});
    EXPECT_EQ(splitChoices("|A"), V{"A"});
    EXPECT_EQ(choiceListRows(3), 4);
    EXPECT_EQ(choiceListRows(4), 5);
    EXPECT_EQ(choiceListRows(5), 7);
    EXPECT_EQ(choiceListRows(0), 1);
}

TEST(CardEditorRules, ValuesFromControls) {
    EXPECT_EQ(operandValueFromControl(kKindText, "old", "new", false), "new");
    EXPECT_EQ(operandValueFromControl(kKindSpin, "old", "pick", false), "pick");
    EXPECT_EQ(operandValueFromControl(kKindTextRO, "old", "typed", false), "old");
    EXPECT_EQ(operandValueFromControl(kKindCheckbox, "Y", "", false), "");
    EXPECT_EQ(operandValueFromControl(kKindCheckbox, "", "", true), "Y");
    EXPECT_FALSE(operandNameValid("   "));
    EXPECT_FALSE(operandNameValid(""));
    EXPECT_TRUE(operandNameValid(" R1 "));
    EXPECT_EQ(cardTreeText("Router", "R1"), "Router - R1");
    EXPECT_EQ(cardTreeText("Router", ""), "Router");
}

TEST(CardEditorRules, SizeNeverExceedsDesktopLess60) {
    const sEditorSize desk{1024, 768};
    EXPECT_EQ(editorClientSize({300, 200}, 40, desk), (sEditorSize{305, 241}));
    EXPECT_EQ(editorClientSize({300, 2000}, 40, desk), (sEditorSize{330, 708}))
        << "scroll bar room";
    EXPECT_EQ(editorClientSize({2000, 2000}, 40, desk), (sEditorSize{964, 708}));
    EXPECT_EQ(editorClientSize({2000, 100}, 40, desk), (sEditorSize{964, 141}));
    // A thicker rule and a wider scroll bar get their own room.
    EXPECT_EQ(editorClientSize({300, 200}, 40, desk, 3), (sEditorSize{305, 243}));
    EXPECT_EQ(editorClientSize({300, 2000}, 40, desk, 3, 30), (sEditorSize{335, 708}));
}

} // namespace
