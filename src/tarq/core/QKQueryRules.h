// The rules of the TARQ Query window that need no window: which criteria make a query,
// the query text the host receives, and how the criteria enter the query histories.
//
// The window reads its nine criteria and two operators into an sQueryCriteria, then:
//
//   if (!queryHasCriterion(c)) ...                       // "You must specify a query criteria."
//   sQueryText q = buildQueryText(settings, c);
//   if (q.refused) ...                                    // q.refusedValue names the culprit
//   int changed = updateQueryHistories(queryHistory, queryConjHistory, c, last1, last2, true);
//
// The query text is fifteen values, each between double quotes, joined by one blank. The
// host splits it at the quotes, so a value that holds a double quote would shift every
// value behind it; such a value is refused instead of being sent.
#pragma once

#include "tessel/core/TsString.h"

#include <array>
#include <cstddef>
#include <vector>

constexpr std::size_t kQueryCriteriaCount = 9;
constexpr std::size_t kQueryHistoryDepth = 5;
constexpr std::size_t kQueryTextValues = 15;

// The criteria by their history number k (1 to 9), index k - 1.
enum QKQueryCriterion : std::size_t {
    qcObjectName = 0,
    qcObjectId,
    qcClassName,
    qcClassId,
    qcField,
    qcValue,
    qcFollowField,
    qcConnectedField,
    qcConnectedValue,
};

struct sQueryCriteria {
    std::array<TsString, kQueryCriteriaCount> criteria;
    TsString operator1 = "=";
    TsString operator2 = "=";
};

// The TARQView identification that opens every query text.
struct sQuerySettings {
    TsString userName;
    TsString password;
    TsString maxLines;
    TsString wildcard;
};

// The choices of the two operator spin buttons, in their order.
constexpr std::array<const char*, 6> kQueryOperators = {"=", "<", ">", "<>", "<=", ">="};

// The class names for the class-name list, in ascending order by the locale's
// case-sensitive comparison; names that compare equal keep the order they came in, and a
// name given twice is listed twice.
std::vector<TsString> sortedClassNames(std::vector<TsString> names);

// A query needs a name, an ID or a field: one of the object name, object ID, class name,
// class ID, field, field to follow and field of the connected objects. The two values and
// the operators alone do not count.
bool queryHasCriterion(const sQueryCriteria& c);

struct sQueryText {
    TsString text;
    // Set when a value holds a double quote; text is then empty.
    bool refused = false;
    // 1-based number of the first refused value in the query text (1 user name, 2
    // password, 3 maximum lines, 4 wildcard, 5 to 15 the criteria and operators).
    std::size_t refusedValue = 0;
};

sQueryText buildQueryText(const sQuerySettings& settings, const sQueryCriteria& c);

// What the operator calls value n of the query text, for the message that refuses it.
TsString queryValueLabel(std::size_t n);

// Records the criteria in the histories and tells whether the query differs from the last:
// - conj[0] and conj[1] take the two operators, whatever the flag;
// - each criterion that differs from its entry 0 (exact comparison) makes the query
//   changed and, with update set, becomes the new entry 0 (the others move down, the
//   fifth drops out); an empty text is recorded like any other;
// - an operator that differs from the one of the last query makes the query changed.
// recorded, when given, is set for every criterion that was recorded.
int updateQueryHistories(TsString (*history)[kQueryHistoryDepth], TsString* conj,
                         const sQueryCriteria& c, const TsString& lastOperator1,
                         const TsString& lastOperator2, bool update,
                         std::array<bool, kQueryCriteriaCount>* recorded = nullptr);
