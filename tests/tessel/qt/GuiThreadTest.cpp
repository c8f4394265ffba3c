#include "tessel/qt/TsApplication.h"
#include "tessel/qt/TsControls.h"
#include "tessel/qt/TsFileDialog.h"
#include "tessel/qt/TsFrameWindow.h"
#include "tessel/qt/TsMessageBox.h"
#include "tessel/qt/TsTimer.h"
#include "tessel/qt/TsWindowImpl.h"
#include "tessel/qt/TsWindowOps.h"
#include "tessel/testing/TsDialogScripts.h"
#include "tessel/testing/TsOperatorInput.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {

struct GuiThread : ::testing::Test {
    void SetUp() override {
        TsApplication::ensure();
        TsMessageBoxScript::stop();
    }
    void TearDown() override { TsMessageBoxScript::stop(); }
};

// Waits for cond while the GUI thread serves its windows. A wait that fails ends the
// test's workers before the test returns, so that none is left holding its locals.
bool waitOrEndWorkers(const std::function<bool()>& cond) {
    if (TsApplication::waitUntil(cond))
        return true;
    TsThread::endWorkers(std::chrono::seconds(20));
    return false;
}

// Waits for cond without serving anything, for a test that needs the GUI thread busy.
bool waitBusy(const std::function<bool()>& cond) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!cond()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A dialog that counts the commands it takes.
struct CountingFrame : TsFrameWindow, TsCommandHandler {
    explicit CountingFrame(unsigned long id) : TsFrameWindow(id, nullptr, nullptr, dialogStyle) {
        handleEventsFor(this);
    }
    bool command(TsEvent& e) override {
        ++commands;
        ranOnGui = TsThread::isGuiThread();
        return e.id != 0;
    }
    std::atomic<int> commands{0};
    std::atomic<bool> ranOnGui{false};
};

TEST_F(GuiThread, WorkerAndGuiSendingToEachOtherDoNotDeadlock) {
    constexpr int rounds = 10000;
    std::promise<std::shared_ptr<TsThread>> ready;
    std::atomic<int> ranOnGui{0}, ranOnWorker{0};
    std::atomic<bool> workerDone{false}, guiDone{false};
    auto gui = TsThread::gui();
    TsThread::start([&] {
        ready.set_value(TsThread::currentRef());
        for (int i = 0; i < rounds; ++i)
            ASSERT_TRUE(gui->send([&] { ++ranOnGui; }));
        workerDone = true;
        TsThread::current()->runMessageLoop([&] { return guiDone.load(); });
    });
    auto worker = ready.get_future().get();
    for (int i = 0; i < rounds; ++i)
        ASSERT_TRUE(worker->send([&] { ++ranOnWorker; }));
    guiDone = true;
    worker->wake();
    ASSERT_TRUE(TsApplication::waitUntil([&] { return workerDone.load(); }));
    EXPECT_EQ(ranOnGui.load(), rounds);
    EXPECT_EQ(ranOnWorker.load(), rounds);
}

// A long job from a worker, sent in slices, leaves the GUI thread's loop its turn between
// two: a timer of the GUI thread fires between every two slices.
TEST_F(GuiThread, SlicesFromAWorkerLetTheGuiLoopRunBetweenThem) {
    std::atomic<int> ticks{0};
    TsTimer timer;
    timer.start(0, [&] { ++ticks; });
    std::vector<int> ticksAtSlice;
    std::atomic<int> betweens{0};
    std::atomic<bool> slicesOnGui{true}, betweensOnWorker{true}, done{false};
    TsThread::start([&] {
        int left = 6;
        TsApplication::runInSlices(
            [&] {
                slicesOnGui = slicesOnGui && TsThread::isGuiThread();
                ticksAtSlice.push_back(ticks.load());
                return --left > 0;
            },
            [&] {
                ++betweens;
                betweensOnWorker = betweensOnWorker && !TsThread::isGuiThread();
            });
        done = true;
    });
    ASSERT_TRUE(TsApplication::waitUntil([&] { return done.load(); }));
    timer.stop();
    ASSERT_EQ(ticksAtSlice.size(), 6u);
    for (std::size_t i = 1; i < ticksAtSlice.size(); ++i)
        EXPECT_GT(ticksAtSlice[i], ticksAtSlice[i - 1]) << "slice " << i;
    EXPECT_EQ(betweens.load(), 6);
    EXPECT_TRUE(slicesOnGui.load());
    EXPECT_TRUE(betweensOnWorker.load());
}

