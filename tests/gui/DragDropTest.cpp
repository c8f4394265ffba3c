// Drops between the three trees of cards, dragged with the operator's mouse.
#include "gui/QKDragDrop.h"
#include "gui/core/QKDocument.h"
#include "model/QKControlCard.h"
#include "model/core/QKIds.h"
#include "support/CardBuilder.h"
#include "tessel/qt/TsApplication.h"
#include "tessel/qt/TsCanvas.h"
#include "tessel/qt/TsCnrCtl.h"
#include "tessel/qt/TsFrameWindow.h"
#include "tessel/testing/TsOperatorInput.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

namespace {

// The editors that drops open are recorded here. The mutex guards the vector, and the count is
// atomic so waitUntil can poll it without taking the lock.
std::mutex openedMutex;
std::vector<QKControlCard*> opened;
std::atomic<int> openedCount{0};

// Installed as QKControlCard::editorOpener for every test in SetUp; it only records the card it is
// given.
void recordEditor(QKControlCard* card) {
    std::lock_guard lock(openedMutex);
    opened.push_back(card);
    ++openedCount;
}

// Builds an STMT card with the given type and subtype. aggChildType defaults to "N/A", the value
// that TemplateOntoAggregate and AggregateChildMoved show being refused as an aggregate child.
QKControlCard* card(const char* description, unsigned char type, const char* aggChildType = "N/A",
                    unsigned char subtype = 0) {
    return CardBuilder("STMT")
        .description(description)
        .aggChildType(aggChildType)
        .type(type, subtype)
        .build();
}

// Adds a Name operand on mainCardOperand. The value given here shows up after "Aggregate Child - "
// in a remade child's icon text, as with R9 and C1 below.
QKControlCard* withName(QKControlCard* c, const char* name) {
    c->appendControl(operand(mainCardOperand, {.label = "Name", .value = name}));
    return c;
}

class DragDropTest : public ::testing::Test {
protected:
    // Saves the opener and the global aggChildTemplate first, so TearDown can put both back
    // whatever the test did.
    void SetUp() override {
        previousOpener = QKControlCard::editorOpener;
        QKControlCard::editorOpener = &recordEditor;
        {
            std::lock_guard lock(openedMutex);
            opened.clear();
        }
        openedCount = 0;

        // The three trees sit side by side in one canvas. The frame is shown and sized 900 by 500,
        // so that rows have real positions for mouse drags.
        client.addToCell(&res, 1, 1).addToCell(&build, 2, 1).addToCell(&views, 3, 1);
        frame.setClient(&client);
        frame.show();
        frame.sizeTo({900, 500});
        // The resource tree holds the templates under one root folder: router ("OTHER", empty
        // name), plain ("N/A"), aggregate, view, control and an aggregate child template.
        root = res.addObject(card("Network Resources", objRootFolder));
        router = withName(card("Router", objResource, "OTHER"), "");
        res.addObject(router, root);
        plain = res.addObject(card("Plain", objResource, "N/A"), root);
        aggTemplate = res.addObject(card("Aggregate", objAggregate), root);
        viewTemplate = res.addObject(card("View", objView), root);
        control = res.addObject(card("Control", objControl), root);
        aggChildTpl = withName(card("Aggregate Child", objAggregateChild, ""), "");
        res.addObject(aggChildTpl, root);
        previousAggChild = aggChildTemplate;
        // Points the global aggChildTemplate at this fixture's template for the length of the
        // test.
        aggChildTemplate = aggChildTpl;
    }
    void TearDown() override {
        // Editors started by a copy may still be on their way to the recorder.
        TsApplication::waitUntil([] { return true; }, 10);
        // The opener is put back only after pending events have had their turn, so a late editor
        // call still reaches recordEditor.
        QKControlCard::editorOpener = previousOpener;
        aggChildTemplate = previousAggChild;
    }

