/*
 * Carries each edit operation to the GUI thread through tsOnGui and works on the QPlainTextEdit
 * that editOf finds behind a TsMultiLineEdit. Every operation accepts a control with no such
 * widget: queries answer false or 0, actions do nothing, and copy and cut still return true
 * because there was nothing to hand over. Copy and cut share putOnClipboard, which reads the text
 * back to confirm the clipboard took it. Cut removes the selection only after that check passes.
 */
#include "tessel/qt/TsEditOps.h"

#include "tessel/qt/TsControls.h"
#include "tessel/qt/TsWindowImpl.h"

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QTextCursor>

namespace {
// Null when the control has no impl or its widget is not a QPlainTextEdit, so every caller checks
// the result before use.
QPlainTextEdit* editOf(TsMultiLineEdit& edit) {
    return edit.impl() ? qobject_cast<QPlainTextEdit*>(edit.impl()->w()) : nullptr;
}

// Puts the text on the clipboard and checks that it arrived there.
bool putOnClipboard(const QString& text) {
    QClipboard* cb = QApplication::clipboard();
    if (!cb)
        return false;
    cb->setText(text);
    // The read-back decides the answer: a clipboard that dropped or changed the text gives false.
    return cb->text() == text;
}
} // namespace

bool tsEditHasSelection(TsMultiLineEdit& edit) {
    return tsOnGui([&] {
        auto* e = editOf(edit);
        return e && e->textCursor().hasSelection();
    });
}

bool tsEditCopy(TsMultiLineEdit& edit) {
    return tsOnGui([&] {
        auto* e = editOf(edit);
        if (!e || !e->textCursor().hasSelection())
            return true;
        // selectedText marks line breaks with Unicode paragraph separators; turning them into '\n'
        // hands other programs ordinary lines.
        return putOnClipboard(
            e->textCursor().selectedText().replace(QChar::ParagraphSeparator, '\n'));
    });
}

bool tsEditCut(TsMultiLineEdit& edit) {
    return tsOnGui([&] {
        auto* e = editOf(edit);
        if (!e || !e->textCursor().hasSelection())
            return true;
        // The text leaves the control only once the clipboard holds it.
        if (!putOnClipboard(
                e->textCursor().selectedText().replace(QChar::ParagraphSeparator, '\n')))
            return false;
        // The cursor copy shares the edit's document, so removing through it changes the control's
        // text.
        e->textCursor().removeSelectedText();
        return true;
    });
}

bool tsEditPaste(TsMultiLineEdit& edit) {
    return tsOnGui([&] {
        auto* e = editOf(edit);
        QClipboard* cb = QApplication::clipboard();
        // Unlike copy and cut, a missing widget gives false here, as does an empty clipboard.
        if (!e || !cb || cb->text().isEmpty())
            return false;
        e->insertPlainText(cb->text());
        return true;
    });
}

bool tsEditCanUndo(TsMultiLineEdit& edit) {
    return tsOnGui([&] {
        auto* e = editOf(edit);
        return e && e->document()->isUndoAvailable();
    });
}

void tsEditUndo(TsMultiLineEdit& edit) {
    tsOnGui([&] {
        if (auto* e = editOf(edit))
            e->undo();
    });
}

void tsEditSetCursor(TsMultiLineEdit& edit, unsigned long position) {
    tsOnGui([&] {
        if (auto* e = editOf(edit)) {
            QTextCursor c = e->textCursor();
            // characterCount includes the document's closing paragraph separator, so the last
            // valid position is one less. For example, the text "abc" gives a count of 4, so a
            // requested position of 10 is clamped to 3, the end.
            c.setPosition(static_cast<int>(
                std::min<unsigned long>(position, e->document()->characterCount() - 1)));
            e->setTextCursor(c);
        }
    });
}

unsigned long tsEditCursor(TsMultiLineEdit& edit) {
    return tsOnGui([&]() -> unsigned long {
        auto* e = editOf(edit);
        // Counted in UTF-16 units from the start of the document; 0 also when there is no widget.
        return e ? static_cast<unsigned long>(e->textCursor().position()) : 0;
    });
}

TsString tsClipboardText() {
    return tsOnGui([] {
        QClipboard* cb = QApplication::clipboard();
        // An empty TsString when the application has no clipboard.
        return cb ? fromQ(cb->text()) : TsString();
    });
}

void tsSetClipboardText(const TsString& text) {
    tsOnGui([&] {
        if (QClipboard* cb = QApplication::clipboard())
            cb->setText(toQ(text));
    });
}
