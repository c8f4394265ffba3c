// QKSystemCommandHandler turns the main window's title-bar close into the program's exit
// request, which may ask about unsaved changes first.
//
//   QKSystemCommandHandler closer(this);   // the main window
#pragma once

#include "tessel/core/TsHandler.h"

class QKMainWindow;

class QKSystemCommandHandler : public TsHandler {
public:
    explicit QKSystemCommandHandler(QKMainWindow* frame);
    ~QKSystemCommandHandler() override;

    bool dispatchHandlerEvent(TsEvent& event) override;
    // The frame's close goes to the exit request, which closes the frame itself when the
    // operator agrees; everything else is left to the platform.
    bool systemCommand(TsEvent& event);

private:
    QKMainWindow* frame_;
};