    // Makes an instance card (setInstance), as found in the built trees, unlike the templates in
    // the resource tree. A null parent puts it at the top level.
    QKControlCard* built(TsCnrCtl& tree, const char* description, unsigned char type,
                         TsCnrObj* parent = nullptr, const char* aggChildType = "N/A",
                         const char* name = "") {
        auto* c = withName(card(description, type, aggChildType), name);
        c->setInstance();
        tree.addObject(c, parent);
        return c;
    }

    // A null onto means a drop on the tree's empty area rather than on a row.
    static TsCnrDrag::Outcome drag(TsCnrCtl& from, TsCnrObj* obj, TsCnrCtl& to, TsCnrObj* onto) {
        return tsDragObject(from, obj, to, onto);
    }

    QKDocument document;
    TsFrameWindow frame{1, nullptr, nullptr, TsFrameWindow::dialogStyle};
    TsMultiCellCanvas client{2, &frame};
    TsCnrCtl res{resourceTreeId, &client};
    TsCnrCtl build{resourceBuildTreeId, &client};
    TsCnrCtl views{viewBuildTreeId, &client};
    // Each provider ties one tree to the shared document, whose modified() count the tests use to
    // see whether a drop changed anything.
    QKCardDragProvider resProvider{document, &res};
    QKCardDragProvider buildProvider{document, &build};
    QKCardDragProvider viewProvider{document, &views};
    TsCnrObj* root = nullptr;
    QKControlCard* router = nullptr;
    TsCnrObj* plain = nullptr;
    TsCnrObj* aggTemplate = nullptr;
    TsCnrObj* viewTemplate = nullptr;
    TsCnrObj* control = nullptr;
    QKControlCard* aggChildTpl = nullptr;
    std::function<void(QKControlCard*)> previousOpener;
    QKControlCard* previousAggChild = nullptr;
};

// A drag held at the bottom edge of a long tree scrolls it, so that rows out of sight can
// be reached.
TEST_F(DragDropTest, ADragNearTheEdgeOfATreeScrollsIt) {
    std::vector<QKControlCard*> rows;
    // Eighty rows make the build tree far taller than its 500-pixel frame, so the last rows start
    // out of sight.
    for (int i = 0; i < 80; ++i)
        rows.push_back(built(build, "Aggregate", objAggregate));
    TsApplication::processEvents();
    const TsRect second = build.rowRect(rows[1]);
    ASSERT_FALSE(second.isEmpty());
    ASSERT_GE(build.rowRect(rows[0]).y, 0);
    const int x = second.x + second.width / 2;
    // Drags from the middle of row 1 to 3 pixels above the tree's bottom edge, which must scroll
    // the tree until row 0 is hidden or above the top.
    tsDrag(build, x, second.y + second.height / 2, x, build.size().height - 3);
    const TsRect first = build.rowRect(rows[0]);
    EXPECT_TRUE(first.isEmpty() || first.y < 0) << first.y;
}

// The root folder is refused on both built trees, whether dropped on empty area or on a row, and
// the document stays unmodified.
TEST_F(DragDropTest, RootFolderGoesNowhere) {
    TsCnrObj* agg = built(build, "Agg", objAggregate);
    TsCnrObj* view = built(views, "V", objView);
    for (auto [tree, onto] : {std::pair<TsCnrCtl*, TsCnrObj*>{&build, nullptr},
                              {&build, agg},
                              {&views, nullptr},
                              {&views, view}})
        EXPECT_EQ(drag(res, root, *tree, onto).operation, tsDragNone);
    EXPECT_EQ(document.modified(), 0);
}

TEST_F(DragDropTest, ResourceTemplateCopiedOntoEmptyAreaWithEditor) {
    TsCnrObj* existing = built(build, "Existing", objResource);
    // A template dropped onto an existing RESOURCE row is refused, so only the empty area below
    // accepts it.
    EXPECT_EQ(drag(res, plain, build, existing).operation, tsDragNone) << "not onto a RESOURCE";
    EXPECT_EQ(document.modified(), 0);

    auto out = drag(res, plain, build, nullptr);
    EXPECT_EQ(out.operation, tsDragCopy);
    EXPECT_TRUE(out.result);
    ASSERT_EQ(build.childrenOf(nullptr).size(), 2u);
    auto* copy = dynamic_cast<QKControlCard*>(build.childrenOf(nullptr).back());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, plain);
    // The copy remembers the build tree as its drop container, and the template's openEditorOnCopy
    // flag is cleared once it has been used.
    EXPECT_EQ(copy->dropContainer(), &build);
    EXPECT_EQ(document.modified(), 1);
    EXPECT_TRUE(res.containsObject(plain)) << "templates are copied, never moved";
    EXPECT_FALSE(static_cast<QKControlCard*>(plain)->openEditorOnCopy()) << "one-shot flag";

