// The main window's commands as a table: each command id carries the handler that runs it
// and the rule that says when its menu item may be chosen.
//
// Each feature module adds its own commands (gui/QK<Module>Commands.cpp); the window
// runs whatever arrives through the table and, whenever what the rules look at changes
// (a worker starts or ends, the personality switches, the sockets probe answers), asks
// every rule again:
//
//   table.add(cmdSaveToHost, QKEnableRule::whenIdleWithSockets, [&w] { return saveToHost(w); });
//   table.add(menuPersonality, QKEnableRule::whenIdle);      // a submenu: a rule, no handler
//   table.run(cmdSaveToHost);                                 // false when nobody handles it
//   table.applyEnabling(state, [&](unsigned long id, bool on) { menu.enableItem(id, on); });
//
// Whether a command runs does not depend on its rule: a window or a worker may send a
// command whose item is disabled, as before. The rule only greys the item, and with it its
// accelerator.
#pragma once

#include <functional>
#include <map>

// What the rules look at.
struct QKCommandState {
    bool workerRunning = false; // a worker (file, loader, host job) has the trees
    bool sockets = true;        // the sockets probe found the network usable
    bool tarqView = false;      // the TARQView personality is active
};

enum class QKEnableRule {
    always,              // never greyed
    whenIdle,            // greyed while a worker runs
    withSockets,         // greyed without sockets
    whenIdleWithSockets, // greyed while a worker runs and without sockets
    inKoralt,            // greyed in TARQView (the switch to TARQView)
    inTarqView,          // greyed in KORALT (the switch to KORALT)
};

bool isEnabled(QKEnableRule rule, const QKCommandState& state);

class QKCommandTable {
public:
    // Runs the command; true when it counts as handled.
    using Handler = std::function<bool()>;

    // A second entry for an id is a programming error: std::logic_error names the id.
    QKCommandTable& add(unsigned long id, QKEnableRule rule, Handler handler);
    // An item that has no action of its own, such as a submenu, but follows a rule.
    QKCommandTable& add(unsigned long id, QKEnableRule rule);

    bool has(unsigned long id) const { return entries_.count(id) != 0; }
    // The item's rule; always for an id the table does not hold.
    QKEnableRule rule(unsigned long id) const;
    // False, and nothing runs, for an id without a handler.
    bool run(unsigned long id) const;
    // Tells every item of the table whether its rule enables it in the state, in id order.
    void applyEnabling(const QKCommandState& state,
                       const std::function<void(unsigned long id, bool enabled)>& enable) const;

private:
    struct Entry {
        Handler handler;
        QKEnableRule rule;
    };
    std::map<unsigned long, Entry> entries_;
};
