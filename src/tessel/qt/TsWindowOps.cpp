/*
 * Implements the window operations declared in TsWindowOps.h, most of them by running a lambda on
 * the GUI thread through tsOnGui and working on the QWidget behind a TsWindow. widgetOf yields
 * null when the window has no impl or its widget is gone, and the operation then does nothing or
 * answers false or 0. Open frames are found by mapping each of Qt's top-level widgets back to its
 * TsWindow. A note is a QPlainTextEdit made inert, and its height is measured on a separate
 * document. Typing sends key events straight to the window's own widget.
 */
#include "tessel/qt/TsWindowOps.h"

#include "tessel/qt/TsControls.h"
#include "tessel/qt/TsFrameWindow.h"
#include "tessel/qt/TsWindowImpl.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextDocument>

namespace {
// Null both without an impl and once the QPointer's widget has been destroyed.
QWidget* widgetOf(const TsWindow& w) {
    return w.impl() ? w.impl()->w() : nullptr;
}
} // namespace

void tsMinimize(TsFrameWindow& frame) {
    tsOnGui([&] {
        if (QWidget* w = widgetOf(frame))
            w->setWindowState(w->windowState() | Qt::WindowMinimized);
    });
}

bool tsIsMinimized(const TsFrameWindow& frame) {
    return tsOnGui([&] {
        QWidget* w = widgetOf(frame);
        return w && (w->windowState() & Qt::WindowMinimized);
    });
}

void tsRestore(TsFrameWindow& frame) {
    tsOnGui([&] {
        QWidget* w = widgetOf(frame);
        if (!w)
            return;
        // Only the minimised bit is cleared, so a frame that was maximised comes back maximised.
        w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
        w->show();
        w->raise();
        w->activateWindow();
    });
}

void tsModalToOwner(TsFrameWindow& frame) {
    tsOnGui([&] {
        // A frame that is already showing is left as it is.
        if (QWidget* w = widgetOf(frame); w && !w->isVisible())
            w->setWindowModality(Qt::WindowModal);
    });
}

std::vector<TsFrameWindow*> tsOpenFrames(unsigned long id) {
    return tsOnGui([&] {
        std::vector<TsFrameWindow*> frames;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            // Skips top-level widgets whose window is not a frame, and frames whose own widget is
            // some other one; a closed or hidden frame is also dropped, and an id of 0 lets every
            // frame through.
            auto* f = dynamic_cast<TsFrameWindow*>(TsWindowImpl::windowOf(w));
            if (f && f->impl()->w() == w && !f->isClosed() && w->isVisible() &&
                (id == 0 || f->id() == id))
                frames.push_back(f);
        }
        return frames;
    });
}

TsFrameWindow* tsOpenFrame(unsigned long id) {
    auto frames = tsOpenFrames(id);
    // The list's last entry is taken as the newest.
    return frames.empty() ? nullptr : frames.back();
}

TsFrameWindow* tsFrameOf(TsWindow* window) {
    // The walk starts at the window itself, so a frame answers with itself before any parent is
    // looked at.
    for (TsWindow* p = window; p; p = p->parent())
        if (auto* f = dynamic_cast<TsFrameWindow*>(p))
            return f;
    return nullptr;
}

void tsMakeNote(TsMultiLineEdit& edit) {
    tsOnGui([&] {
        auto* e = qobject_cast<QPlainTextEdit*>(widgetOf(edit));
        if (!e)
            return;
        e->setReadOnly(true);
        e->setFrameShape(QFrame::NoFrame);
        e->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        e->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        e->setTextInteractionFlags(Qt::NoTextInteraction);
        e->setFocusPolicy(Qt::NoFocus);
        e->viewport()->setCursor(Qt::ArrowCursor);
        // Wrapping at the widget's width makes the text's height depend on the width passed to
        // tsNoteHeight.
        e->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    });
}

int tsNoteHeight(TsMultiLineEdit& edit, int width) {
    return tsOnGui([&] {
        auto* e = qobject_cast<QPlainTextEdit*>(widgetOf(edit));
        if (!e)
            return 0;
        // The measuring is done on a throwaway document that has the note's font and text, laid
        // out at the asked width, so the note's own layout stays untouched.
        QTextDocument doc;
        doc.setDefaultFont(e->font());
        doc.setPlainText(e->toPlainText());
        doc.setTextWidth(width);
        return static_cast<int>(doc.size().height()) + 2 * e->frameWidth() +
               2 * static_cast<int>(e->document()->documentMargin());
    });
}

void tsTypeText(TsWindow& window, const TsString& text) {
    tsOnGui([&] {
        QWidget* w = widgetOf(window);
        if (!w)
            return;
        for (QChar c : toQ(text)) {
            // Each character goes as a press and a release that carry only its text, with no key
            // code and no modifiers; sendEvent delivers them at once to w itself, not to a focus
            // child.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(w, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(w, &release);
        }
    });
}
