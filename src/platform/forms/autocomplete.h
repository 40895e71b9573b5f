#pragma once
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>
#include "platform/table/layout.h"

class QLineEdit;
class QCompleter;

namespace hl {

// The remembered entries of the autocompleting text boxes, kept in one table (fields
// `source`, `entry`, `uses`, `lastused`), each box under its own source key. The table is
// opened shared where it is used and closed again; it is created from `layout` when
// missing. Failures to read or write it never stop the user's typing: the box then simply
// offers nothing new.
class AutoCompleteStore {
public:
    enum class Order { MostUsed, MostRecent };
    AutoCompleteStore(QString path, std::optional<TableLayout> layout = std::nullopt)
        : m_path(std::move(path)), m_layout(std::move(layout)) {}

    QString path() const { return m_path; }
    // The entries of a source key, best first.
    QStringList entries(const QString& source, Order order) const;
    // Counts one more use of `entry` under `source` (appending it when new).
    void remember(const QString& source, const QString& entry) const;

private:
    QString m_path;
    std::optional<TableLayout> m_layout;
};

// Attaches the remembered entries of one source key to a text box: they are offered
// as the user types, and what the user leaves in the box (non-empty) is remembered.
class AutoComplete : public QObject {
    Q_OBJECT
public:
    static AutoComplete* attach(QLineEdit* box, const AutoCompleteStore* store, const QString& source,
                                AutoCompleteStore::Order order = AutoCompleteStore::Order::MostUsed);
    QCompleter* completer() const { return m_completer; }
    QString source() const { return m_source; }
    // Reloads the offered entries from the table.
    void reload();
    // Remembers the box's text now (the binder calls this after writing the field).
    void rememberText();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AutoComplete(QLineEdit* box, const AutoCompleteStore* store, QString source, AutoCompleteStore::Order order);
    QLineEdit* m_box;
    const AutoCompleteStore* m_store;
    QString m_source;
    AutoCompleteStore::Order m_order;
    QCompleter* m_completer;
    QString m_lastRemembered;
};

} // namespace hl