// A program that ends its workers serves their sends but does not go round its loop: a
// worker's long job in slices still ends, and ends in time, instead of waiting for a turn
// of the loop that never comes and going on after the program stopped waiting for it.
TEST_F(GuiThread, SlicesFromAWorkerEndWhileTheProgramEndsItsWorkers) {
    constexpr int slices = 6;
    std::atomic<int> ran{0};
    std::atomic<bool> done{false};
    TsThread::start([&] {
        TsApplication::runInSlices([&] { return ++ran < slices; });
        done = true;
    });
    EXPECT_TRUE(TsThread::endWorkers(std::chrono::seconds(5)));
    EXPECT_TRUE(done.load());
    EXPECT_EQ(ran.load(), slices);
}

TEST_F(GuiThread, SendToClosedWindowIsNotHandled) {
    CountingFrame f(500);
    TsTargetHandle h(&f);
    EXPECT_TRUE(h.sendCommand(1));
    EXPECT_EQ(f.commands.load(), 1);
    f.close();
    EXPECT_TRUE(f.isClosed());
    EXPECT_FALSE(h.alive());
    EXPECT_FALSE(h.sendCommand(1));
    // From a worker as well.
    std::atomic<int> answer{-1};
    TsThread::start([&] { answer = h.sendCommand(1) ? 1 : 0; });
    ASSERT_TRUE(TsApplication::waitUntil([&] { return answer.load() >= 0; }));
    EXPECT_EQ(answer.load(), 0);
    EXPECT_EQ(f.commands.load(), 1);
}

TEST_F(GuiThread, CommandsFromAWorkerRunOnTheGuiThread) {
    CountingFrame f(501);
    std::atomic<int> result{-1};
    TsThread::start([&] { result = TsTargetHandle(&f).sendCommand(7) ? 1 : 0; });
    ASSERT_TRUE(TsApplication::waitUntil([&] { return result.load() >= 0; }));
    EXPECT_EQ(result.load(), 1);
    EXPECT_TRUE(f.ranOnGui.load());
}

TEST_F(GuiThread, ScriptedMessageBoxesAnswerOnGuiAndWorker) {
    TsMessageBoxScript::answers({TsMessageBox::no, TsMessageBox::cancel});
    TsMessageBox box;
    box.setTitle("T");
    EXPECT_EQ(box.show("first", TsMessageBox::yesNoButton, TsMessageBox::queryIcon, 2),
              TsMessageBox::no);

    // A worker waits in its own loop while the GUI stays live.
    std::atomic<TsAnswer> answer{TsAnswer::ok};
    auto worker = TsThread::start([&] {
        TsMessageBox b;
        b.setTitle("W");
        answer = b.show("second", TsMessageBox::yesNoCancelButton, TsMessageBox::warningIcon, 1);
    });
    ASSERT_TRUE(waitOrEndWorkers([&] { return worker->ended(); }));
    EXPECT_EQ(answer.load(), TsMessageBox::cancel);

    // With the queue empty a box takes its default button.
    EXPECT_EQ(box.show("third", TsMessageBox::okCancelButton, TsMessageBox::errorIcon, 2),
              TsMessageBox::cancel);
    EXPECT_EQ(box.show("fourth", TsMessageBox::okButton), TsMessageBox::ok);

    auto shown = TsMessageBoxScript::shown();
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0].text, "first");
    EXPECT_EQ(shown[0].title, "T");
    EXPECT_EQ(shown[0].buttons, TsMessageBox::yesNoButton);
    EXPECT_EQ(shown[0].icon, TsMessageBox::queryIcon);
    EXPECT_EQ(shown[0].defaultButton, 2);
    EXPECT_EQ(shown[1].text, "second");
    EXPECT_EQ(shown[1].answer, TsMessageBox::cancel);
}

