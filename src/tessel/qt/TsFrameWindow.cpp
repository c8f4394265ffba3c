#include "tessel/qt/TsFrameWindow.h"

#include "tessel/core/TsMenuResource.h"
#include "tessel/core/TsResources.h"
#include "tessel/core/TsStringTable.h"
#include "tessel/qt/TsApplication.h"
#include "tessel/qt/TsWindowImpl.h"
#include "tessel/qt/TsWindowOps.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

// The frame's input in progress on the GUI thread, and a close whose news to the owner
// waits for it to end. Kept apart from the frame: a scope whose handler waited in a nested
// loop while the frame went ends without touching it.
struct TsFrameWindow::Input {
    int depth = 0;
    TsFrameWindow* pending = nullptr;
};

class TsFrameWindow::InputScope {
public:
    explicit InputScope(TsFrameWindow& f) : input_(f.input_) { ++input_->depth; }
    ~InputScope() {
        if (--input_->depth == 0 && input_->pending)
            std::exchange(input_->pending, nullptr)->release();
    }
    InputScope(const InputScope&) = delete;
    InputScope& operator=(const InputScope&) = delete;

private:
    std::shared_ptr<Input> input_;
};

// The frame's widget: forwards the title bar's close to the frame.
class TsFrameWidget : public QMainWindow {
public:
    explicit TsFrameWidget(TsFrameWindow* f) : frame(f) {}
    TsFrameWindow* frame;
    bool forcing = false;

protected:
    void closeEvent(QCloseEvent* e) override {
        if (forcing || frame->isClosed() || !frame->state()->alive()) {
            e->accept();
            return;
        }
        TsFrameWindow::InputScope input(*frame);
        TsEvent ev;
        ev.kind = TsEvent::Close;
        if (frame->dispatchEvent(ev)) {
            e->ignore();
            return;
        }
        e->accept();
        frame->finishClose();
    }
    // Enter that no control took presses the frame's default button, as in a dialog.
    void keyPressEvent(QKeyEvent* e) override {
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
            (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            for (QPushButton* b : findChildren<QPushButton*>()) {
                if (b->isDefault() && b->isEnabled() && b->isVisibleTo(this)) {
                    e->accept();
                    b->click();
                    return;
                }
            }
        }
        QMainWindow::keyPressEvent(e);
    }
};

namespace {

TsFrameWidget* frameWidget(const TsFrameWindow* f) {
    return static_cast<TsFrameWidget*>(f->impl()->w());
}

void sendCommand(TsFrameWindow* f, unsigned long id, int source) {
    if (!f || f->isClosed() || !f->state()->alive())
        return;
    TsEvent e = TsEvent::command(id, source);
    f->dispatchEvent(e);
}

QKeySequence keyOf(const TsString& key) {
    TsString k = key;
    // Names as the resource writes them; Qt spells two of them differently.
    QString q = toQ(k);
    q.replace("Insert", "Ins").replace("Delete", "Del");
    return QKeySequence(q, QKeySequence::PortableText);
}

} // namespace

TsMenuBar::TsMenuBar(TsFrameWindow* frame, unsigned long menuId) : frame_(frame) {
    if (!frame_->menuBar_)
        frame_->menuBar_ = this;
    if (menuId)
        setMenu(menuId);
}

TsMenuBar::~TsMenuBar() {
    if (frame_->menuBar_ == this)
        frame_->menuBar_ = nullptr;
}

TsMenuBar& TsMenuBar::setMenu(unsigned long menuId) {
    auto defs = TsMenuResource::loadMenu(menuId);
    tsOnGui([&] {
        auto* mw = frameWidget(frame_);
        if (!mw)
            return;
        QMenuBar* bar = mw->menuBar();
        bar->clear();
        TsFrameWindow* frame = frame_;
        fill(bar, defs, [frame](unsigned long id) { sendCommand(frame, id, 0); });
    });
    return *this;
}

// ---- frame ----------------------------------------------------------------------------

