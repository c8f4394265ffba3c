// The Text Find dialog over a multi-line edit.
#include "gui/QKTextFindDialog.h"
#include "gui/core/QKSettingsStore.h"
#include "model/core/QKIds.h"
#include "tessel/qt/TsFormParts.h"
#include "tessel/qt/TsMessageBox.h"
#include "tessel/testing/TsDialogScripts.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The edit is the frame's client. The message box script starts with no answers and is stopped in
// TearDown, so each test sees only its own boxes.
class TextFindDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        frame.setClient(&edit);
        TsMessageBoxScript::answers({});
    }
    void TearDown() override { TsMessageBoxScript::stop(); }

    // open builds a dialog over the fixture's edit and frame, with the reverse option taken from
    // the argument.
    std::unique_ptr<QKTextFindDialog> open(bool reverse = false) {
        return std::make_unique<QKTextFindDialog>(settings, nullptr, frameTextFind, &edit, reverse,
                                                  &frame);
    }
    std::pair<unsigned long, unsigned long> selection() {
        auto s = tsSelection(edit);
        return {s.start, s.length};
    }

    QKSettingsStore settings;
    // Points at the settings' find history array, which the tests fill and read directly.
    TsString* history = settings.histories().outputFind;
    TsFrameWindow frame{1, nullptr, nullptr, TsFrameWindow::dialogStyle};
    TsMultiLineEdit edit{2, &frame};
};

TEST_F(TextFindDialogTest, ForwardWalksAllHitsThenSaysNoMore) {
    edit.setText("abc ABC abc");
    auto d = open();
    d->findText().setText("abc");
    d->caseSensitive().select();
    // In "abc ABC abc" with case sensitivity, the first hit is at 0 (right at the cursor). The
    // next skips ABC and lands at 8, and a third find fails with the box.
    EXPECT_TRUE(d->find());
    EXPECT_EQ(selection(), (std::pair<unsigned long, unsigned long>{0, 3}))
        << "a hit right at the cursor";
    EXPECT_TRUE(d->find());
    EXPECT_EQ(selection(), (std::pair<unsigned long, unsigned long>{8, 3}));
    EXPECT_FALSE(d->find());
    auto boxes = TsMessageBoxScript::shown();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "No (more) occurrences of \"abc\".");
    EXPECT_EQ(boxes[0].title, "Find");
    EXPECT_EQ(selection(), (std::pair<unsigned long, unsigned long>{8, 3}))
        << "the selection stays";
    EXPECT_EQ(history[0], "abc");
    EXPECT_EQ(history[1], "") << "the same text is stored once";
}

TEST_F(TextFindDialogTest, CaseInsensitiveAndReverseOverWideCharacters) {
    edit.setText("\xC3\xA9t\xC3\xA9 xyz \xE2\x82\xAC XYZ");
    auto d = open(true);
    EXPECT_TRUE(d->reverseSearch().isSelected());
    // The cursor is placed at 13, the end of the text. Searching in reverse and ignoring case
    // finds XYZ at 10 first and then xyz at 4.
    edit.selectRange(13, 0);
    d->findText().setText("xyz");
    d->caseSensitive().deselect();
    EXPECT_TRUE(d->find());
    EXPECT_EQ(selection(), (std::pair<unsigned long, unsigned long>{10, 3}));
    EXPECT_TRUE(d->find());
    EXPECT_EQ(selection(), (std::pair<unsigned long, unsigned long>{4, 3}));
    EXPECT_FALSE(d->find());
}

TEST_F(TextFindDialogTest, HistoryFillsTheListNewestFirst) {
    history[0] = "newest";
    history[1] = "older";
    auto d = open();
    EXPECT_EQ(d->findText().text(), "newest");
    EXPECT_EQ(d->findText().items(), (std::vector<TsString>{"newest", "older"}));
    // The new text becomes the first list item, and the stored entries move down one place, so
    // older goes from entry 1 to entry 2.
    d->findText().setText("third");
    d->find();
    EXPECT_EQ(d->findText().itemText(0), "third");
    EXPECT_EQ(history[2], "older");
}

TEST_F(TextFindDialogTest, SearchAfterTheTextWindowWentTouchesNothing) {
    auto otherFrame =
        std::make_unique<TsFrameWindow>(3, nullptr, nullptr, TsFrameWindow::dialogStyle);
    auto otherEdit = std::make_unique<TsMultiLineEdit>(4, otherFrame.get());
    otherEdit->setText("abc");
    auto d = std::make_unique<QKTextFindDialog>(settings, nullptr, frameTextFind, otherEdit.get(),
                                                false, otherFrame.get());
    // The edit and its frame are destroyed while the dialog lives. The find then returns false
    // without a box, and the dialog closes itself.
    otherEdit.reset();
    otherFrame.reset();
    d->findText().setText("abc");
    EXPECT_FALSE(d->find());
    EXPECT_TRUE(TsMessageBoxScript::shown().empty());
    EXPECT_TRUE(d->isClosed()) << "a dialog without its text window goes too";
}

} // namespace
