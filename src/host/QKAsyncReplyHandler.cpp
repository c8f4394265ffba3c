/*
 * Passes a user event to replyArrived only when its id matches the handler's mode, so a foundRow
 * handler ignores 0x401 and a resultList handler ignores 0x40f. Every other event goes on
 * unhandled.
 */
#include "host/QKAsyncReplyHandler.h"

bool QKAsyncReplyHandler::dispatchHandlerEvent(TsEvent& event) {
    if (event.kind != TsEvent::User)
        return false;
    if (mode_ == foundRow && event.id == kFoundRowEvent)
        return replyArrived(event);
    if (mode_ == resultList && event.id == kResultListEvent)
        return replyArrived(event);
    return false;
}