TsFrameWindow::TsFrameWindow(unsigned long resourceId, TsWindow* parent, TsWindow* owner,
                             unsigned style)
    : TsWindow(resourceId, parent,
               [this](void*) -> void* {
                   auto* w = new TsFrameWidget(this);
                   w->setAttribute(Qt::WA_DeleteOnClose, false);
                   return w;
               }),
      input_(std::make_shared<Input>()), style_(style) {
    setOwner(owner);
    if (!TsThread::isGuiThread()) {
        logicalOwner_ = TsThread::currentRef();
        // Looked at on the GUI thread, where the frame closes: a frame closed by then may
        // already be gone.
        ownedAs_ = logicalOwner_->addOwnedWindow([this, st = state()] {
            tsOnGui([&] {
                if (st->alive())
                    closeNow();
            });
        });
    }
    tsOnGui([&] {
        auto* w = frameWidget(this);
        if (TsStringTable::has(resourceId))
            w->setWindowTitle(toQ(TsStringTable::get(resourceId)));
        Qt::WindowFlags flags = Qt::Window | Qt::WindowTitleHint | Qt::CustomizeWindowHint;
        if (style & systemMenu)
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (style & minimizeButton)
            flags |= Qt::WindowMinimizeButtonHint;
        if (style & maximizeButton)
            flags |= Qt::WindowMaximizeButtonHint;
        if (style & noTaskList)
            flags |= Qt::Tool;
        if (owner && owner->impl()->w()) {
            // An owned frame stays above its owner without sitting inside it.
            w->setParent(owner->impl()->w()->window(), flags);
        } else {
            w->setWindowFlags(flags);
        }
        if ((style & acceleratorResource) && TsMenuResource::hasAccelerators(resourceId)) {
            for (const auto& a : TsMenuResource::loadAccelerators(resourceId)) {
                auto* sc = new QShortcut(keyOf(a.key), w);
                sc->setContext(Qt::WindowShortcut);
                unsigned long cmd = a.command;
                QObject::connect(sc, &QShortcut::activated, sc, [this, cmd] {
                    if (!state()->alive())
                        return;
                    // A command whose menu item is disabled is out of reach by every road,
                    // its key included.
                    if (TsMenuBar* bar = menuBar();
                        bar && bar->hasItem(cmd) && !bar->isItemEnabled(cmd))
                        return;
                    sendCommand(this, cmd, 2);
                });
            }
        }
    });
    if ((style & menuResource) && TsMenuResource::hasMenu(resourceId))
        ownMenu_ = std::make_unique<TsMenuBar>(this, resourceId);
}

TsFrameWindow::~TsFrameWindow() {
    retire();
    ownMenu_.reset();
    tsOnGui([&] {
        if (auto* w = frameWidget(this)) {
            w->forcing = true;
            w->hide();
        }
        autoDelete_ = false;
        finishClose();
        // Going now, even while a handler of it waits in a nested loop.
        if (input_->pending == this) {
            input_->pending = nullptr;
            release();
        }
    });
}

TsString TsFrameWindow::text() const {
    return TsWindow::text();
}

TsWindow& TsFrameWindow::setText(const TsString& text) {
    return TsWindow::setText(text);
}

TsFrameWindow& TsFrameWindow::setClient(TsWindow* client) {
    tsOnGui([&] {
        client_ = client;
        if (auto* w = frameWidget(this); w && client && client->impl()->w()) {
            w->setCentralWidget(client->impl()->w());
            client->impl()->w()->show();
        }
    });
    return *this;
}

TsFrameWindow& TsFrameWindow::setIcon(unsigned long iconId) {
    tsOnGui([&] {
        bool found = false;
        auto data = TsResources::find("icons/" + std::to_string(iconId) + ".xpm", &found);
        QPixmap pm;
        if (found && pm.loadFromData(reinterpret_cast<const uchar*>(data.data()),
                                     static_cast<uint>(data.size()), "XPM"))
            frameWidget(this)->setWindowIcon(QIcon(pm));
    });
    return *this;
}

TsFrameWindow& TsFrameWindow::centerOnDesktop() {
    tsOnGui([&] {
        auto* w = frameWidget(this);
        if (auto* s = QGuiApplication::primaryScreen()) {
            QRect r = s->availableGeometry();
            w->move(r.center() - QPoint(w->width() / 2, w->height() / 2));
        }
    });
    return *this;
}

TsFrameWindow& TsFrameWindow::activate() {
    tsOnGui([&] {
        auto* w = frameWidget(this);
        w->show();
        w->raise();
        w->activateWindow();
    });
    return *this;
}

void TsFrameWindow::close() {
    tsOnGui([&] {
        if (auto* w = frameWidget(this))
            w->close();
    });
}

void TsFrameWindow::closeNow() {
    tsOnGui([&] {
        if (closed_.load())
            return;
        if (auto* w = frameWidget(this)) {
            w->forcing = true;
            w->close();
            w->forcing = false;
        }
        if (!closed_.load())
            finishClose();
    });
}

std::vector<TsFrameWindow*> TsFrameWindow::ownedFrames() const {
    return tsOnGui([&] {
        std::vector<TsFrameWindow*> owned;
        // Only the pointer is compared: an owner that has gone is never looked into.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* f = dynamic_cast<TsFrameWindow*>(TsWindowImpl::windowOf(w));
            if (f && f != this && f->impl()->w() == w && f->owner() == this && !f->isClosed())
                owned.push_back(f);
        }
        return owned;
    });
}