    // The editor is opened by a later event, not during the drop, so the count is polled for up to
    // 5000 before the recorded card is compared with the copy.
    ASSERT_TRUE(TsApplication::waitUntil([] { return openedCount.load() == 1; }, 5000));
    std::lock_guard lock(openedMutex);
    EXPECT_EQ(opened.front(), copy) << "the editor opens on the copy";
}

// A view template is accepted only on the empty area of the view tree; a view row or the build
// tree refuses it.
TEST_F(DragDropTest, ViewTemplateOnlyOntoEmptyViewTree) {
    TsCnrObj* view = built(views, "V", objView);
    EXPECT_EQ(drag(res, viewTemplate, views, view).operation, tsDragNone);
    EXPECT_EQ(drag(res, viewTemplate, build, nullptr).operation, tsDragNone);
    EXPECT_EQ(drag(res, viewTemplate, views, nullptr).operation, tsDragCopy);
    EXPECT_EQ(views.childrenOf(nullptr).size(), 2u);
}

TEST_F(DragDropTest, TemplateOntoAggregateBecomesAggregateChildCopy) {
    // Giving the router's Name the value R9 lets the check below see that the remade child's icon
    // text comes from it: "Aggregate Child - R9".
    router->firstControl()->setValue("R9");
    TsCnrObj* agg = built(build, "Agg", objAggregate);
    auto out = drag(res, router, build, agg);
    EXPECT_EQ(out.operation, tsDragCopy);
    ASSERT_EQ(build.childrenOf(agg).size(), 1u);
    auto* child = static_cast<QKControlCard*>(build.childrenOf(agg).front());
    EXPECT_EQ(child->objType().type, objAggregateChild);
    EXPECT_EQ(child->statement(), "AGGC");
    EXPECT_EQ(child->iconText(), "Aggregate Child - R9");
    EXPECT_EQ(router->objType().type, objResource) << "the template keeps its type";
    EXPECT_FALSE(router->makeAggregateChildOnCopy());

    // After the first drop, agg holds 1 child. plain ("N/A") is refused, and control and the
    // aggregate child template are accepted, which makes 3, with the control second and still a
    // CONTROL.
    EXPECT_EQ(drag(res, plain, build, agg).operation, tsDragNone) << "N/A is refused";
    EXPECT_EQ(drag(res, control, build, agg).operation, tsDragCopy);
    EXPECT_EQ(drag(res, aggChildTpl, build, agg).operation, tsDragCopy);
    ASSERT_EQ(build.childrenOf(agg).size(), 3u);
    EXPECT_EQ(static_cast<QKControlCard*>(build.childrenOf(agg)[1])->objType().type, objControl)
        << "a CONTROL stays a CONTROL";
}

