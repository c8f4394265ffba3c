/*
 * Entries live in a map keyed by command id, so lookups are by id and applyEnabling walks them in
 * ascending id order. isEnabled turns one rule and the current state into a yes or no.
 */
#include "gui/core/QKCommandTable.h"

#include <stdexcept>
#include <string>

bool isEnabled(QKEnableRule rule, const QKCommandState& s) {
    switch (rule) {
    case QKEnableRule::always:
        return true;
    case QKEnableRule::whenIdle:
        return !s.workerRunning;
    case QKEnableRule::withSockets:
        return s.sockets;
    case QKEnableRule::whenIdleWithSockets:
        return s.sockets && !s.workerRunning;
    case QKEnableRule::inKoralt:
        return !s.tarqView;
    case QKEnableRule::inTarqView:
        return s.tarqView;
    }
    // This is reached only for a value outside the enumerators, which counts as enabled.
    return true;
}

QKCommandTable& QKCommandTable::add(unsigned long id, QKEnableRule rule, Handler handler) {
    // emplace keeps an existing entry and reports false, so a duplicate throws with the table
    // unchanged.
    if (!entries_.emplace(id, Entry{std::move(handler), rule}).second)
        throw std::logic_error("command " + std::to_string(id) + " is in the table twice");
    return *this;
}

QKCommandTable& QKCommandTable::add(unsigned long id, QKEnableRule rule) {
    return add(id, rule, Handler());
}

QKEnableRule QKCommandTable::rule(unsigned long id) const {
    auto it = entries_.find(id);
    return it == entries_.end() ? QKEnableRule::always : it->second.rule;
}

bool QKCommandTable::run(unsigned long id) const {
    auto it = entries_.find(id);
    // An unknown id or an empty handler calls nothing, and a handler that returns false also reads
    // as unhandled.
    return it != entries_.end() && it->second.handler && it->second.handler();
}

void QKCommandTable::applyEnabling(
    const QKCommandState& state,
    const std::function<void(unsigned long id, bool enabled)>& enable) const {
    for (const auto& [id, entry] : entries_)
        enable(id, isEnabled(entry.rule, state));
}
