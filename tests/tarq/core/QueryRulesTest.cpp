// The Query window's rules: what makes a query, the text the host receives, and how the
// criteria enter the histories.
#include "tarq/core/QKQueryRules.h"

#include <gtest/gtest.h>

namespace {

sQuerySettings settings() {
    return {"OPER", "", "15000", "*"};
}

TEST(QueryText, FifteenQuotedValuesInTheirOrder) {
    sQueryCriteria c;
    c.criteria[qcObjectName] = "RTR*";
    sQueryText q = buildQueryText(settings(), c);
    ASSERT_FALSE(q.refused);
    EXPECT_EQ(q.text, R"("OPER" "" "15000" "*" "RTR*" "" "" "" "" "=" "" "" "" "=" "")");

    for (std::size_t k = 0; k < kQueryCriteriaCount; ++k)
        c.criteria[k] = TsString(" v") + TsString(int(k + 1)) + " ";
    c.operator1 = "<>";
    c.operator2 = ">=";
    q = buildQueryText({"u", "p w", "10", "%"}, c);
    EXPECT_EQ(q.text, R"("u" "p w" "10" "%" " v1 " " v2 " " v3 " " v4 " " v5 " "<>" " v6 " )"
                      R"(" v7 " " v8 " ">=" " v9 ")")
        << "nothing is trimmed, and the values keep the host's order";
}

TEST(QueryText, ADoubleQuoteIsRefusedNamingItsValue) {
    struct Case {
        std::size_t criterion;
        std::size_t value;
        const char* label;
    };
    for (Case k : {Case{qcObjectName, 5, "object name"}, Case{qcValue, 11, "value"},
                   Case{qcConnectedValue, 15, "value for the connected objects"},
                   Case{qcFollowField, 12, "field to follow"}}) {
        sQueryCriteria c;
        c.criteria[qcClassName] = "Router";
        c.criteria[k.criterion] = "a\"b";
        sQueryText q = buildQueryText(settings(), c);
        EXPECT_TRUE(q.refused) << k.label;
        EXPECT_EQ(q.refusedValue, k.value);
        EXPECT_EQ(q.text, "");
        EXPECT_EQ(queryValueLabel(q.refusedValue), k.label);
    }
    sQueryCriteria c;
    c.criteria[qcObjectName] = "x";
    sQueryText q = buildQueryText({"OPER", "pa\"ss", "15000", "*"}, c);
    EXPECT_EQ(q.refusedValue, 2u);
    EXPECT_EQ(queryValueLabel(2), "TARQView password");
    // Single quotes and blanks are the host's to read; they go as they are.
    c.criteria[qcValue] = "'a b'";
    EXPECT_FALSE(buildQueryText(settings(), c).refused);
}

TEST(QueryText, OnlyNamesIdsAndFieldsMakeAQuery) {
    sQueryCriteria c;
    EXPECT_FALSE(queryHasCriterion(c));
    c.criteria[qcValue] = "1";
    c.criteria[qcConnectedValue] = "2";
    c.operator1 = "<";
    EXPECT_FALSE(queryHasCriterion(c)) << "values and operators alone";
    for (std::size_t k : {qcObjectName, qcObjectId, qcClassName, qcClassId, qcField, qcFollowField,
                          qcConnectedField}) {
        sQueryCriteria one;
        one.criteria[k] = "x";
        EXPECT_TRUE(queryHasCriterion(one)) << k;
    }
}

TEST(QueryClassList, AscendingWithEveryEntryKept) {
    EXPECT_EQ(sortedClassNames({"Router", "Link", "Router", "Area"}),
              (std::vector<TsString>{"Area", "Link", "Router", "Router"}));
}

class QueryHistories : public ::testing::Test {
protected:
    int update(const sQueryCriteria& c, const TsString& last1 = "=", const TsString& last2 = "=",
               bool flag = true) {
        return updateQueryHistories(history, conj, c, last1, last2, flag, &recorded);
    }
    TsString history[kQueryCriteriaCount][kQueryHistoryDepth];
    TsString conj[2];
    std::array<bool, kQueryCriteriaCount> recorded{};
};

TEST_F(QueryHistories, RulesAsATable) {
    struct Step {
        const char* name;  // object name criterion
        const char* op1;   // first operator
        const char* last1; // operator of the last query
        int changed;
        bool recordedName;
    };
    // One history row (criterion 1) through a run of queries.
    const Step steps[] = {
        {"A", "=", "=", 1, true},  // a new name
        {"A", "=", "=", 0, false}, // the same again: nothing new
        {"A", "<", "=", 1, false}, // only the operator changed: changed, nothing recorded
        {"B", "<", "<", 1, true},  // a new name
        {"A", "<", "<", 1, true},  // an older name comes back to the top
        {"", "<", "<", 1, true},   // cleared: an empty entry is recorded
        {"C", "<", "<", 1, true},  // the fifth newest
        {"D", "<", "<", 1, true},  // pushes the oldest out
    };
    for (const Step& s : steps) {
        sQueryCriteria c;
        c.criteria[qcObjectName] = s.name;
        c.operator1 = s.op1;
        EXPECT_EQ(update(c, s.last1), s.changed) << s.name << " " << s.op1;
        EXPECT_EQ(recorded[qcObjectName], s.recordedName) << s.name;
        EXPECT_EQ(conj[0], s.op1) << "the operator history follows at once";
    }
    EXPECT_EQ(history[qcObjectName][0], "D");
    EXPECT_EQ(history[qcObjectName][1], "C");
    EXPECT_EQ(history[qcObjectName][2], "");
    EXPECT_EQ(history[qcObjectName][3], "A");
    EXPECT_EQ(history[qcObjectName][4], "B") << "the first A fell out";
    for (std::size_t k = 1; k < kQueryCriteriaCount; ++k)
        EXPECT_EQ(history[k][0], "") << "untouched criteria record nothing";
}

TEST_F(QueryHistories, WithoutTheFlagOnlyTellsAndTakesTheOperators) {
    sQueryCriteria c;
    c.criteria[qcClassName] = "Router";
    c.operator2 = "<>";
    EXPECT_EQ(update(c, "=", "=", false), 1);
    EXPECT_EQ(history[qcClassName][0], "");
    EXPECT_EQ(conj[1], "<>");
    // A changed criterion recorded once: the next find first sees nothing new.
    EXPECT_EQ(update(c, "=", "<>"), 1);
    EXPECT_EQ(update(c, "=", "<>"), 0);
    EXPECT_EQ(history[qcClassName][0], "Router");
    EXPECT_EQ(history[qcClassName][1], "");
}

} // namespace
