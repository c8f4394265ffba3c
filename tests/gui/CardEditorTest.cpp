// The card editor, driven from the GUI thread while its opener waits on a thread of its
// own, as after a drop.
#include "gui/QKCardEditor.h"
#include "gui/core/QKDocument.h"
#include "model/QKControlCard.h"
#include "model/core/QKIds.h"
#include "support/CardBuilder.h"
#include "support/Operand.h"
#include "tessel/core/TsThread.h"
#include "tessel/qt/TsApplication.h"
#include "tessel/qt/TsCanvas.h"
#include "tessel/qt/TsCnrCtl.h"
#include "tessel/qt/TsMessageBox.h"
#include "tessel/testing/TsDialogScripts.h"
#include "tessel/testing/TsOperatorInput.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

// Fixture for the card editor. SetUp puts a container tree in cell 1,1 of a multi-cell canvas that
// serves as the frame's client, so cards added to `tree` sit in a real container. Each test opens
// an editor with open() and checks that it has finished with closedAndGone().
class CardEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        client.addToCell(&tree, 1, 1);
        frame.setClient(&client);
        // Starts message-box scripting with no answers queued. TearDown's stop() ends it, so the
        // answers and recorded boxes of one test do not reach the next.
        TsMessageBoxScript::answers({});
    }
    void TearDown() override { TsMessageBoxScript::stop(); }

    QKControlCard* newCard(const char* description) {
        // Every card is an unconfirmed resource with no aggregate child type. Its description
        // becomes the editor title prefix ("IP Router - Settings") and the first part of the icon
        // text ("IP Router - R1").
        return CardBuilder("IP_ROUTER")
            .description(description)
            .aggChildType("N/A")
            .type(objResource)
            .build();
    }

    // Opens the editor on a worker and waits until it shows.
    QKCardEditorWindow* open(QKControlCard* c) {
        // Cleared before the worker starts so that closedAndGone waits for this editor and not for
        // one an earlier open() already finished.
        done = false;
        TsThread::start([this, c] {
            { QKCardEditorWindow editor(c, QKCardEditorWindow::frameId, document); }
            // Set only after the inner block has destroyed the editor. While the editor is open,
            // done stays false, which the tests use to prove a refusal kept it open.
            done = true;
        });
        QKCardEditorWindow* e = nullptr;
        // Listed as soon as it is made, shown a little later: a key pressed before then
        // goes nowhere.
        TsApplication::waitUntil([&] {
            auto v = QKCardEditorWindow::openEditors();
            // The newest editor is the one just opened, since tests open them one at a time.
            e = v.empty() ? nullptr : v.back();
            return e != nullptr && e->isVisible();
        });
        return e;
    }
    // Both conditions are needed: the worker's thread must have ended, and the editor must have
    // left the open list.
    bool closedAndGone() {
        return TsApplication::waitUntil([this] { return done.load(); }) &&
               QKCardEditorWindow::openEditors().empty();
    }

    QKDocument document;
    TsFrameWindow frame{1, nullptr, nullptr, TsFrameWindow::dialogStyle};
    TsMultiCellCanvas client{2, &frame};
    TsCnrCtl tree{resourceBuildTreeId, &client};
    // Atomic because the worker writes it while the GUI thread polls it.
    std::atomic<bool> done{false};
};