// A window that closes and goes while a dialog of its own is open takes the dialog along:
// whoever asked sees it as cancelled, also when the operator had typed an answer into it,
// whether it was shown on the GUI thread or from a worker.
TEST_F(GuiThread, ADialogThatGoesWithItsOwnerIsCancelled) {
    for (bool fromWorker : {false, true}) {
        for (bool fileDialog : {false, true}) {
            SCOPED_TRACE(std::string(fromWorker ? "from a worker, " : "on the GUI thread, ") +
                         (fileDialog ? "file dialog" : "plain dialog"));
            auto* owner = new TsFrameWindow(506, nullptr, nullptr, TsFrameWindow::dialogStyle);
            owner->show();
            const TsWindowHandle handle(owner);
            TsFileDialog::Settings settings{"Open", "Open", "*.QKS", false};
            std::atomic<int> answer{-1}; // 1 for confirmed
            TsString typed;
            auto ask = [&] {
                const bool confirmed =
                    fileDialog
                        ? TsFileDialog::choose(settings, handle)
                        : tsRunDialog(
                              handle, [](QWidget* parent, bool) { return new QDialog(parent); },
                              nullptr);
                answer = confirmed ? 1 : 0;
            };
            // Once the dialog shows, the operator types a name and its owner goes.
            QTimer watch;
            QObject::connect(&watch, &QTimer::timeout, [&] {
                auto* d = owner ? owner->impl()->w()->findChild<QDialog*>() : nullptr;
                if (!d || !d->isVisible())
                    return;
                if (QApplication::activeWindow() != d) {
                    d->activateWindow();
                    return;
                }
                tsTypeText("chosen.QKS");
                if (auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget()))
                    typed = fromQ(edit->text());
                delete owner;
                owner = nullptr;
            });
            watch.start(5);
            if (fromWorker)
                TsThread::start(ask);
            else
                ask();
            ASSERT_TRUE(TsApplication::waitUntil([&] { return answer.load() != -1; }));
            EXPECT_EQ(owner, nullptr);
            EXPECT_EQ(answer.load(), 0);
            EXPECT_EQ(settings.fileName, "*.QKS");
            if (fileDialog) {
                EXPECT_EQ(typed, "chosen.QKS");
            }
        }
    }
}

TEST_F(GuiThread, ModalFrameFromAWorkerBlocksOnlyThatWorker) {
    std::atomic<TsFrameWindow*> frame{nullptr};
    std::atomic<unsigned long> result{0};
    std::atomic<int> ownedWhileOpen{-1}, ownedAfter{-1};
    std::atomic<bool> done{false};
    TsThread::start([&] {
        {
            TsFrameWindow f(502, nullptr, nullptr, TsFrameWindow::dialogStyle);
            ownedWhileOpen = TsThread::current()->ownedWindows();
            frame = &f;
            result = f.showModally();
            ownedAfter = TsThread::current()->ownedWindows();
            frame = nullptr;
        }
        done = true;
    });
    ASSERT_TRUE(waitOrEndWorkers([&] { return frame.load() != nullptr; }));
    // The GUI thread is free while the worker waits.
    TsApplication::processEvents();
    frame.load()->dismiss(42);
    ASSERT_TRUE(waitOrEndWorkers([&] { return done.load(); }));
    EXPECT_EQ(result.load(), 42u);
    EXPECT_EQ(ownedWhileOpen.load(), 1);
    EXPECT_EQ(ownedAfter.load(), 0);
}

TEST_F(GuiThread, ModalFrameOnGuiReturnsWhenClosed) {
    TsFrameWindow f(503, nullptr, nullptr, TsFrameWindow::dialogStyle);
    TsThread::gui()->post([&] { f.dismiss(9); });
    EXPECT_EQ(f.showModally(), 9u);
    EXPECT_TRUE(f.isClosed());
}

