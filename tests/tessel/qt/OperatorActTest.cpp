// The test helper that plays the operator: a script that is late never outlives the
// call that started it, since it holds the test's locals by reference.
#include "support/Operator.h"

#include <gtest/gtest.h>

#include <atomic>

TEST(OperatorAct, ALateScriptHasEndedWhenActReturns) {
    TsApplication::ensure();
    std::atomic<bool> ended{false};
    bool found = true;
    // Waits for a frame that never opens, far longer than act gives it.
    EXPECT_FALSE(Operator::act(
        [&] {
            found = Operator::waitFor([] { return false; }, 600000);
            ended = true;
        },
        200));
    EXPECT_TRUE(ended.load());
    EXPECT_FALSE(found);
    // The next script's waits are not given up.
    EXPECT_TRUE(Operator::act([&] {
        int n = 0;
        found = Operator::waitFor([&] { return ++n > 3; }, 5000);
    }));
    EXPECT_TRUE(found);
}