TEST_F(CardEditorTest, ControlsByKindAndValuesOnOk) {
    QKControlCard* c = newCard("IP Router");
    c->appendControl(operand("MAIN_ZYP_CARD", {.label = "Name", .value = "R1"}));
    c->appendControl(
        operand("KIND", {.label = "Kind", .kind = kindTextRO, .value = "fixed value"}));
    c->appendControl(
        operand("TIER", {.label = "Tier", .kind = kindSpin, .value = "Y", .choices = "X|\"\"|Y"}));
    c->appendControl(operand("MONITOR", {.label = "Monitor", .kind = kindCheckbox, .value = "y"}));
    c->appendControl(operand("DESC", {.label = "Desc"}));
    tree.addObject(c);

    QKCardEditorWindow* e = open(c);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->text(), "IP Router - Settings");
    // With five operands, labels get ids 3000 to 3004 and input controls 3005 to 3009, so input i
    // has id 3000 + 5 + i.
    const unsigned long n = 5;
    for (unsigned long i = 0; i < n; ++i) {
        EXPECT_EQ(e->label(i)->id(), 3000 + i);
        EXPECT_EQ(e->inputControl(i)->id(), 3000 + n + i);
    }
    EXPECT_EQ(e->label(2)->text(), "Tier");
    EXPECT_TRUE(static_cast<TsEntryField*>(e->inputControl(1))->isReadOnly());
    auto* spin = static_cast<TsComboBox*>(e->inputControl(2));
    // The choice `""` in "X|\"\"|Y" becomes an empty item between X and Y.
    EXPECT_EQ(spin->items(), (std::vector<TsString>{"X", "", "Y"}));
    EXPECT_EQ(tsVisibleRows(*spin), 4);
    EXPECT_EQ(spin->text(), "Y");
    // The value "y" is lowercase, so the box starts unchecked and its value is stored as "" on OK.
    EXPECT_FALSE(static_cast<TsCheckBox*>(e->inputControl(3))->isSelected())
        << "only \"Y\" counts as set";
    EXPECT_EQ(c->firstControl()->editorControl(), e->inputControl(0));

    // Text set into the read-only field is not stored: the card keeps "'fixed value'".
    e->inputControl(1)->setText("typed into a read-only field");
    e->inputControl(4)->setText("  two words ");
    e->okButton().click();
    ASSERT_TRUE(closedAndGone());

    EXPECT_TRUE(c->isInstance());
    EXPECT_EQ(document.modified(), 1);
    EXPECT_EQ(c->iconText(), "IP Router - R1");
    // A value with blanks is trimmed and stored in single quotes ("  two words " becomes "'two
    // words'"). "R1" and "Y" have no blanks and stay bare.
    const char* expected[] = {"R1", "'fixed value'", "Y", "", "'two words'"};
    int i = 0;
    for (sControlDef* d = c->firstControl(); d; d = d->next(), ++i) {
        EXPECT_EQ(d->value(), expected[i]) << i;
        // After the editor closes, no operand still points at one of its controls.
        EXPECT_EQ(d->editorControl(), nullptr);
    }
}

// The card has no MAIN_ZYP_CARD operand, so OK is refused for lack of a name. Because the card was
// dropped into `tree` as a fresh copy, Cancel removes it and collapses its parent again.
TEST_F(CardEditorTest, CheckboxNameIsRefusedThenCancelRemovesFreshCopy) {
    TsCnrObj* parent = tree.addObject(newCard("Aggregate"));
    TsCnrObj* sibling = tree.addObject(newCard("Sibling"), parent);
    QKControlCard* c = newCard("Fresh");
    c->appendControl(operand("FLAG", {.label = "Flag", .kind = kindCheckbox, .value = "Y"}));
    c->setDropContainer(&tree);
    tree.addObject(c, parent);
    tree.collapse(parent);

    TsMessageBoxScript::answers({TsMessageBox::ok});
    QKCardEditorWindow* e = open(c);
    ASSERT_NE(e, nullptr);
    e->okButton().click();
    auto boxes = TsMessageBoxScript::shown();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "You must specify a name.");
    EXPECT_EQ(boxes[0].icon, TsMessageBox::errorIcon);
    EXPECT_FALSE(done.load()) << "the editor stays open";

    e->close(); // the title bar's close is refused in the same way
    // Only one answer was queued, yet the second box is still recorded. A refused close leaves the
    // editor open.
    EXPECT_EQ(TsMessageBoxScript::shown().size(), 2u);
    EXPECT_FALSE(e->isClosed());

    e->cancelButton().click();
    ASSERT_TRUE(closedAndGone());
    EXPECT_EQ(tree.childrenOf(parent), std::vector<TsCnrObj*>{sibling}) << "the fresh copy is gone";
    EXPECT_FALSE(tree.isExpanded(parent)) << "collapsed again";
    EXPECT_EQ(document.modified(), 0);
}

TEST_F(CardEditorTest, CancelKeepsConfirmedCardAndCloseApplies) {
    QKControlCard* c = newCard("Router");
    c->appendControl(operand("MAIN_ZYP_CARD", {.label = "Name", .value = "R1"}));
    // Marked as already confirmed. Cancel then keeps the card and its old value instead of
    // removing it.
    c->setInstance();
    c->setDropContainer(&tree);
    tree.addObject(c);

    QKCardEditorWindow* e = open(c);
    ASSERT_NE(e, nullptr);
    e->inputControl(0)->setText("R2");
    e->cancelButton().click();
    ASSERT_TRUE(closedAndGone());
    EXPECT_TRUE(tree.containsObject(c));
    EXPECT_EQ(c->firstControl()->value(), "R1");

    e = open(c);
    ASSERT_NE(e, nullptr);
    e->inputControl(0)->setText("R3");
    // A plain close applies the edits as OK does, so the value and the icon text both follow.
    e->close();
    ASSERT_TRUE(closedAndGone());
    EXPECT_EQ(c->firstControl()->value(), "R3");
    EXPECT_EQ(c->iconText(), "Router - R3");
}

