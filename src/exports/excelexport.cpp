/*
 * Writes the open collection's items into a new .xlsx workbook and asks the desktop to open it.
 * ExcelExport::run gathers the headers and field indexes, reserves a file name, and then walks the
 * items in ID order while ItemRow turns each into a sheet row. Texts that had to be cut are
 * collected for a single warning at the end. WorkbookFile carries the state of the writing, tested
 * through ok() and settled by close(). A missing field throws an Error, while a file failure is
 * told to the user and answered with an empty path.
 */
#include "exports/excelexport.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QUrl>
#include "exports/excelcolumns.h"
#include "exports/rowwalk.h"
#include "exports/workbookfile.h"
#include "platform/desktop/desktop.h"
#include "platform/table/workspace.h"
#include "platform/ui/ui.h"
#include "tables/names.h"

namespace hl::exports {

namespace {

// A text as a cell shows it: a line end is one line feed, as spreadsheets break lines.
QString cellText(QString text) {
    // The pair must go first: replacing a lone "\r" before it would turn one "\r\n" into two line
    // feeds.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// An item's cells, the field indexes looked up once.
class ItemRow {
public:
    // Indexes are stored in column order, so m_fields[col] belongs to excelColumns()[col]. They
    // fit only the table they were looked up in, so write must be given that same table.
    explicit ItemRow(const WorkArea& items) {
        for (const ExcelColumn& c : excelColumns()) m_fields << require(items, c.field);
        m_phone = require(items, QStringLiteral("appphone"));
    }

    // Writes the item's row; a text cut to the cell limit names its column in `cut`.
    void write(const WorkArea& item, WorkbookFile& book, int row, QStringList* cut) const {
        const QList<ExcelColumn>& columns = excelColumns();
        // Stops at the first cell after which the book is no longer ok, leaving the rest of the
        // row unwritten.
        for (int col = 0; col < columns.size() && book.ok(); ++col) {
            const Value v = item.value(m_fields[col]);
            switch (columns[col].kind) {
            case CellKind::AsStored: writeText(book, row, col, v.toText(), columns[col].header, cut); break;
            case CellKind::Trimmed: writeText(book, row, col, trimBlanks(v.toText()), columns[col].header, cut); break;
            case CellKind::Number: book.number(row, col, v.toDouble()); break;
            case CellKind::Money: book.money(row, col, v.toMoney().toDouble()); break;
            case CellKind::Date: book.date(row, col, v.toDate()); break;
            case CellKind::Phone:
                // The column's own field holds just the area code, so the phone comes from a
                // second index. Area code 212 with phone "555-0100  " gives "212-555-0100".
                book.text(row, col, QString::number(v.toInt()) + QLatin1Char('-') +
                                        trimBlanks(item.value(m_phone).toText()));
                break;
            }
        }
    }

private:
    // Throws rather than answering -1, so a stored index is always usable and write needs no check
    // of its own.
    static int require(const WorkArea& items, const QString& field) {
        const int i = items.fieldIndex(field);
        if (i < 0)
            throw Error(QStringLiteral("The item table %1 has no field %2: nothing was exported.")
                            .arg(items.path(), field));
        return i;
    }
    static void writeText(WorkbookFile& book, int row, int col, const QString& text, const QString& header,
                          QStringList* cut) {
        // Line ends are folded before measuring, so a "\r\n" counts as one character towards the
        // limit. `cut` receives the built-in header, even where the sheet shows the user's
        // caption.
        QString t = cellText(text);
        if (t.size() > WorkbookFile::kMaxCellText) {
            t.truncate(WorkbookFile::kMaxCellText);
            *cut << header;
        }
        book.text(row, col, t);
    }
    QList<int> m_fields;
    int m_phone = -1;
};

// Names an item for the warning: ID 12 and name Vase give 12 "Vase", and without an ID just "Vase"
// in its quotes.
QString itemName(const WorkArea& item) {
    const QString id = item.trimmed(QStringLiteral("id"));
    const QString name = item.trimmed(QStringLiteral("name"));
    if (id.isEmpty()) return QStringLiteral("\"%1\"").arg(name);
    return QStringLiteral("%1 \"%2\"").arg(id, name);
}

QString cutWarning(const QStringList& cuts) {
    QString text = QStringLiteral("A cell holds at most 32,767 characters. These texts were longer and were "
                                  "cut there in the workbook (the items themselves are unchanged):\n");
    // Keeps the message box to a readable height: 25 cuts list 20 lines and then "... and 5 more."
    const int shown = 20;
    for (int i = 0; i < cuts.size() && i < shown; ++i) text += QStringLiteral("\n") + cuts[i];
    if (cuts.size() > shown) text += QStringLiteral("\n... and %1 more.").arg(cuts.size() - shown);
    return text;
}

} // namespace

QString ExcelExport::defaultFolder() {
    // The program's own scratch folder in the user's cache, not a shared temporary folder:
    // a dealer's stock list is nobody else's to read.
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/Excel exports/");
}

// Answers the path of an empty file it has just created, which holds the name for the workbook. On
// failure it answers an empty text and fills `why`, which must not be null.
QString ExcelExport::reserveFile(const QString& collection, QString* why) const {
    QDir dir(m_folder);
    // Access is narrowed to the owner only when the folder was made here; a folder that already
    // exists keeps its permissions.
    if (!dir.exists() && QDir().mkpath(m_folder))
        QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (!dir.exists()) {
        *why = QStringLiteral("The folder %1 could not be made.").arg(QDir::toNativeSeparators(m_folder));
        return {};
    }
    const QDateTime now = m_now ? m_now() : QDateTime::currentDateTime();
    // The time is written with dots because Windows allows no colon in a file name.
    const QString stem = collection + QLatin1Char(' ') + now.toString(QStringLiteral("yyyy-MM-dd HH.mm.ss"));
    for (int n = 1; n < 1000; ++n) {
        // The first try uses the plain stem and the second adds " (2)", so two exports within one
        // second get different names.
        const QString name = n == 1 ? stem : stem + QStringLiteral(" (%1)").arg(n);
        QFile f(dir.filePath(name + QStringLiteral(".xlsx")));
        // Made new here, so no older workbook is ever written over.
        if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return f.fileName();
        // If the file exists, the name was taken and the next number is tried. If it does not, the
        // folder itself refuses new files and other numbers would not help.
        if (!f.exists()) {
            *why = QStringLiteral("No file can be made in the folder %1: %2")
                       .arg(QDir::toNativeSeparators(m_folder), f.errorString());
            return {};
        }
    }
    *why = QStringLiteral("The folder %1 holds too many workbooks of this name.").arg(QDir::toNativeSeparators(m_folder));
    return {};
}

QString ExcelExport::run(const QString& collection) {
    WorkArea& items = m_ws[tables::items];
    const QStringList headers = excelHeaders(m_ws);
    // Built before a file is reserved, so a missing field throws while there is still nothing on
    // disk to clean up.
    const ItemRow itemRow(items);

    QString why;
    const QString path = reserveFile(collection, &why);
    if (path.isEmpty()) {
        m_ui.message(QStringLiteral("The workbook could not be made.\n\n") + why, exceltext::failedTitle, Icon::Warning);
        return {};
    }

    WorkbookFile book(path, m_folder);
    // Dates and amounts shown whole, not as a row of "#".
    for (int col = 0; col < excelColumns().size(); ++col) {
        const CellKind kind = excelColumns()[col].kind;
        if (kind == CellKind::Date || kind == CellKind::Money) book.setColumnWidth(col, 16);
    }
    for (int col = 0; col < headers.size(); ++col) book.text(0, col, headers[col]);

    // The item screen keeps its order and its item: the walk runs in ID order and comes back.
    const QString order = items.order();
    // 0 stands for "no current item"; the restore below then goes to the top instead of to a
    // record.
    const qint64 shown = items.eof() ? 0 : items.recno();
    // Runs however the function is left, by an early return or an exception too. The order is put
    // back before the position.
    const auto restore = qScopeGuard([&] {
        items.setOrder(order);
        if (shown > 0) items.go(shown);
        else items.goTop();
    });
    items.setOrder(QStringLiteral("id"));
    // The items are counted only when someone listens for progress.
    const qint64 total = m_progress ? items.count() : 0;
    if (m_progress) m_progress(0, total);
    QStringList cuts;
    int row = 0;
    walkShownRows(items, [&] {
        // After a failure the remaining calls do nothing, so `row` stays at the last row tried.
        if (!book.ok()) return;
        QStringList cutColumns;
        // Row 0 holds the headers, so the first item goes to row 1 and `row` is also the number of
        // items done.
        itemRow.write(items, book, ++row, &cutColumns);
        for (const QString& column : cutColumns)
            cuts << QStringLiteral("%1, column \"%2\"").arg(itemName(items), column);
        if (m_progress) m_progress(row, total);
    });

    const bool written = book.close();
    // Called before any message box, so that a progress window is gone by the time the outcome is
    // shown.
    if (m_writingOver) m_writingOver();
    if (!written) {
        m_ui.message(QStringLiteral("The export to Excel failed: no workbook was kept.\n\n") + book.error(),
                     exceltext::failedTitle, Icon::Warning);
        return {};
    }
    if (!cuts.isEmpty()) m_ui.message(cutWarning(cuts), exceltext::failedTitle, Icon::Warning);

    if (m_desktop.openUrl(QUrl::fromLocalFile(path))) {
        m_ui.message(exceltext::complete, exceltext::completeTitle, Icon::Information);
    } else {
        // The workbook is complete even if nothing could open it, so this still counts as success
        // and tells the user where the file is.
        m_ui.message(exceltext::complete +
                         QStringLiteral("\n\nNo spreadsheet program opened the workbook. It is in the file\n%1")
                             .arg(QDir::toNativeSeparators(path)),
                     exceltext::completeTitle, Icon::Information);
    }
    return path;
}

} // namespace hl::exports
