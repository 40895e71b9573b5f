#pragma once
#include <QObject>
#include <QStringList>
#include <map>
#include <memory>
#include "platform/table/workarea.h"

namespace hl {

// The open tables that every screen shares, each under its own name (alias), each with
// one current record: when a window moves a table, every window bound to it sees the
// new row. A collection's set is opened and closed together.
class Workspace : public QObject {
    Q_OBJECT
public:
    Workspace() = default;
    ~Workspace() override;

    // Opens a table under an alias; a table already open under that alias is closed first.
    WorkArea& open(const QString& dbfPath, OpenMode mode, const QString& alias = {});
    // The same with the table's index tags given (see WorkArea::open).
    WorkArea& open(const QString& dbfPath, OpenMode mode, const QString& alias, const QList<TagDef>& tags);
    bool isOpen(const QString& alias) const;
    // Throws TableError when no table is open under that alias.
    WorkArea& operator[](const QString& alias) const;
    WorkArea* find(const QString& alias) const;
    void close(const QString& alias);
    void closeAll();
    // Writes every open table's changes to disk (WorkArea::flush).
    void flushAll();
    QStringList aliases() const;
    // What opening tables repaired (WorkArea::repairs) since the last call, oldest first,
    // so the program can tell the user once.
    QStringList takeRepairs();
    // Takes an area opened elsewhere (WorkArea::openForReading, openBesideOwn) under its alias.
    WorkArea& add(std::unique_ptr<WorkArea> area) { return adopt(std::move(area)); }

    // The table that commands act on ("select"): screens make theirs current first.
    void select(const QString& alias) { m_selected = alias.toLower(); }
    QString selected() const { return m_selected; }

signals:
    void opened(const QString& alias);
    // Damage an open table found after its open (WorkArea::repaired).
    void repaired(const QString& alias, const QString& note);
    void closing(const QString& alias);

private:
    WorkArea& adopt(std::unique_ptr<WorkArea> area);
    std::map<QString, std::unique_ptr<WorkArea>> m_areas;
    QString m_selected;
    QStringList m_repairs;
};

} // namespace hl
