// A test that checks that something did NOT happen (no box, no request, no list left
// pending) first waits until the jobs that could have done it have ended: a job's boxes,
// requests and results all come before its end, so the absence is then final. Count the
// workers before the operator's step, since some (the transaction window's thread) run for
// the whole life of the window.
#pragma once

#include "tessel/core/TsThread.h"
#include "tessel/qt/TsApplication.h"

// The workers running now, to hand to jobsEnded() after the step that may start a job.
inline int runningJobs() {
    return TsThread::runningWorkers();
}

// Whether every job started since `before` was counted has ended, serving the GUI thread
// meanwhile (a job may be waiting on it).
inline bool jobsEnded(int before) {
    return TsApplication::waitUntil([before] { return TsThread::runningWorkers() <= before; });
}
