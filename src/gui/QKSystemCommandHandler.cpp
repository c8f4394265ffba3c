/*
 * Attaches to the main window and answers its Close event with closeApplication, whose result
 * decides whether the event counts as handled; every other event passes on unhandled.
 */
#include "gui/QKSystemCommandHandler.h"

#include "gui/QKMainWindow.h"

QKSystemCommandHandler::QKSystemCommandHandler(QKMainWindow* frame) : frame_(frame) {
    handleEventsFor(frame);
}

QKSystemCommandHandler::~QKSystemCommandHandler() {
    stopHandlingEventsFor(frame_);
}

bool QKSystemCommandHandler::dispatchHandlerEvent(TsEvent& event) {
    return event.kind == TsEvent::Close ? systemCommand(event) : false;
}

bool QKSystemCommandHandler::systemCommand(TsEvent& event) {
    if (event.kind == TsEvent::Close)
        return frame_->closeApplication();
    return false;
}
