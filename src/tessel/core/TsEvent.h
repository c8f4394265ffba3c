// The events that reach an event target: a command, a user event with two parameters,
// or a request of the window system (close, help).
//
//   target.sendEvent(TsEvent::command(commandId));
//   handle.post(TsEvent::user(foundRowEvent, row));
#pragma once

#include <cstdint>

// Command and user events. Command ids are the menu and control ids; user events carry
// an id of 0x400 and above and two parameters.
struct TsEvent {
    enum Kind { Command, User, Close, Help, Other };
    Kind kind = Command;
    unsigned long id = 0;
    std::uintptr_t param1 = 0;
    std::uintptr_t param2 = 0;
    // Source of a command: 0 menu, 1 push button, 2 accelerator, 3 other.
    int source = 0;
    std::uintptr_t result = 0;

    static TsEvent command(unsigned long id, int source = 0) {
        TsEvent e;
        e.kind = Command;
        e.id = id;
        e.source = source;
        return e;
    }
    static TsEvent user(unsigned long id, std::uintptr_t p1 = 0, std::uintptr_t p2 = 0) {
        TsEvent e;
        e.kind = User;
        e.id = id;
        e.param1 = p1;
        e.param2 = p2;
        return e;
    }
};
