#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

namespace hl {

class MemTable;
class WorkArea;

// The item fields the search looks through: the texts and long texts that describe an
// item, its lookups, its sources and its user-defined fields.
const QStringList& searchedItemFields();

// The full-text search over an item table's file. The text is folded to capitals once;
// the table file is then read front to back in large pieces and its memo file once, and
// each field's stored bytes are compared in place, so no row costs an allocation. Rows
// marked deleted are left out; a record filter does not apply (the search reads the
// whole table, as every query does).
class ItemSearch {
public:
    explicit ItemSearch(const QString& text);

    // Whether the text can match anything: it is not empty and the code page holds it.
    bool isSearchable() const { return !m_needle.isEmpty(); }
    // The record numbers, in the file's order, of the rows of the table `dbfPath` in which
    // the text occurs, ignoring case, inside any of `fields` (unknown fields are skipped).
    // Throws TableError when the file cannot be read as a table.
    QList<qint64> run(const QString& dbfPath, const QStringList& fields = searchedItemFields()) const;
    // Whether the text occurs, ignoring case, in `size` stored bytes.
    bool occursIn(const char* bytes, qint64 size) const;

private:
    QByteArray m_needle;   // folded to capitals
    int m_shift[256] = {};
};

// `results`: a copy of every field of the given rows of `table`, in that order. Typing
// into it changes the copy only, never the table.
std::unique_ptr<MemTable> copyRows(WorkArea& table, const QList<qint64>& recnos);

} // namespace hl