TEST_F(DragDropTest, AggregateChildMovedOntoAnotherAggregateIsRemade) {
    TsCnrObj* agg1 = built(build, "Agg1", objAggregate);
    TsCnrObj* agg2 = built(build, "Agg2", objAggregate);
    QKControlCard* child = built(build, "Old", objAggregateChild, agg1, "OTHER", "C1");
    QKControlCard* stuck = built(build, "Stuck", objAggregateChild, agg1, "N/A", "C2");

    // Moving an aggregate child between aggregates keeps the same card, but retitles it from its
    // name C1 and clears makeAggregateChildOnCopy.
    auto out = drag(build, child, build, agg2);
    EXPECT_EQ(out.operation, tsDragMove);
    EXPECT_TRUE(out.result);
    EXPECT_EQ(child->parent(), agg2) << "the same card, moved";
    EXPECT_EQ(child->iconText(), "Aggregate Child - C1");
    EXPECT_EQ(child->description(), "Aggregate Child");
    EXPECT_FALSE(child->makeAggregateChildOnCopy());

    // An "N/A" child is refused and stays under agg1.
    EXPECT_EQ(drag(build, stuck, build, agg2).operation, tsDragNone);
    EXPECT_EQ(stuck->parent(), agg1);
}

TEST_F(DragDropTest, FromViewTreeOntoAggregateIsCopied) {
    TsCnrObj* agg = built(build, "Agg", objAggregate);
    TsCnrObj* view = built(views, "V", objView);
    QKControlCard* member = built(views, "Member", objResource, view, "OTHER", "M1");
    // A member dragged from the view tree onto an aggregate is copied, so it stays under its view
    // and agg gains one child.
    auto out = drag(views, member, build, agg);
    EXPECT_EQ(out.operation, tsDragCopy);
    EXPECT_TRUE(views.containsObject(member));
    EXPECT_EQ(member->parent(), view);
    ASSERT_EQ(build.childrenOf(agg).size(), 1u);
}

TEST_F(DragDropTest, LocatedObjectIsCopiedWithoutEditor) {
    // A located object (subtype objSubtypeTarqObject) under the router is copied onto the empty
    // area with no drop container and no editor.
    auto* found = card("LtRouter R7", objResource, "N/A", objSubtypeTarqObject);
    res.addObject(found, router);
    EXPECT_EQ(drag(res, found, build, nullptr).operation, tsDragCopy);
    ASSERT_EQ(build.childrenOf(nullptr).size(), 1u);
    EXPECT_EQ(static_cast<QKControlCard*>(build.childrenOf(nullptr).front())->dropContainer(),
              nullptr);
    // Lets any queued editor call arrive before the count is checked, so that a zero means no
    // editor was asked for.
    TsApplication::processEvents();
    EXPECT_EQ(openedCount.load(), 0);
}

TEST_F(DragDropTest, MovesWithinBuiltTrees) {
    TsCnrObj* view = built(views, "V", objView);
    TsCnrObj* view2 = built(views, "V2", objView);
    QKControlCard* member = built(views, "Member", objResource, view);
    EXPECT_EQ(drag(views, member, views, view2).operation, tsDragMove);
    EXPECT_EQ(member->parent(), view2);
    // A view moved onto empty area goes to the end of the top level, after view, which the member
    // has already left.
    EXPECT_EQ(drag(views, view2, views, nullptr).operation, tsDragMove);
    EXPECT_EQ(views.childrenOf(nullptr).back(), view2);
    EXPECT_EQ(view->children().size(), 0u);
    EXPECT_EQ(drag(views, view, views, view2).operation, tsDragNone) << "a VIEW never onto a VIEW";
}

// A drop that the tree turned down changes nothing, so the built trees stay as saved.
TEST_F(DragDropTest, TurnedDownDropLeavesTreesUnchanged) {
    QKControlCard* r = built(build, "R", objResource);
    // Drives the drag by hand: the drop target is approved while r is still in the tree, then r is
    // taken out before the drop.
    auto d = TsCnrDrag::begin(&build, r, tsDragMove);
    ASSERT_TRUE(d);
    ASSERT_TRUE(d->moveOver(&build, nullptr));
    build.removeObject(r); // the tree was emptied while the pointer moved
    EXPECT_FALSE(d->drop());
    EXPECT_EQ(document.modified(), 0);
    // r is freed here, after the drop has been tried.
    delete r;
}

} // namespace
