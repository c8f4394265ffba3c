#include "tessel/qt/TsWindow.h"

#include "tessel/qt/TsApplication.h"
#include "tessel/qt/TsWindowImpl.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPalette>
#include <QPointer>
#include <QVariant>

#include <algorithm>
#include <atomic>

namespace {
constexpr const char* kSelfProperty = "tsWindow";
}

TsWindow* TsWindowImpl::windowOf(const QWidget* w) {
    for (const QWidget* p = w; p; p = p->parentWidget()) {
        QVariant v = p->property(kSelfProperty);
        if (v.isValid())
            return reinterpret_cast<TsWindow*>(v.value<quintptr>());
    }
    return nullptr;
}

void TsWindowImpl::tag(QWidget* w, TsWindow* self) {
    w->setProperty(kSelfProperty, QVariant::fromValue<quintptr>(reinterpret_cast<quintptr>(self)));
}

bool tsRunDialog(const TsWindowHandle& owner,
                 const std::function<QDialog*(QWidget* parent, bool onGui)>& make,
                 std::function<void(QDialog& dialog, int result)> finished) {
    TsApplication::ensure();
    // The dialog lives on the GUI thread; its end comes back through shared state so a
    // worker can wait in its own loop.
    struct State {
        std::atomic<bool> done{false};
        std::atomic<bool> gone{false}; // freed without finishing
        std::shared_ptr<TsThread> waiter;
    };
    auto st = std::make_shared<State>();
    const bool onGui = TsThread::isGuiThread();
    if (!onGui)
        st->waiter = TsThread::currentRef();
    QPointer<QDialog> dialog;
    tsOnGui([&] {
        // A frame is marked closed on this thread before anything of it is freed, so an
        // owner alive here stays whole until the dialog has its parent.
        TsWindow* o = owner.get();
        QWidget* parent = o && o->impl()->w() ? o->impl()->w()->window() : nullptr;
        QDialog* d = make(parent, onGui);
        QObject::connect(d, &QDialog::finished, d, [st, d, onGui, finished](int result) {
            if (st->done.load())
                return;
            if (finished)
                finished(*d, result);
            st->done.store(true);
            if (st->waiter)
                st->waiter->wake();
            if (!onGui)
                d->deleteLater();
        });
        if (!onGui) {
            // Its owner may close and free it without its finishing: the waiting thread then
            // goes on as if nobody had answered, instead of waiting for ever.
            // Both ends run on the GUI thread; gone is set before done so that a worker
            // that sees done never reads an answer from a dialog nobody answered.
            QObject::connect(d, &QObject::destroyed, [st] {
                if (st->done.load())
                    return;
                st->gone.store(true);
                st->done.store(true);
                st->waiter->wake();
            });
        }
        dialog = d;
        if (!onGui) {
            d->open();
            // A worker's dialog takes the keyboard as the GUI thread's own would.
            d->activateWindow();
        }
    });
    if (onGui) {
        if (dialog)
            dialog->exec();
        delete dialog.data();
        // A dialog that went with its owner or was hidden ended without an answer.
        return st->done.load();
    }
    st->waiter->runMessageLoop([st] { return st->done.load(); });
    if (st->done.load())
        return !st->gone.load();
    // The program is ending its jobs: the dialog goes unanswered.
    tsOnGui([&] {
        if (dialog)
            dialog->done(0);
    });
    return false;
}

static std::shared_ptr<TsThread> guiOwner() {
    TsApplication::ensure();
    return TsThread::gui();
}

TsWindow::TsWindow(unsigned long id, TsWindow* parent, const std::function<void*(void*)>& make)
    : TsEventTarget(guiOwner()), id_(id), parent_(parent), impl_(std::make_unique<TsWindowImpl>()) {
    impl_->self = this;
    tsOnGui([&] {
        QWidget* pw = parent && parent->impl_->inner ? parent->impl_->inner.data() : nullptr;
        auto* w = static_cast<QWidget*>(make(pw));
        impl_->widget = w;
        impl_->inner = w;
        TsWindowImpl::tag(w, this);
        if (parent) {
            parent->children_.push_back(this);
            if (parent->impl_->adopt)
                parent->impl_->adopt(w);
            else if (w->parentWidget() != pw)
                w->setParent(pw);
        }
    });
}

TsWindow::~TsWindow() {
    retire();
    tsOnGui([&] {
        if (parent_) {
            auto& sibs = parent_->children_;
            sibs.erase(std::remove(sibs.begin(), sibs.end(), this), sibs.end());
        }
        for (auto* c : children_)
            c->parent_ = nullptr;
        children_.clear();
        if (QWidget* w = impl_->widget.data()) {
            w->setProperty(kSelfProperty, QVariant());
            delete w;
        }
    });
}

void TsWindow::markClosed() {
    retire();
}

bool TsWindow::isValid() const {
    return tsOnGui([&] { return impl_->widget && state()->alive(); });
}

TsWindow& TsWindow::setOwner(TsWindow* owner) {
    owner_ = owner;
    return *this;
}

std::vector<TsWindow*> TsWindow::children() const {
    return tsOnGui([&] { return children_; });
}

TsWindow* TsWindow::windowWithId(unsigned long id) {
    return tsOnGui([&]() -> TsWindow* {
        std::vector<TsWindow*> todo{this};
        while (!todo.empty()) {
            TsWindow* w = todo.front();
            todo.erase(todo.begin());
            if (w->id_ == id)
                return w;
            todo.insert(todo.end(), w->children_.begin(), w->children_.end());
        }
        return nullptr;
    });
}