TEST_F(CardEditorTest, NoOperandsAlwaysAcceptedAndLongListFitsTheDesktop) {
    QKControlCard* empty = newCard("Empty");
    tree.addObject(empty);
    QKCardEditorWindow* e = open(empty);
    ASSERT_NE(e, nullptr);
    // A card with nothing to validate is accepted and becomes an instance.
    EXPECT_EQ(e->operandCount(), 0u);
    e->okButton().click();
    ASSERT_TRUE(closedAndGone());
    EXPECT_TRUE(empty->isInstance());

    QKControlCard* big = newCard("Big");
    for (int i = 0; i < 80; ++i)
        big->appendControl(
            operand("OP", {.label = "A rather long operand label", .value = "value"}));
    tree.addObject(big);
    e = open(big);
    ASSERT_NE(e, nullptr);
    const TsSize desk = tsDesktopSize();
    // Eighty long rows would be taller than most screens. The editor keeps at least 60 pixels
    // spare in each direction of the desktop.
    EXPECT_LE(e->size().height, desk.height - 60);
    EXPECT_LE(e->size().width, desk.width - 60);
    e->cancelButton().click();
    ASSERT_TRUE(closedAndGone());
}

// Esc closes an open drop-down list and nothing more; with no list open it cancels.
TEST_F(CardEditorTest, EscClosesTheOpenListOnly) {
    QKControlCard* c = newCard("Router");
    c->appendControl(operand("MAIN_ZYP_CARD", {.label = "Name", .value = "R1"}));
    c->appendControl(
        operand("TIER", {.label = "Tier", .kind = kindSpin, .value = "X", .choices = "X|Y"}));
    c->setInstance();
    tree.addObject(c);

    QKCardEditorWindow* e = open(c);
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(tsActivate(*e));
    e->inputControl(1)->setFocus();
    // Alt+Down opens the spin field's drop-down list, so the Esc that follows has a list to close.
    ASSERT_TRUE(tsPressKey("Alt+Down"));
    ASSERT_TRUE(tsPopupOpen());
    ASSERT_TRUE(tsPressKey("Esc"));
    EXPECT_FALSE(tsPopupOpen());
    EXPECT_FALSE(done.load()) << "the editor stays open";
    EXPECT_FALSE(QKCardEditorWindow::openEditors().empty());

    // Pressed in the field itself: the display hands the keyboard back from the closed
    // list in its own time, and a key pressed before then goes nowhere.
    ASSERT_TRUE(tsPressKey(*e->inputControl(1), "Esc"));
    ASSERT_TRUE(closedAndGone());
    EXPECT_TRUE(tree.containsObject(c));
}

// A value that the source cannot carry back is refused, naming its field; one that it
// carries in quotes is stored in them.
TEST_F(CardEditorTest, ValuesTheSourceCannotCarryAreRefusedByName) {
    QKControlCard* c = newCard("Router");
    c->appendControl(operand("MAIN_ZYP_CARD", {.label = "Name", .value = "R1"}));
    c->appendControl(operand("DESC", {.label = "Description"}));
    tree.addObject(c);

    TsMessageBoxScript::answers({TsMessageBox::ok});
    QKCardEditorWindow* e = open(c);
    ASSERT_NE(e, nullptr);
    // The value holds an apostrophe, a double quote and a comma together, and it is refused. The
    // message names the field by its label in double quotes.
    e->inputControl(1)->setText("'it\",s");
    e->okButton().click();
    auto boxes = TsMessageBoxScript::shown();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.view().find("\"Description\""), std::string_view::npos)
        << boxes[0].text.str();
    EXPECT_FALSE(done.load());

    // A comma on its own is accepted, and the value is stored wrapped in single quotes.
    e->inputControl(1)->setText("x,MONITOR");
    e->okButton().click();
    ASSERT_TRUE(closedAndGone());
    EXPECT_EQ(c->firstControl()->next()->value(), "'x,MONITOR'");
}

} // namespace
