#include "TsThread.h"

#include <algorithm>
#include <thread>
#include <vector>

struct TsSendState {
    bool done = false;
    bool ran = false;
    std::shared_ptr<TsThread> waiter; // the thread to wake when done
};

struct TsThreadRegistry {
    static std::shared_ptr<TsThread> make() { return std::shared_ptr<TsThread>(new TsThread()); }
    static void end(TsThread& t) { t.markEnded(); }
    static std::mutex& guiMutex() {
        static std::mutex m;
        return m;
    }
    static std::shared_ptr<TsThread>& guiThread() {
        static std::shared_ptr<TsThread> g;
        return g;
    }
    static void complete(const std::shared_ptr<TsSendState>& reply, bool ran) {
        auto waiter = reply->waiter;
        {
            std::lock_guard<std::mutex> lock(waiter->mutex_);
            reply->ran = ran;
            reply->done = true;
        }
        waiter->cv_.notify_all();
        if (waiter->wakeup_)
            waiter->wakeup_();
    }
};

namespace {
std::atomic<std::uint64_t> nextId{1};

// The threads start() runs, so that the program can end them before it goes.
struct Workers {
    std::mutex mutex;
    std::vector<std::shared_ptr<TsThread>> running;
    std::atomic<bool> ending{false};
};
Workers& workers() {
    // Never destroyed: a worker may still leave after the program's statics have gone.
    static Workers* w = new Workers;
    return *w;
}
thread_local bool isWorker = false;

void wakeWorkers() {
    std::vector<std::shared_ptr<TsThread>> all;
    {
        std::lock_guard<std::mutex> lock(workers().mutex);
        all = workers().running;
    }
    for (auto& t : all)
        t->wake();
}

// Marks the thread ended when the OS thread goes away, so sends to it stop waiting.
struct CurrentHolder {
    std::shared_ptr<TsThread> thread;
    ~CurrentHolder() {
        if (thread)
            TsThreadRegistry::end(*thread);
    }
};
thread_local CurrentHolder currentHolder;
} // namespace

TsThread::TsThread() : id_(nextId.fetch_add(1)) {}

TsThread::~TsThread() = default;

std::shared_ptr<TsThread> TsThread::currentRef() {
    if (!currentHolder.thread)
        currentHolder.thread = TsThreadRegistry::make();
    return currentHolder.thread;
}

bool TsThread::isCurrent() const {
    return currentHolder.thread.get() == this;
}

void TsThread::markEnded() {
    std::deque<Message> pending;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ended_.store(true);
        pending.swap(queue_);
    }
    for (auto& m : pending)
        if (m.reply)
            TsThreadRegistry::complete(m.reply, false);
}

std::shared_ptr<TsThread> TsThread::start(std::shared_ptr<TsThreadFn> fn) {
    auto t = TsThreadRegistry::make();
    {
        std::lock_guard<std::mutex> lock(workers().mutex);
        workers().running.push_back(t);
    }
    std::thread([t, fn]() mutable {
        currentHolder.thread = t;
        isWorker = true;
        try {
            fn->run();
        } catch (...) {
            // A worker's failure must not take the program down; the worker reports its
            // own failures to the operator before it ends.
        }
        fn.reset();
        TsThreadRegistry::end(*t);
        {
            std::lock_guard<std::mutex> lock(workers().mutex);
            auto& r = workers().running;
            r.erase(std::remove(r.begin(), r.end(), t), r.end());
        }
        currentHolder.thread.reset();
    }).detach();
    return t;
}

namespace {
struct LambdaFn : TsThreadFn {
    explicit LambdaFn(std::function<void()> f) : f_(std::move(f)) {}
    void run() override { f_(); }
    std::function<void()> f_;
};
} // namespace

std::shared_ptr<TsThread> TsThread::start(std::function<void()> fn) {
    return start(std::make_shared<LambdaFn>(std::move(fn)));
}

void TsThread::setGuiThread(std::function<void()> wakeup) {
    auto me = currentRef();
    {
        std::lock_guard<std::mutex> lock(me->mutex_);
        me->wakeup_ = std::move(wakeup);
    }
    std::lock_guard<std::mutex> lock(TsThreadRegistry::guiMutex());
    TsThreadRegistry::guiThread() = me;
}

std::shared_ptr<TsThread> TsThread::gui() {
    std::lock_guard<std::mutex> lock(TsThreadRegistry::guiMutex());
    return TsThreadRegistry::guiThread();
}

bool TsThread::isGuiThread() {
    auto g = gui();
    return !g || g->isCurrent();
}

void TsThread::enqueue(Message m) {
    std::function<void()> wake;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(std::move(m));
        wake = wakeup_;
    }
    cv_.notify_all();
    if (wake)
        wake();
}

bool TsThread::post(Task task) {
    if (ended_.load())
        return false;
    enqueue(Message{std::move(task), nullptr});
    return true;
}

