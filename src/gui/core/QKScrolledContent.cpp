/*
 * Sizes a scrolled content so that a scroll bar shows only in a direction where the port is below
 * the minimum.
 */
#include "gui/core/QKScrolledContent.h"

QKExtent scrolledContentSize(QKExtent n, QKExtent m, int verticalBarWidth,
                             int horizontalBarHeight) {
    QKExtent r;
    // Port 400x300, minimum 500x200, bar 16: the result is 500x284.
    if (n.width < m.width)
        r.width = m.width;
    else if (n.height < m.height)
        r.width = n.width - verticalBarWidth;
    else
        r.width = n.width;
    if (n.height < m.height)
        r.height = m.height;
    else if (n.width < m.width)
        r.height = n.height - horizontalBarHeight;
    else
        r.height = n.height;
    return r;
}
