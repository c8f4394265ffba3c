#include "gui/core/QKScrolledContent.h"

#include <gtest/gtest.h>

TEST(ScrolledContentTest, ScrolledContentNeverShrinksBelowItsMinimum) {
    struct Case {
        QKExtent port, minimum, expected;
    };
    const Case cases[] = {
        {{400, 300}, {200, 100}, {400, 300}}, // fills the view port
        {{150, 300}, {200, 100}, {200, 284}}, // too narrow: room for the horizontal bar
        {{400, 80}, {200, 100}, {390, 100}},  // too low: room for the vertical bar
        {{150, 80}, {200, 100}, {200, 100}},  // both scroll
        {{200, 100}, {200, 100}, {200, 100}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(scrolledContentSize(c.port, c.minimum, 10, 16), c.expected)
            << c.port.width << "x" << c.port.height;
}