bool TsFrameWindow::closeOwnedFrames() {
    // One at a time, each found afresh: a close may open or take down other frames.
    std::vector<TsWindowHandle> asked;
    for (;;) {
        TsFrameWindow* next = nullptr;
        for (TsFrameWindow* f : ownedFrames())
            if (std::none_of(asked.begin(), asked.end(),
                             [f](const TsWindowHandle& h) { return h.get() == f; }))
                next = f;
        if (!next)
            break;
        asked.emplace_back(next);
        next->close();
    }
    return ownedFrames().empty();
}

void TsFrameWindow::finishClose() {
    if (finished_)
        return;
    finished_ = true;
    // Those it owns go first, while it is still whole for anything their closing asks of it.
    for (TsFrameWindow* f : ownedFrames())
        f->closeNow();
    closed_.store(true);
    // From here on the operator's input to the frame is dropped.
    markClosed();
    if (auto* w = frameWidget(this))
        w->hide();
    closed();
    auto watchers = std::move(closeWatchers_);
    for (auto& fn : watchers)
        fn();
    if (input_->depth > 0)
        input_->pending = this;
    else
        release();
}

void TsFrameWindow::closeSelfDeletingFrames() {
    std::vector<std::pair<TsFrameWindow*, std::shared_ptr<TsTargetState>>> open;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* fw = dynamic_cast<TsFrameWidget*>(w);
            fw && fw->frame->autoDelete_ && !fw->frame->isClosed())
            open.emplace_back(fw->frame, fw->frame->state());
    // One frame's close may take another down.
    for (auto& [frame, st] : open)
        if (st->alive())
            frame->closeNow();
}

void TsFrameWindow::release() {
    // The last the GUI thread does with the frame: from here on its owner may take it down.
    if (autoDelete_) {
        autoDelete_ = false;
        auto* self = this;
        TsThread::gui()->post([self] { delete self; });
    }
    auto owner = std::move(logicalOwner_);
    auto waiters = std::move(modalWaiters_);
    auto released = released_;
    if (owner)
        owner->removeOwnedWindow(ownedAs_);
    released->store(true);
    for (auto& t : waiters)
        t->wake();
}

bool TsFrameWindow::dispatchEvent(TsEvent& event) {
    if (!TsThread::isGuiThread())
        return TsEventTarget::dispatchEvent(event);
    InputScope input(*this);
    return TsEventTarget::dispatchEvent(event);
}

bool TsFrameWindow::deliverInput(TsWindow* window, const std::function<void()>& fn) {
    TsFrameWindow* f = tsFrameOf(window);
    if (!f) {
        fn();
        return true;
    }
    if (f->isClosed() || !f->state()->alive())
        return false;
    InputScope input(*f);
    fn();
    return true;
}

TsFrameWindow& TsFrameWindow::setAutoDeleteObject(bool on) {
    tsOnGui([&] { autoDelete_ = on; });
    return *this;
}

void TsFrameWindow::whenClosed(std::function<void()> fn) {
    tsOnGui([&] {
        if (closed_.load())
            fn();
        else
            closeWatchers_.push_back(std::move(fn));
    });
}

unsigned long TsFrameWindow::showModallyOverOwner() {
    modalOverOwner_ = true;
    return showModally();
}

unsigned long TsFrameWindow::showModally() {
    if (TsThread::isGuiThread()) {
        if (closed_.load())
            return result_;
        QEventLoop loop;
        auto* w = frameWidget(this);
        // A frame made modal to its owner alone (tsModalToOwner, or shown over its owner)
        // stays so; everything else blocks the whole program.
        if (modalOverOwner_ && w->parentWidget())
            w->setWindowModality(Qt::WindowModal);
        else if (w->windowModality() == Qt::NonModal)
            w->setWindowModality(Qt::ApplicationModal);
        closeWatchers_.push_back([&loop] { loop.quit(); });
        w->show();
        loop.exec();
        return result_;
    }
    auto me = TsThread::currentRef();
    auto released = released_;
    bool already = tsOnGui([&] {
        if (closed_.load())
            return true;
        modalWaiters_.push_back(me);
        frameWidget(this)->show();
        return false;
    });
    if (!already) {
        me->runMessageLoop([released] { return released->load(); });
        // The program is ending its jobs: the frame closes unanswered before its worker goes on.
        if (!released->load())
            closeNow();
    }
    return result_;
}

void TsFrameWindow::dismiss(unsigned long result) {
    tsOnGui([&] { result_ = result; });
    closeNow();
}

bool TsFrameWindow::postCommand(unsigned long id) {
    return TsTargetHandle(this).post(TsEvent::command(id));
}

void TsFrameWindow::retire() {
    tsOnGui([&] { TsEventTarget::retire(); });
    // Also once the GUI thread has ended, when nothing is delivered any more.
    TsEventTarget::retire();
}
