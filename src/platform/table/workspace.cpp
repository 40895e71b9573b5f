/*
 * Owns the open work areas in a map keyed by alias. Both open calls build the area first and pass
 * it to adopt, which gathers its repair notes, closes a namesake, connects its signal and stores
 * it. Lookups lower-case the name they are given, so an area's own alias() has to be lower case to
 * be found.
 */
#include "platform/table/workspace.h"
#include <utility>

namespace hl {

Workspace::~Workspace() { closeAll(); }

WorkArea& Workspace::open(const QString& dbfPath, OpenMode mode, const QString& alias) {
    return adopt(WorkArea::open(dbfPath, mode, alias));
}

WorkArea& Workspace::open(const QString& dbfPath, OpenMode mode, const QString& alias, const QList<TagDef>& tags) {
    return adopt(WorkArea::open(dbfPath, mode, alias, tags));
}

WorkArea& Workspace::adopt(std::unique_ptr<WorkArea> area) {
    const QString key = area->alias();
    m_repairs += area->repairs();
    // The new area already exists here, so an open that throws leaves the old namesake in place.
    if (m_areas.count(key)) close(key);
    // The map takes over the pointer and the object stays put, so this reference holds until close
    // erases the entry.
    WorkArea& ref = *area;
    connect(&ref, &WorkArea::repaired, this, [this, key](const QString& note) { emit repaired(key, note); });
    m_areas[key] = std::move(area);
    emit opened(key);
    return ref;
}

bool Workspace::isOpen(const QString& alias) const { return m_areas.count(alias.toLower()) > 0; }

WorkArea& Workspace::operator[](const QString& alias) const {
    WorkArea* w = find(alias);
    if (!w) throw TableError(QStringLiteral("No table is open under the name %1.").arg(alias));
    return *w;
}

WorkArea* Workspace::find(const QString& alias) const {
    const auto it = m_areas.find(alias.toLower());
    return it == m_areas.end() ? nullptr : it->second.get();
}

void Workspace::close(const QString& alias) {
    const auto it = m_areas.find(alias.toLower());
    if (it == m_areas.end()) return;
    // Sent before the erase, while listeners can still reach the area.
    emit closing(it->first);
    m_areas.erase(it);
}

void Workspace::closeAll() {
    while (!m_areas.empty()) close(m_areas.begin()->first);
}

void Workspace::flushAll() {
    for (auto& [alias, area] : m_areas) area->flush();
}

QStringList Workspace::takeRepairs() { return std::exchange(m_repairs, {}); }

QStringList Workspace::aliases() const {
    QStringList out;
    for (const auto& [k, v] : m_areas) out.append(k);
    return out;
}

} // namespace hl