// The program's loop ends with a frame open that deletes itself once closed (a notice it
// left on screen): the frame closes and goes before run() returns, whether it is owned by
// none or by a frame that someone else takes down later (which stays as it is until then).
TEST_F(GuiThread, FramesThatDeleteThemselvesGoWhenTheLoopEnds) {
    struct Note : TsFrameWindow {
        Note(TsWindow* owner, bool& gone)
            : TsFrameWindow(506, nullptr, owner, dialogStyle), gone_(gone) {}
        ~Note() override {
            retire();
            gone_ = true;
        }
        bool& gone_;
    };
    for (bool owned : {true, false}) {
        SCOPED_TRACE(owned ? "owned by a frame left open" : "owned by none");
        TsFrameWindow main(505, nullptr, nullptr, TsFrameWindow::dialogStyle);
        main.show();
        TsFrameWindow kept(507, nullptr, nullptr, TsFrameWindow::dialogStyle);
        kept.show();
        bool gone = false;
        auto* note = new Note(owned ? &kept : nullptr, gone);
        note->setAutoDeleteObject();
        note->show();
        TsThread::gui()->post([&main] { main.close(); });
        TsApplication::run(&main);
        EXPECT_TRUE(gone);
        EXPECT_TRUE(tsOpenFrames(506).empty());
        EXPECT_FALSE(kept.isClosed());
        if (!gone)
            delete note;
    }
}

TEST_F(GuiThread, CloseHandlerCanKeepTheFrameOpen) {
    struct Keeper : TsHandler {
        bool dispatchHandlerEvent(TsEvent& e) override { return e.kind == TsEvent::Close && keep; }
        bool keep = true;
    } keeper;
    TsFrameWindow f(504, nullptr, nullptr, TsFrameWindow::dialogStyle);
    keeper.handleEventsFor(&f);
    f.close();
    EXPECT_FALSE(f.isClosed());
    keeper.keep = false;
    f.close();
    EXPECT_TRUE(f.isClosed());
}

