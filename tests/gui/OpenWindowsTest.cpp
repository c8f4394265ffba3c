#include "gui/QKOpenWindows.h"
#include "model/core/QKIds.h"
#include "tessel/qt/TsFrameWindow.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr QKOpenWindow kSlots[] = {QKOpenWindow::hostSettings, QKOpenWindow::find,
                                   QKOpenWindow::locate, QKOpenWindow::query,
                                   QKOpenWindow::transactionLog};

// Each slot names its own window, and a window that closes empties only the slot that
// names it, whether it says so (Cancel, Esc) or is simply gone.
TEST(QKOpenWindows, EachSlotEmptiesOnlyWhenItsOwnWindowCloses) {
    for (QKOpenWindow closing : kSlots) {
        SCOPED_TRACE(static_cast<int>(closing));
        QKOpenWindows open;
        std::unique_ptr<TsFrameWindow> windows[std::size(kSlots)];
        for (std::size_t i = 0; i < std::size(kSlots); ++i) {
            windows[i] = std::make_unique<TsFrameWindow>(frameFind);
            open.set(kSlots[i], windows[i].get());
        }
        const auto at = static_cast<std::size_t>(closing);
        open.closing(windows[at].get());
        for (std::size_t i = 0; i < std::size(kSlots); ++i)
            EXPECT_EQ(open.get(kSlots[i]), i == at ? nullptr : windows[i].get());

        // Gone without a word: its slot reads as empty too.
        const std::size_t next = (at + 1) % std::size(kSlots);
        windows[next].reset();
        EXPECT_EQ(open.get(kSlots[next]), nullptr);
    }
}

} // namespace
