/*
 * Checks the show-fields request table. It is created once and then reused, finds each inserted
 * request by its requestId up to INT_MAX, refuses a second entry with an id already present, and
 * orders requests by id.
 */
#include "gui/core/QKFieldsRequests.h"

#include <gtest/gtest.h>

#include <climits>

TEST(FieldsRequestsTest, TableKeysRequestsById) {
    sHashTable* t = createShowFieldsTable();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(createShowFieldsTable(), t); // created once
    struct Case {
        std::int32_t id;
    };
    const Case cases[] = {{0}, {1}, {100}, {101}, {INT_MAX}};
    for (const auto& c : cases) {
        sFieldsRequest r;
        r.requestId = c.id;
        EXPECT_TRUE(hashInsert(t, &r)) << c.id;
    }
    for (const auto& c : cases) {
        sFieldsRequest probe;
        probe.requestId = c.id;
        auto* hit = static_cast<sFieldsRequest*>(hashFind(t, &probe));
        ASSERT_NE(hit, nullptr) << c.id;
        EXPECT_EQ(hit->requestId, c.id);
        // A request inserted here carries no slot.
        EXPECT_EQ(hit->slot, nullptr);
    }
    sFieldsRequest dup;
    dup.requestId = 100;
    EXPECT_FALSE(hashInsert(t, &dup));
    sFieldsRequest lo, hi;
    lo.requestId = INT_MIN;
    hi.requestId = INT_MAX;
    // The extreme ids, whose difference does not fit an int32, must still compare in order.
    EXPECT_LT(fieldsRequestCompare(&lo, &hi), 0);
    EXPECT_GT(fieldsRequestCompare(&hi, &lo), 0);
}