TEST_F(GuiThread, ATitleBarCloseWhileAWorkerTakesItsFrameDownFindsItWholeOrGone) {
    // A frame that its worker takes down while it is still open, as a fields window takes
    // its Find dialogs with it; a member of it goes before its controls do.
    struct Marker {
        std::atomic<bool>& gone;
        ~Marker() { gone = true; }
    };
    struct Dying : TsFrameWindow {
        Dying(std::atomic<bool>& dying, std::atomic<bool>& gone, std::atomic<int>& halfGone)
            : TsFrameWindow(505, nullptr, nullptr, dialogStyle), button(1, this), marker{gone},
              dying(dying), halfGone(halfGone) {}
        ~Dying() override {
            dying = true;
            retire();
        }
        void closed() override {
            if (marker.gone.load())
                ++halfGone;
        }
        TsPushButton button;
        Marker marker;
        std::atomic<bool>& dying;
        std::atomic<int>& halfGone;
    };
    std::atomic<bool> dying{false}, gone{false}, go{false};
    std::atomic<int> halfGone{0};
    std::atomic<TsFrameWindow*> frame{nullptr};
    auto worker = TsThread::start([&] {
        Dying d(dying, gone, halfGone);
        d.show();
        frame = &d;
        while (!go.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    ASSERT_TRUE(waitOrEndWorkers([&] { return frame.load() != nullptr; }));
    QPointer<QWidget> widget = frame.load()->impl()->w();
    go = true;
    // The worker takes the frame down as far as it can without the GUI thread, which is
    // busy: until it waits there for the GUI thread. Then the operator closes the frame
    // from its title bar.
    const bool waiting = waitBusy([&] { return dying.load() && TsThread::gui()->hasMessages(); });
    ASSERT_TRUE(widget);
    widget->close();
    ASSERT_TRUE(waitOrEndWorkers([&] { return worker->ended(); }));
    ASSERT_TRUE(waiting) << "the worker never waited for the GUI thread";
    EXPECT_EQ(halfGone.load(), 0) << "the close reached a frame whose members were gone";
}

// The operator's click that closes a frame its worker owns is handled whole before the
// worker learns of the close and starts taking the frame down: while the handler runs on
// after the close, the frame still counts as its worker's, whose loop for its windows
// therefore has not returned. The frame's destructor does nothing to stop the click.
TEST_F(GuiThread, AWorkerTakesItsFrameDownOnlyOnceTheClickThatClosedItIsHandled) {
    struct Closing : TsFrameWindow, TsCommandHandler {
        explicit Closing(std::atomic<int>& ownedAfterClose)
            : TsFrameWindow(507, nullptr, nullptr, dialogStyle), button(1, this),
              owner(TsThread::currentRef()), ownedAfterClose(ownedAfterClose) {
            handleEventsFor(this);
        }
        bool command(TsEvent& e) override {
            if (e.id != 1)
                return false;
            closeNow();
            ownedAfterClose = owner->ownedWindows();
            return true;
        }
        TsPushButton button;
        std::shared_ptr<TsThread> owner;
        std::atomic<int>& ownedAfterClose;
    };
    std::atomic<int> ownedAfterClose{-1};
    std::atomic<Closing*> frame{nullptr};
    auto worker = TsThread::start([&] {
        Closing f(ownedAfterClose);
        f.show();
        frame = &f;
        TsThread::current()->runMessageLoopWhileOwning();
    });
    ASSERT_TRUE(waitOrEndWorkers([&] { return frame.load() != nullptr; }));
    tsClick(frame.load()->button, 5, 5);
    ASSERT_TRUE(waitOrEndWorkers([&] { return worker->ended(); }));
    EXPECT_EQ(ownedAfterClose.load(), 1) << "the worker heard of the close while its click ran";
}

// A worker whose wait for its frames ends early, because the program ends its jobs, finds
// them closed when the wait returns, before it takes them down: none of them still takes
// the operator's input while it goes.
TEST_F(GuiThread, AWorkerWhoseWaitEndsEarlyFindsItsFramesClosed) {
    for (bool modal : {false, true}) {
        SCOPED_TRACE(modal ? "shown modally" : "in the loop for its windows");
        std::atomic<bool> built{false};
        std::atomic<int> closedWhenReturned{-1};
        TsThread::start([&] {
            TsFrameWindow f(508, nullptr, nullptr, TsFrameWindow::dialogStyle);
            built = true;
            if (modal) {
                f.showModally();
            } else {
                f.show();
                TsThread::current()->runMessageLoopWhileOwning();
            }
            closedWhenReturned = f.isClosed() ? 1 : 0;
        });
        ASSERT_TRUE(waitOrEndWorkers([&] { return built.load(); }));
        EXPECT_TRUE(TsThread::endWorkers(std::chrono::seconds(20)));
        EXPECT_EQ(closedWhenReturned.load(), 1);
    }
}

// Input that reaches a frame after it closed, such as a key the operator pressed as it
// went, is dropped: the frame's worker may be taking it down by then.
TEST_F(GuiThread, InputToAClosedFrameIsDropped) {
    struct Typed : TsFrameWindow {
        explicit Typed(std::atomic<int>& changes)
            : TsFrameWindow(509, nullptr, nullptr, dialogStyle), field(1, this) {
            field.onChange([&changes] { ++changes; });
        }
        TsEntryField field;
    };
    std::atomic<int> changes{0};
    std::atomic<Typed*> frame{nullptr};
    std::atomic<bool> done{false};
    auto worker = TsThread::start([&] {
        Typed f(changes);
        f.show();
        frame = &f;
        TsThread::current()->runMessageLoopWhileOwning();
        // Keeps the closed frame until the test is done with it.
        TsThread::current()->runMessageLoop([&] { return done.load(); });
    });
    ASSERT_TRUE(waitOrEndWorkers([&] { return frame.load() != nullptr; }));
    QWidget* edit = frame.load()->field.impl()->w();
    auto key = [edit] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
        QApplication::sendEvent(edit, &press);
    };
    key();
    EXPECT_EQ(changes.load(), 1);
    frame.load()->closeNow();
    key();
    EXPECT_EQ(changes.load(), 1) << "a key reached the closed frame";
    done = true;
    worker->wake();
    ASSERT_TRUE(waitOrEndWorkers([&] { return worker->ended(); }));
}

} // namespace
