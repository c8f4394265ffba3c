// The size a scrolled content takes in its view port, so scroll bars appear only when the
// content needs them (QKMinimumSizeHandler sizes its view ports' contents with it).
//
//   QKExtent size = scrolledContentSize({portW, portH}, {minW, minH}, barWidth, barHeight);
#pragma once

// The size a scrolled content takes in a view port of the given size, never below its
// minimum; when only one direction scrolls, the other leaves room for that scroll bar.
struct QKExtent {
    int width = 0;
    int height = 0;
    bool operator==(const QKExtent&) const = default;
};
QKExtent scrolledContentSize(QKExtent viewPort, QKExtent minimum, int verticalBarWidth,
                             int horizontalBarHeight);
