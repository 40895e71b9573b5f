#pragma once
#include <QList>
#include <QString>
#include <utility>

namespace hl {

class Workspace;
class WorkArea;

namespace setup {

// One column of a list editor's grid: its field and its header without a field caption;
// with a caption set, the header is captionPrefix + caption + captionSuffix, or stays as
// it is when captionPrefix is empty.
struct ListColumn {
    QString field;
    QString header;
    QString captionPrefix;
    QString captionSuffix;
};

// One of the eight lookup lists: where its page stands, its table and order, the `label`
// field that renames it (empty: none), its help topic (0: none) and its columns.
struct ListSpec {
    QString page;          // the page object
    QString frame;         // the page under which it stands: "pgDropDown", "pgExpense" or "" (the frame itself)
    QString tabCaption;    // without a field caption
    QString table;
    QString tag;
    QString captionField;
    int helpTopic;
    QString noun;          // "Category": the buttons "Add New Category", "Delete Category"
    QList<ListColumn> columns;
};
const QList<ListSpec>& listSpecs();
const ListSpec& listSpec(const QString& page);

// The texts of a list's page, composed from the collection's captions.
struct ListTexts {
    QString tab, addNew, remove;
    QList<QString> headers;
};
ListTexts listTexts(const ListSpec& spec, Workspace& ws);

// The work of one list page on its table: every step leaves the table where the page
// says; writes go straight to the table (a refused value throws, naming the field).
class ListEditor {
public:
    ListEditor(Workspace& ws, ListSpec spec) : m_ws(ws), m_spec(std::move(spec)) {}
    const ListSpec& spec() const { return m_spec; }
    WorkArea& table() const;

    // The visible rows in the list's order, by record number.
    QList<qint64> rows() const;
    // Add New: a blank row appended; the table stands on it (its record number). In shared
    // use the row is held for this desktop until Save, so no other desktop types into it.
    qint64 addNew();
    // Save: the rows to disk, the new row's lock given back, the table on its first row.
    void save();
    void release();
    // Delete: the row marked deleted (none when recno is 0), the table on its first row.
    // False when there was no row to delete.
    bool remove(qint64 recno);
    // A typed cell.
    void setCell(qint64 recno, int column, const QString& text);
    QString cell(qint64 recno, int column) const;
    // Text and number cells take typing; the key number and memo columns are shown only.
    bool editable(int column) const;
    // How many characters a cell of the column takes (0: no limit).
    int width(int column) const;

private:
    Workspace& m_ws;
    ListSpec m_spec;
    qint64 m_held = 0;
};

} // namespace setup
} // namespace hl
