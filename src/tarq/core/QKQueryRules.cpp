/*
 * Builds the host's query text and keeps the query histories. queryValues fixes the order of the
 * fifteen quoted values, and that order is also the 1-based numbering shared by refusedValue and
 * queryValueLabel, so the pointer array and the label table must change together.
 */
#include "tarq/core/QKQueryRules.h"

#include <algorithm>
#include <cstring>

std::vector<TsString> sortedClassNames(std::vector<TsString> names) {
    // strcoll follows the process's collation locale, and stable_sort keeps names that collate
    // equal in input order.
    std::stable_sort(names.begin(), names.end(), [](const TsString& a, const TsString& b) {
        return std::strcoll(a.c_str(), b.c_str()) < 0;
    });
    return names;
}

bool queryHasCriterion(const sQueryCriteria& c) {
    for (std::size_t k : {qcObjectName, qcClassName, qcObjectId, qcClassId, qcField, qcFollowField,
                          qcConnectedField})
        if (!c.criteria[k].isEmpty())
            return true;
    return false;
}

namespace {
std::array<const TsString*, kQueryTextValues> queryValues(const sQuerySettings& s,
                                                          const sQueryCriteria& c) {
    const auto& v = c.criteria;
    // The pointers refer into s and c, so the array is usable only while both live; object ID
    // comes before class name here, unlike the criterion order.
    return {&s.userName,          &s.password,    &s.maxLines,         &s.wildcard,
            &v[qcObjectName],     &v[qcObjectId], &v[qcClassName],     &v[qcClassId],
            &v[qcField],          &c.operator1,   &v[qcValue],         &v[qcFollowField],
            &v[qcConnectedField], &c.operator2,   &v[qcConnectedValue]};
}
} // namespace

sQueryText buildQueryText(const sQuerySettings& settings, const sQueryCriteria& c) {
    sQueryText out;
    auto values = queryValues(settings, c);
    for (std::size_t n = 0; n < values.size(); ++n) {
        // Every value is checked before any is written, so a refused query leaves text empty; a
        // quote in the password gives refusedValue 2.
        if (values[n]->includes("\"")) {
            out.refused = true;
            out.refusedValue = n + 1;
            return out;
        }
    }
    for (std::size_t n = 0; n < values.size(); ++n) {
        if (n > 0)
            out.text += ' ';
        // Empty values still go out as a pair of quotes, so the host always receives fifteen.
        out.text += '"';
        out.text += *values[n];
        out.text += '"';
    }
    return out;
}

TsString queryValueLabel(std::size_t n) {
    static const char* const labels[kQueryTextValues] = {"TARQView user name",
                                                         "TARQView password",
                                                         "maximum lines",
                                                         "wildcard",
                                                         "object name",
                                                         "object ID",
                                                         "class name",
                                                         "class ID",
                                                         "field",
                                                         "operator",
                                                         "value",
                                                         "field to follow",
                                                         "field of the connected objects",
                                                         "operator",
                                                         "value for the connected objects"};
    // n is 1-based like refusedValue; 0 or anything above 15 gives an empty label.
    return n >= 1 && n <= kQueryTextValues ? TsString(labels[n - 1]) : TsString();
}

int updateQueryHistories(TsString (*history)[kQueryHistoryDepth], TsString* conj,
                         const sQueryCriteria& c, const TsString& lastOperator1,
                         const TsString& lastOperator2, bool update,
                         std::array<bool, kQueryCriteriaCount>* recorded) {
    conj[0] = c.operator1;
    conj[1] = c.operator2;
    if (recorded)
        recorded->fill(false);
    int changed = 0;
    for (std::size_t k = 0; k < kQueryCriteriaCount; ++k) {
        // Only entry 0 is compared, so a criterion equal to an older entry is recorded again and
        // then appears twice.
        if (c.criteria[k] == history[k][0])
            continue;
        changed = 1;
        // Without update the query is still reported as changed, but nothing is recorded.
        if (!update)
            continue;
        // Shifting from the end drops entry 4: history a b c d e with criterion x becomes x a b c
        // d.
        for (std::size_t i = kQueryHistoryDepth - 1; i > 0; --i)
            history[k][i] = history[k][i - 1];
        history[k][0] = c.criteria[k];
        if (recorded)
            (*recorded)[k] = true;
    }
    // Operators are compared with the last query's, not with conj, which was already overwritten
    // above.
    if (c.operator1 != lastOperator1 || c.operator2 != lastOperator2)
        changed = 1;
    return changed;
}
