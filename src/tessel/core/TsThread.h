// Threads and their message queues; events between them are in TsEventTarget.h.
//
// Every thread that uses the class library has a TsThread: the threads it starts, and
// any other thread the first time it asks for TsThread::current(). Each TsThread owns a
// queue of tasks. Work reaches another thread in two ways:
//
//   target->post(task)   queue the task and go on;
//   target->send(task)   run the task on the target's thread and wait for it. On the
//                        caller's own thread it is a direct call.
//
// While a thread waits in send() it keeps running the sends addressed to it, so two
// threads that send to each other never deadlock. Posts wait for the thread's message
// loop. A send to a thread that has ended runs nothing and answers false.
//
// One thread is the GUI thread: all widgets live there. Its queue is pumped by the
// toolkit's event loop (see setGuiWakeup) or, in tests without widgets, by
// runMessageLoop(). tsOnGui() carries a window operation from any thread to the GUI
// thread as a send, so operations keep the caller's order, and hands back its result or
// exception.
//
// Worker threads run a TsThreadFn: a reference-counted function object that lives as
// long as the last reference to it, and the thread holds one until its run() returns.
//
//   class Job : public TsThreadFn { void run() override { ... } };
//   TsThread::start(std::make_shared<Job>());
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

class TsThreadFn {
public:
    virtual ~TsThreadFn() = default;
    virtual void run() = 0;
};

class TsThread : public std::enable_shared_from_this<TsThread> {
public:
    using Task = std::function<void()>;

    ~TsThread();
    TsThread(const TsThread&) = delete;
    TsThread& operator=(const TsThread&) = delete;

    // The calling thread's TsThread, created on first use.
    static std::shared_ptr<TsThread> currentRef();
    static TsThread* current() { return currentRef().get(); }

    // Starts a thread that runs fn->run() and then ends. The new thread holds a reference
    // to fn until run() returns. The thread is detached; the returned TsThread stays
    // valid as long as someone holds it.
    static std::shared_ptr<TsThread> start(std::shared_ptr<TsThreadFn> fn);
    static std::shared_ptr<TsThread> start(std::function<void()> fn);

    // Makes the calling thread the GUI thread. wakeup is called (from any thread) when a
    // task arrives for the GUI thread, so that the toolkit's loop calls processMessages().
    static void setGuiThread(std::function<void()> wakeup = {});
    static std::shared_ptr<TsThread> gui();
    static bool isGuiThread();

    // Queues a task for this thread; false when the thread has ended.
    bool post(Task task);
    // Runs the task on this thread and waits for it, serving the sends addressed to the
    // caller meanwhile. False when the thread ended before running it.
    bool send(const Task& task);

    // Runs every task queued now. Returns the number run.
    int processMessages();
    // Whether a task waits in the queue (a send from another thread waits there until
    // this thread serves it).
    bool hasMessages() const;
    // Runs tasks until quit() is called or, when given, until stop() answers true (it is
    // checked after every task and whenever the loop wakes).
    void runMessageLoop(const std::function<bool()>& stop = {});
    // Ends the innermost runMessageLoop of this thread.
    void quit();
    // Wakes the loop so that it checks its stop condition again. A wake that comes while
    // the loop is looking at its condition is kept until the loop has looked once more.
    void wake();

    // Windows that this thread owns logically; its message loop for them runs until the
    // count is back to 0 (runMessageLoopWhileOwning). close, when given, closes the window
    // where the operator's input reaches it: a loop that ends while some are still open
    // (the program is ending its jobs, or quit()) closes them before it returns, so that
    // the thread never starts taking down a window that still takes input.
    using OwnedWindow = std::uint64_t;
    OwnedWindow addOwnedWindow(std::function<void()> close = {});
    void removeOwnedWindow(OwnedWindow window);
    int ownedWindows() const { return owned_.load(); }
    void runMessageLoopWhileOwning();

    // Ending the workers. Jobs report to windows and sites that the program takes down
    // when it ends; before they go, it asks every thread started by start() to end and
    // waits until they have, serving meanwhile the sends they address to the caller and,
    // once the last has gone, what they left queued for it.
    // While it waits, a worker's message loop returns at once (so the windows and
    // controllers a worker runs go away on their own thread), and long waits that ask
    // endingWorkers() give up. Answers false when some worker was still running after
    // limit; the workers then go on as before.
    static bool endWorkers(std::chrono::milliseconds limit);
    static bool endingWorkers();
    static int runningWorkers();

    bool ended() const { return ended_.load(); }
    bool isCurrent() const;
    std::uint64_t id() const { return id_; }

private:
    TsThread();
    struct Message {
        Task task;
        std::shared_ptr<struct TsSendState> reply; // set for sends
    };
    void enqueue(Message m);
    void markEnded();
    bool runOne(std::unique_lock<std::mutex>& lock, bool sendsOnly);

    friend struct TsThreadRegistry;

    mutable std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<Message> queue_;
    std::atomic<bool> ended_{false};
    std::atomic<int> owned_{0};
    std::vector<std::pair<OwnedWindow, std::function<void()>>> ownedClose_; // under mutex_
    OwnedWindow nextOwned_ = 0;
    int quitDepth_ = 0;
    int loopDepth_ = 0;
    // Counts wake() calls, so that a loop that was woken while it looked at its stop
    // condition goes round again instead of waiting for the next wake.
    std::uint64_t wakes_ = 0;
    std::uint64_t id_;
    std::function<void()> wakeup_;
};

// Runs fn on the GUI thread and waits for it, passing back its result or exception. Once
// the GUI thread has ended (the program is exiting) its widgets are gone: fn does not
// run and the result is a default value.
template <class F> auto tsOnGui(F&& fn) -> decltype(fn()) {
    using R = decltype(fn());
    auto gui = TsThread::gui();
    if (!gui || gui->isCurrent())
        return fn();
    std::exception_ptr error;
    if constexpr (std::is_void_v<R>) {
        gui->send([&] {
            try {
                fn();
            } catch (...) {
                error = std::current_exception();
            }
        });
        if (error)
            std::rethrow_exception(error);
    } else {
        std::optional<R> result;
        gui->send([&] {
            try {
                result.emplace(fn());
            } catch (...) {
                error = std::current_exception();
            }
        });
        if (error)
            std::rethrow_exception(error);
        return result ? std::move(*result) : R{};
    }
}
