// Local source files: New, Open, Merge, Save, Save as and the exit request of the main
// window, and the worker that saves.
//
// The two built trees are the current KORALT file. The main window's members defined in
// QKLocalFiles.cpp keep track of the file they belong to, ask before unsaved changes are
// discarded, read a file into the trees through the source loader and write them through
// the generated-source window in file mode. A save replaces the old file only once the
// new text is on the disk; when it cannot, the operator is told, the old file stays as it
// was and the trees stay marked as changed.
//
//   TsThread::start(std::make_shared<QKSaveLocalThread>(mainWindow));   // Save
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
