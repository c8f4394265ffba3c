// TsTimer: calls a function at a fixed interval on the GUI thread until stopped.
//
//   TsTimer animation;
//   animation.start(150, [this] { nextFrame(); });
//   ...
//   animation.stop();
//
// The timer stops when it is destroyed; start and stop may be called from any thread.
#pragma once

#include <functional>
#include <memory>

class TsTimer {
public:
    TsTimer();
    ~TsTimer();
    TsTimer(const TsTimer&) = delete;
    TsTimer& operator=(const TsTimer&) = delete;

    void start(unsigned long intervalMs, std::function<void()> tick);
    void stop();
    bool isStarted() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};
