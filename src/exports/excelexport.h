#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

namespace hl {
class Desktop;
class Ui;
class WorkArea;
class Workspace;
}

namespace hl::exports {

// The texts the Excel export shows.
namespace exceltext {
inline const QString complete = QStringLiteral("Export to Excel Complete");
inline const QString completeTitle = QStringLiteral("Export Complete");
inline const QString failedTitle = QStringLiteral("Export to Excel");
} // namespace exceltext

// `exporttoexcel`: the open collection's items, as the item table shows them in item-ID
// order, written into a new workbook (a header row of the 74 captions, one row per item)
// that then opens in the desktop's spreadsheet program, new and unsaved under a name of
// its own; saving it, and where, is the user's business there.
//
// The workbook goes into `folder` (made when missing) under a new name built from the
// collection's name and the date and time; no older file is ever written over. Success is
// told only once the workbook was closed without error; a failure (a full disk, a folder
// that cannot be written) is told plainly and leaves no partial file.
class ExcelExport {
public:
    // Told after each item row (and once before the first, with 0 done).
    using Progress = std::function<void(qint64 done, qint64 total)>;

    ExcelExport(Workspace& ws, Ui& ui, Desktop& desktop) : m_ws(ws), m_ui(ui), m_desktop(desktop) {}

    void setFolder(const QString& folder) { m_folder = folder; }
    void setProgress(Progress progress) { m_progress = std::move(progress); }
    // Told once the writing is over (well or not), before the outcome is shown.
    void setWritingOver(std::function<void()> over) { m_writingOver = std::move(over); }
    void setClock(std::function<QDateTime()> now) { m_now = std::move(now); }

    // Runs the export for the collection `collection`; answers the workbook's path, or
    // an empty text when it failed (the user was told).
    QString run(const QString& collection);

    // The folder the program keeps its exported workbooks in: its own folder in the
    // user's temporary folder.
    static QString defaultFolder();

private:
    QString reserveFile(const QString& collection, QString* why) const;
    Workspace& m_ws;
    Ui& m_ui;
    Desktop& m_desktop;
    QString m_folder = defaultFolder();
    Progress m_progress;
    std::function<void()> m_writingOver;
    std::function<QDateTime()> m_now;
};

} // namespace hl::exports
