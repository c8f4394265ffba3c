// QKSaveLocalThread: the worker that saves the built trees to the local source file, so
// the main window stays responsive while the file is written.
//
//   TsThread::start(std::make_shared<QKSaveLocalThread>(this));   // Save
#pragma once

#include "tessel/core/TsThread.h"

class QKMainWindow;

// Runs QKMainWindow::saveLocalFile on a thread of its own.
class QKSaveLocalThread : public TsThreadFn {
public:
    explicit QKSaveLocalThread(QKMainWindow* window) : window_(window) {}
    void run() override;

private:
    QKMainWindow* window_;
};
