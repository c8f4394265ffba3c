// The container's own drag and drop: items, the enter check and the standard drop, with
// the operator's mouse and step by step.
#include "tessel/qt/TsCanvas.h"
#include "tessel/qt/TsCnrCtl.h"
#include "tessel/qt/TsCnrDrag.h"
#include "tessel/qt/TsFrameWindow.h"
#include "tessel/testing/TsOperatorInput.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Two containers sit side by side in a multi-cell canvas of a shown frame sized 600 by 400, so the
// mouse has places to drag to. a holds parent with child, and b holds target. The provider is not
// attached here; each test attaches it to the containers it wants to take part, since a container
// without one refuses.
class CnrDragTest : public ::testing::Test {
protected:
    void SetUp() override {
        client.addToCell(&a, 1, 1).addToCell(&b, 2, 1);
        frame.setClient(&client);
        frame.show();
        frame.sizeTo({600, 400});
        TsCnrDrag::enableMouse(&a);
        TsCnrDrag::enableMouse(&b);
        parent = a.addObject(new TsCnrObj("parent"));
        child = a.addObject(new TsCnrObj("child"), parent);
        target = b.addObject(new TsCnrObj("target"));
    }
    // Members are destroyed in reverse order: the containers go before the canvas and the frame
    // that hold them.
    TsFrameWindow frame{1, nullptr, nullptr, TsFrameWindow::dialogStyle};
    TsMultiCellCanvas client{2, &frame};
    TsCnrCtl a{10, &client};
    TsCnrCtl b{11, &client};
    TsDMItemProvider provider;
    TsCnrObj* parent = nullptr;
    TsCnrObj* child = nullptr;
    TsCnrObj* target = nullptr;
};

TEST_F(CnrDragTest, MoveCarriesChildrenIntoTheOtherContainer) {
    provider.attachTo(&a);
    provider.attachTo(&b);
    // With no modifier the mouse drag moves parent onto target, carrying child along and leaving a
    // empty.
    auto out = tsDragObject(a, parent, b, target);
    EXPECT_EQ(out.operation, tsDragMove);
    EXPECT_TRUE(out.result);
    EXPECT_FALSE(a.containsObject(parent));
    EXPECT_EQ(parent->parent(), target);
    EXPECT_EQ(child->parent(), parent);
    EXPECT_TRUE(b.containsObject(child));
    EXPECT_EQ(a.objectCount(), 0u);
}

TEST_F(CnrDragTest, CopyLeavesTheSourceAndEmphasisFollowsThePointer) {
    provider.attachTo(&a);
    provider.attachTo(&b);
    // begin starts a drag in steps without the mouse; the copy leaves child under parent in a.
    auto drag = TsCnrDrag::begin(&a, child, tsDragCopy);
    ASSERT_TRUE(drag);
    EXPECT_TRUE(drag->moveOver(&b, target));
    EXPECT_TRUE(target->hasDropEmphasis());
    // Over empty space the drag is still accepted, but the emphasis leaves target.
    EXPECT_TRUE(drag->moveOver(&b, nullptr));
    EXPECT_FALSE(target->hasDropEmphasis());
    EXPECT_TRUE(drag->drop());
    EXPECT_EQ(child->parent(), parent);
    // The copy lands at b's top level after target.
    ASSERT_EQ(b.childrenOf(nullptr).size(), 2u);
    EXPECT_EQ(b.childrenOf(nullptr).back()->iconText(), "child");
}

// A window that closes under a drag takes its container with it; the drag goes on and
// ends without reaching into the container that went.
TEST_F(CnrDragTest, AContainerThatGoesUnderTheDragIsLeftAlone) {
    auto gone = std::make_unique<TsCnrCtl>(12, &client);
    TsCnrObj* over = gone->addObject(new TsCnrObj("over"));
    provider.attachTo(&a);
    provider.attachTo(gone.get());
    auto drag = TsCnrDrag::begin(&a, child, tsDragCopy);
    ASSERT_TRUE(drag);
    EXPECT_TRUE(drag->moveOver(gone.get(), over));
    // The container under the pointer is destroyed mid-drag; the drag then moves on to b as usual.
    gone.reset();
    provider.attachTo(&b);
    EXPECT_TRUE(drag->moveOver(&b, target));
    EXPECT_TRUE(target->hasDropEmphasis());
    // Ending the drag without a drop takes the emphasis off target.
    drag.reset();
    EXPECT_FALSE(target->hasDropEmphasis());
}

TEST_F(CnrDragTest, CtrlCopiesWithTheMouse) {
    provider.attachTo(&a);
    provider.attachTo(&b);
    // Holding Ctrl turns the mouse drag into a copy.
    auto out = tsDragObject(a, child, b, nullptr, "Ctrl");
    EXPECT_EQ(out.operation, tsDragCopy);
    EXPECT_TRUE(out.result);
    EXPECT_EQ(child->parent(), parent);
    ASSERT_EQ(b.childrenOf(nullptr).size(), 2u);
    EXPECT_EQ(b.childrenOf(nullptr).back()->iconText(), "child");
}

TEST_F(CnrDragTest, NoDropIntoItselfOrItsOwnSubtree) {
    provider.attachTo(&a);
    // Dropping parent onto itself is refused outright; dropping it onto its own child fails and
    // leaves both where they were.
    EXPECT_EQ(tsDragObject(a, parent, a, parent).operation, tsDragNone);
    auto out = tsDragObject(a, parent, a, child);
    EXPECT_FALSE(out.result);
    EXPECT_EQ(parent->parent(), nullptr);
    EXPECT_EQ(child->parent(), parent);
}

TEST_F(CnrDragTest, LockedContainersTakeNoPartInTheMousesDrags) {
    provider.attachTo(&a);
    provider.attachTo(&b);
    // Locking the target or the source alike refuses the drag, and nothing moves.
    for (TsCnrCtl* locked : {&b, &a}) {
        locked->setOperatorLocked(true);
        EXPECT_EQ(tsDragObject(a, parent, b, nullptr).operation, tsDragNone) << locked->id();
        locked->setOperatorLocked(false);
        EXPECT_TRUE(a.containsObject(parent));
        EXPECT_EQ(b.objectCount(), 1u);
    }
}

TEST_F(CnrDragTest, ContainersWithoutProviderTakeNoPart) {
    provider.attachTo(&a);
    EXPECT_EQ(tsDragObject(a, parent, b, nullptr).operation, tsDragNone) << "b refuses";
    {
        TsDMItemProvider gone;
        // This provider is destroyed at the end of the block, so b has none left and begin returns
        // null.
        gone.attachTo(&b);
    }
    EXPECT_EQ(TsCnrDrag::begin(&b, target), nullptr) << "a destroyed provider serves no more";
    EXPECT_EQ(b.childrenOf(nullptr).size(), 1u);
}

} // namespace
