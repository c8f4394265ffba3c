// TsApplication: the GUI thread and its message loop.
//
// The first window that is created makes sure an application exists: the calling thread
// becomes the GUI thread, and tasks that other threads send to it (tsOnGui,
// sends to windows) are run by the toolkit's loop. A program calls run() once its main
// window is shown; it returns when that window closes.
//
//   QKMainWindow w(settings, 10, host, port, personality);
//   w.show();
//   return TsApplication::run(&w);
//
// Tests without a loop of their own call processEvents(), or waitUntil() with a bounded
// time to let queued work finish.
#pragma once

#include <functional>

class TsWindow;

class TsApplication {
public:
    // Creates the application on the calling thread when there is none. The first call
    // also stops the heap from putting off the merging of freed small blocks, which would
    // otherwise fall due all at once in one call on the GUI thread.
    static void ensure();
    // Runs the message loop until `until` closes. Frames that delete themselves once closed
    // and are open still are closed then, and gone before it returns. Returns 0.
    static int run(TsWindow* until = nullptr);
    // Runs every event and task that is pending now.
    static void processEvents();
    // Pumps events until cond() answers true or timeoutMs passes; answers cond().
    static bool waitUntil(const std::function<bool()>& cond, int timeoutMs = 30000);
    // Runs slice on the GUI thread again and again until it answers false, and returns
    // then; from any thread. Called from another thread, the GUI thread goes once round
    // its loop between two slices, so the operator's input, painting and timers get their
    // turn and a long job split into short slices keeps the window responsive; between
    // (when given) runs on the calling thread after each slice. On the GUI thread the
    // slices run back to back.
    static void runInSlices(const std::function<bool()>& slice,
                            const std::function<void()>& between = {});
};
