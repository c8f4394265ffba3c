// Frames that name another as their owner never stay open past it.
#include "tessel/qt/TsApplication.h"
#include "tessel/qt/TsFrameWindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

struct FrameOwner : ::testing::Test {
    void SetUp() override { TsApplication::ensure(); }
};

// Keeps its frame open on close while told to.
struct Keeper : TsHandler {
    bool dispatchHandlerEvent(TsEvent& e) override {
        if (e.kind != TsEvent::Close)
            return false;
        ++asked;
        return keep;
    }
    bool keep = false;
    int asked = 0;
};

std::unique_ptr<TsFrameWindow> frame(TsWindow* owner = nullptr) {
    return std::make_unique<TsFrameWindow>(510, nullptr, owner, TsFrameWindow::dialogStyle);
}

// However the owner ends, what it owns has closed by then, whether given the owner as it
// was built or later; a frame of no owner or of another stays open.
TEST_F(FrameOwner, OwnedFramesCloseBeforeTheirOwnerHowever) {
    const struct {
        const char* how;
        std::function<void(std::unique_ptr<TsFrameWindow>&)> end;
    } endings[] = {
        {"closeNow", [](auto& owner) { owner->closeNow(); }},
        {"title bar", [](auto& owner) { owner->close(); }},
        {"gone unclosed", [](auto& owner) { owner.reset(); }},
    };
    for (const auto& ending : endings) {
        SCOPED_TRACE(ending.how);
        auto owner = frame(), other = frame();
        auto builtOwned = frame(owner.get()), laterOwned = frame(), free = frame(),
             otherOwned = frame(other.get());
        laterOwned->setOwner(owner.get());
        auto ownedOfOwned = frame(laterOwned.get());
        for (TsFrameWindow* f : {owner.get(), other.get(), builtOwned.get(), laterOwned.get(),
                                 free.get(), otherOwned.get(), ownedOfOwned.get()})
            f->show();
        bool ownerOpenAsTheyClosed = true;
        TsFrameWindow* o = owner.get();
        for (TsFrameWindow* f : {builtOwned.get(), laterOwned.get(), ownedOfOwned.get()})
            f->whenClosed([&ownerOpenAsTheyClosed, o] {
                ownerOpenAsTheyClosed = ownerOpenAsTheyClosed && !o->isClosed();
            });
        EXPECT_EQ(owner->ownedFrames().size(), 2u);

        ending.end(owner);
        EXPECT_TRUE(builtOwned->isClosed());
        EXPECT_TRUE(laterOwned->isClosed());
        EXPECT_TRUE(ownedOfOwned->isClosed());
        EXPECT_TRUE(ownerOpenAsTheyClosed);
        EXPECT_FALSE(free->isClosed());
        EXPECT_FALSE(other->isClosed());
        EXPECT_FALSE(otherOwned->isClosed());
    }
}

// Offered their close, owned frames may stay open: the owner learns so and stays open too,
// until they let it go; frames already asked are not asked again in the same round.
TEST_F(FrameOwner, AnOwnedFrameThatKeepsItselfOpenIsReported) {
    auto owner = frame();
    auto keeping = frame(owner.get()), going = frame(owner.get());
    Keeper keeper, goer;
    keeper.keep = true;
    keeper.handleEventsFor(keeping.get());
    goer.handleEventsFor(going.get());
    for (TsFrameWindow* f : {owner.get(), keeping.get(), going.get()})
        f->show();

    EXPECT_FALSE(owner->closeOwnedFrames());
    EXPECT_EQ(keeper.asked, 1);
    EXPECT_EQ(goer.asked, 1);
    EXPECT_TRUE(going->isClosed());
    EXPECT_FALSE(keeping->isClosed());
    EXPECT_FALSE(owner->isClosed());
    EXPECT_EQ(owner->ownedFrames(), std::vector<TsFrameWindow*>{keeping.get()});

    keeper.keep = false;
    EXPECT_TRUE(owner->closeOwnedFrames());
    EXPECT_TRUE(keeping->isClosed());
    EXPECT_TRUE(owner->ownedFrames().empty());
    keeper.stopHandlingEventsFor(keeping.get());
    goer.stopHandlingEventsFor(going.get());
}

} // namespace
