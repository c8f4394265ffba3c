#include "gui/QKSystemCommandHandler.h"

#include "gui/QKMainWindow.h"

QKSystemCommandHandler::QKSystemCommandHandler(TsFrameWindow* frame) : frame_(frame) {
    handleEventsFor(frame);
}

QKSystemCommandHandler::~QKSystemCommandHandler() {
    stopHandlingEventsFor(frame_);
}

bool QKSystemCommandHandler::dispatchHandlerEvent(TsEvent& event) {
    return event.kind == TsEvent::Close ? systemCommand(event) : false;
}

bool QKSystemCommandHandler::systemCommand(TsEvent& event) {
    if (event.kind == TsEvent::Close && mainWindow)
        return mainWindow->closeApplication();
    return false;
}