TsWindow& TsWindow::show(bool visible) {
    tsOnGui([&] {
        auto* w = impl_->w();
        if (!w)
            return;
        w->setVisible(visible);
        // A window the program opens takes the keyboard, as its first field expects; a
        // bare display has no window manager to hand it over.
        if (visible && w->isWindow() && !w->testAttribute(Qt::WA_ShowWithoutActivating))
            w->activateWindow();
    });
    return *this;
}

bool TsWindow::isVisible() const {
    return tsOnGui([&] {
        auto* w = impl_->w();
        return w && !w->isHidden();
    });
}

TsWindow& TsWindow::enable(bool enabled) {
    tsOnGui([&] {
        if (auto* w = impl_->w())
            w->setEnabled(enabled);
    });
    return *this;
}

bool TsWindow::isEnabled() const {
    return tsOnGui([&] {
        auto* w = impl_->w();
        return w && w->isEnabled();
    });
}

TsWindow& TsWindow::setFocus() {
    tsOnGui([&] {
        if (auto* w = impl_->w()) {
            w->setFocus(Qt::OtherFocusReason);
            // A field given the focus holds its text selected, so that typing replaces a
            // remembered value instead of running on from it (as Tab into it does).
            if (auto* e = qobject_cast<QLineEdit*>(w))
                e->selectAll();
            else if (auto* c = qobject_cast<QComboBox*>(w); c && c->lineEdit())
                c->lineEdit()->selectAll();
        }
    });
    return *this;
}

bool TsWindow::hasFocus() const {
    return tsOnGui([&] {
        auto* w = impl_->w();
        if (!w)
            return false;
        // Only what holds the keyboard now: a control that will take it once its frame
        // shows, or shows again, does not, and keys pressed meanwhile are not meant for it.
        QWidget* focus = QApplication::focusWidget();
        return w->hasFocus() || (focus && w->isAncestorOf(focus));
    });
}

TsString TsWindow::text() const {
    return tsOnGui([&] {
        auto* w = impl_->w();
        return w ? fromQ(w->windowTitle()) : TsString();
    });
}

TsWindow& TsWindow::setText(const TsString& text) {
    tsOnGui([&] {
        if (auto* w = impl_->w())
            w->setWindowTitle(toQ(text));
    });
    return *this;
}

TsWindow& TsWindow::setFont(const TsFont& font) {
    tsOnGui([&] {
        auto* w = impl_->w();
        if (!w)
            return;
        QFont f(toQ(font.name));
        if (font.pointSize > 0)
            f.setPointSize(font.pointSize);
        f.setBold(font.bold);
        f.setItalic(font.italic);
        // Keep the asked-for face name even when the system substitutes another.
        w->setProperty("tsFontName", toQ(font.name));
        w->setFont(f);
        for (auto* c : w->findChildren<QWidget*>())
            c->setProperty("tsFontName", toQ(font.name));
    });
    return *this;
}

TsFont TsWindow::font() const {
    return tsOnGui([&] {
        TsFont out;
        auto* w = impl_->w();
        if (!w)
            return out;
        QFont f = w->font();
        QVariant n = w->property("tsFontName");
        out.name = n.isValid() ? fromQ(n.toString()) : fromQ(f.family());
        out.pointSize = f.pointSize();
        out.bold = f.bold();
        out.italic = f.italic();
        return out;
    });
}

TsWindow& TsWindow::setBackgroundColor(const TsColor& c) {
    tsOnGui([&] {
        auto* w = impl_->w();
        if (!w)
            return;
        QPalette p = w->palette();
        p.setColor(QPalette::Window, toQ(c));
        p.setColor(QPalette::Base, toQ(c));
        p.setColor(QPalette::Button, toQ(c));
        w->setPalette(p);
        w->setAutoFillBackground(true);
    });
    return *this;
}

TsColor TsWindow::backgroundColor() const {
    return tsOnGui([&] {
        auto* w = impl_->w();
        QColor q = w ? w->palette().color(QPalette::Window) : QColor();
        return TsColor{q.red(), q.green(), q.blue()};
    });
}

TsWindow& TsWindow::setForegroundColor(const TsColor& c) {
    tsOnGui([&] {
        auto* w = impl_->w();
        if (!w)
            return;
        QPalette p = w->palette();
        p.setColor(QPalette::WindowText, toQ(c));
        p.setColor(QPalette::Text, toQ(c));
        p.setColor(QPalette::ButtonText, toQ(c));
        w->setPalette(p);
    });
    return *this;
}

TsColor TsWindow::foregroundColor() const {
    return tsOnGui([&] {
        auto* w = impl_->w();
        QColor q = w ? w->palette().color(QPalette::WindowText) : QColor();
        return TsColor{q.red(), q.green(), q.blue()};
    });
}

TsWindow& TsWindow::setMinimumSize(const TsSize& s) {
    tsOnGui([&] {
        if (auto* w = impl_->w())
            w->setMinimumSize(s.width, s.height);
    });
    return *this;
}

TsSize TsWindow::minimumSize() const {
    return tsOnGui([&] {
        auto* w = impl_->w();
        return w ? TsSize{w->minimumWidth(), w->minimumHeight()} : TsSize{};
    });
}

TsSize TsWindow::size() const {
    return tsOnGui([&] {
        auto* w = impl_->w();
        return w ? TsSize{w->width(), w->height()} : TsSize{};
    });
}

TsWindow& TsWindow::sizeTo(const TsSize& s) {
    tsOnGui([&] {
        if (auto* w = impl_->w())
            w->resize(s.width, s.height);
    });
    return *this;
}

TsWindow& TsWindow::refresh() {
    tsOnGui([&] {
        if (auto* w = impl_->w())
            w->update();
    });
    return *this;
}
