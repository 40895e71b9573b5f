/*
 * Keeps one entry per command name, holding its handler and the actions and buttons that start it.
 * setHandler() and bind() may come in either order, because each creates the entry if needed and
 * then refreshes it, so the controls are enabled just when a handler is set.
 */
#include "shell/commands.h"
#include <QAbstractButton>
#include <QAction>
#include "platform/core/guard.h"

namespace hl {

void Commands::setHandler(const QString& name, Handler handler) {
    Entry& e = m_entries[name];
    e.handler = std::move(handler);
    refresh(e);
}

// find() is used because operator[] would add an empty entry for an unknown name.
bool Commands::hasHandler(const QString& name) const {
    auto it = m_entries.find(name);
    return it != m_entries.end() && bool(it->second.handler);
}

bool Commands::run(const QString& name) {
    auto it = m_entries.find(name);
    if (it == m_entries.end() || !it->second.handler) return false;
    // The handler is copied: a command may replace its own handler while it runs.
    const Handler h = it->second.handler;
    return ErrorTrap::guard(name, h);
}

void Commands::bind(const QString& name, QAction* action) {
    Entry& e = m_entries[name];
    e.actions << action;
    // The name is captured, not the handler, so a trigger runs whichever handler is set at that
    // moment.
    connect(action, &QAction::triggered, this, [this, name] { run(name); });
    refresh(e);
}

void Commands::bind(const QString& name, QAbstractButton* button) {
    Entry& e = m_entries[name];
    e.buttons << button;
    connect(button, &QAbstractButton::clicked, this, [this, name] { run(name); });
    refresh(e);
}

QStringList Commands::names() const {
    QStringList out;
    for (const auto& [name, e] : m_entries) out << name;
    return out;
}

void Commands::refresh(Entry& e) {
    const bool on = bool(e.handler);
    for (const auto& a : e.actions)
        if (a) a->setEnabled(on);
    for (const auto& b : e.buttons)
        if (b) b->setEnabled(on);
}

} // namespace hl