bool TsThread::send(const Task& task) {
    if (isCurrent()) {
        task();
        return true;
    }
    if (ended_.load())
        return false;
    auto me = currentRef();
    auto reply = std::make_shared<TsSendState>();
    reply->waiter = me;
    // The task is copied into the message; the caller's frame outlives the wait.
    enqueue(Message{task, reply});
    if (ended_.load()) {
        // The target may have ended between the check and the enqueue; its drain has
        // completed the reply or will, but make sure we do not wait on a dead queue.
        std::unique_lock<std::mutex> lock(mutex_);
        for (auto it = queue_.begin(); it != queue_.end(); ++it) {
            if (it->reply == reply) {
                queue_.erase(it);
                lock.unlock();
                return false;
            }
        }
    }
    std::unique_lock<std::mutex> lock(me->mutex_);
    while (!reply->done) {
        if (!me->runOne(lock, true))
            me->cv_.wait(lock);
    }
    return reply->ran;
}

// Runs the first queued message (only a send when sendsOnly). Called with the lock held;
// releases it while the task runs. Answers whether a message ran.
bool TsThread::runOne(std::unique_lock<std::mutex>& lock, bool sendsOnly) {
    auto it = queue_.begin();
    if (sendsOnly)
        it = std::find_if(queue_.begin(), queue_.end(),
                          [](const Message& m) { return m.reply != nullptr; });
    if (it == queue_.end())
        return false;
    Message m = std::move(*it);
    queue_.erase(it);
    lock.unlock();
    try {
        if (m.task)
            m.task();
    } catch (...) {
        if (m.reply)
            TsThreadRegistry::complete(m.reply, true);
        lock.lock();
        throw;
    }
    if (m.reply)
        TsThreadRegistry::complete(m.reply, true);
    lock.lock();
    return true;
}

int TsThread::processMessages() {
    int n = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    // Only what is queued now: a task that posts again must not starve the caller.
    std::size_t budget = queue_.size();
    while (budget-- > 0 && runOne(lock, false))
        ++n;
    return n;
}

bool TsThread::hasMessages() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return !queue_.empty();
}

void TsThread::runMessageLoop(const std::function<bool()>& stop) {
    std::unique_lock<std::mutex> lock(mutex_);
    int depth = ++loopDepth_;
    for (;;) {
        if (quitDepth_ >= depth)
            break;
        if (isWorker && workers().ending.load())
            break;
        // stop() runs with the lock released, so whatever it looks at may change and wake
        // the loop before the loop waits; the wake counted from here on is not lost.
        const std::uint64_t seen = wakes_;
        if (stop) {
            lock.unlock();
            bool s = stop();
            lock.lock();
            if (s)
                break;
        }
        if (runOne(lock, false))
            continue;
        cv_.wait(lock, [&] { return wakes_ != seen || !queue_.empty() || quitDepth_ >= depth; });
    }
    if (quitDepth_ >= depth)
        quitDepth_ = depth - 1;
    --loopDepth_;
}

void TsThread::quit() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quitDepth_ = std::max(quitDepth_, loopDepth_);
        if (loopDepth_ == 0)
            quitDepth_ = 0;
    }
    cv_.notify_all();
}

void TsThread::wake() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++wakes_;
    }
    cv_.notify_all();
}

TsThread::OwnedWindow TsThread::addOwnedWindow(std::function<void()> close) {
    OwnedWindow w;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        w = ++nextOwned_;
        ownedClose_.emplace_back(w, std::move(close));
    }
    owned_.fetch_add(1);
    return w;
}

void TsThread::removeOwnedWindow(OwnedWindow window) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = std::find_if(ownedClose_.begin(), ownedClose_.end(),
                               [window](const auto& o) { return o.first == window; });
        if (it == ownedClose_.end())
            return;
        ownedClose_.erase(it);
    }
    owned_.fetch_sub(1);
    wake();
}

void TsThread::runMessageLoopWhileOwning() {
    runMessageLoop([this] { return owned_.load() <= 0; });
    std::vector<std::function<void()>> open;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const auto& o : ownedClose_)
            if (o.second)
                open.push_back(o.second);
    }
    for (auto& close : open)
        close();
}

// ---- ending the workers ----------------------------------------------------------------

bool TsThread::endingWorkers() {
    return workers().ending.load();
}

int TsThread::runningWorkers() {
    std::lock_guard<std::mutex> lock(workers().mutex);
    return static_cast<int>(workers().running.size());
}

bool TsThread::endWorkers(std::chrono::milliseconds limit) {
    // A worker that ends the others does not wait for itself.
    const int self = isWorker ? 1 : 0;
    auto me = currentRef();
    const auto deadline = std::chrono::steady_clock::now() + limit;
    workers().ending.store(true);
    bool allEnded = false;
    for (;;) {
        wakeWorkers();
        // Looked at before the queue is served: a worker that ends meanwhile may queue one
        // more task for the caller on its way out, or a task served here may queue another
        // (a closing window's deferred delete). Such a task reaches the windows the caller
        // is about to take down, so the caller is only done once no worker is left and a
        // pass found its queue empty.
        const bool workersGone = runningWorkers() <= self;
        const int ran = me->processMessages();
        if (workersGone && ran == 0) {
            allEnded = true;
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            allEnded = runningWorkers() <= self;
            break;
        }
        if (workersGone)
            continue;
        std::unique_lock<std::mutex> lock(me->mutex_);
        if (me->queue_.empty())
            me->cv_.wait_for(lock, std::chrono::milliseconds(5));
    }
    workers().ending.store(false);
    return allEnded;
}
