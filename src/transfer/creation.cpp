/*
 * Builds a transfer set: it gathers the collection's tables, the shared files and, if wanted, the
 * pictures in a staging folder and zips that folder. SetMaker::make() drives the steps in a fixed
 * order: read what needs open tables, close the collection, write the header table, empty the
 * staging folder, copy, zip. The header is written into the collection's own folder first and
 * travels with the other tables. Errors thrown by the steps are caught and shown in make(), which
 * then returns an empty path. The collection is opened again on the way out.
 */
#include "transfer/creation.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include "hl_version.h"
#include "platform/core/error.h"
#include "platform/desktop/desktop.h"
#include "platform/table/workspace.h"
#include "platform/ui/ui.h"
#include "tables/collection.h"
#include "tables/layouts.h"
#include "tables/state.h"
#include "transfer/files.h"
#include "transfer/progress.h"
#include "transfer/setlayout.h"
#include "transfer/staging.h"
#include "transfer/zip.h"
#include "tables/names.h"

namespace hl::transfer {
namespace {

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

// Searches the collections list by name, ignoring case, and answers an empty text when the list is
// not open or holds no such name. The search moves the list's row pointer, which is left at the
// top, not where it was.
QString descriptionOf(Workspace& ws, const QString& collection) {
    WorkArea* list = ws.find(tables::database);
    if (!list) return {};
    const QString name = collection.trimmed();
    QString desc;
    for (list->goTop(); !list->eof(); list->skip())
        if (list->trimmed(QStringLiteral("database")).compare(name, Qt::CaseInsensitive) == 0) {
            desc = list->trimmed(QStringLiteral("descript"));
            break;
        }
    list->goTop();
    return desc;
}

} // namespace

// Month and day are not padded: the collection Sample on 5 March 2024 gives
// "Sample-Appraisal-Transfer-Set-3-5-2024.zip". A second set made on the same day for the same
// folder gets the same name.
QString setFileName(const QString& collection, const QDate& day) {
    return QStringLiteral("%1-Appraisal-Transfer-Set-%2-%3-%4.zip")
        .arg(collection)
        .arg(day.month())
        .arg(day.day())
        .arg(day.year());
}

QString pictureFolder(Workspace& ws) {
    WorkArea* cfg = ws.find(tables::config);
    if (!cfg) return {};
    // A pointer past the end is brought back to the first row; if it is still past the end, the
    // table has no rows and the answer is empty.
    if (cfg->eof()) cfg->goTop();
    return cfg->eof() ? QString() : cfg->trimmed(QStringLiteral("img_loc"));
}

// Seconds become milliseconds through the scale: 2 seconds at 1000 are 2000.
void SetMaker::note(const QString& text, int seconds) { m_ui.note(text, seconds * m_noteScale); }

// Returns the path of the zip, or an empty string when no set was made. The day goes into both the
// header and the file name.
QString SetMaker::make(const QString& zipFolder, bool includeImages, const QString& pictLoc, const QDate& today) {
    const QString title = QStringLiteral("Create Collection Transfer Set");
    const QString collection = m_state.global;
    const QString folder = m_state.collectionFolder();
    QString zipPath;
    try {
        if (folder.isEmpty())
            throw Error(QStringLiteral("The folder of the collection %1 cannot be found.").arg(collection));
        // The lock is taken before the staging folder is emptied or filled and is released last,
        // after the collection has been reopened, since it is declared before that guard.
        const QString staging = makeStagingFolder(m_state);
        StagingLock lock(staging);

        // The count and the description are read now because they come from tables, and the item
        // table is about to be closed.
        const qint64 objects = m_ws[tables::items].recCount();
        const QString desc = descriptionOf(m_ws, collection);
        // Declared before the close, so that every way out from here on, including the early
        // return after a zip error, passes through it.
        ReopenAtEnd reopen(m_ws, m_state, m_ui);
        closeCollection(m_ws);

        note(QStringLiteral("Creating files to hold transfer set information......."), 2);
        writeHeader(folder, objects, desc, pictLoc, today);

        note(QStringLiteral("Deleting any previous transfer files in this folder....."), 2);
        // Whatever an earlier run left goes, so the set carries only what this run puts in.
        emptyFolder(staging, {kStagingLock, kSharedMembers, kPictureMembers});
        for (const QString& sub : {kSharedMembers, kPictureMembers}) emptySubFolder(staging + sub);
        note(QStringLiteral("Finished deleting any previous transfer files in this folder....."), 2);

        note(QStringLiteral("Copying shared files to transfer set folder......."), 2);
        copyShared(staging);
        note(QStringLiteral("Finished copying shared files....."), 2);

        note(QStringLiteral("Copying ") + collection + QStringLiteral(" collection files to transfer set folder......."), 2);
        copyCollection(folder, staging);
        note(QStringLiteral("Finished copying ") + collection +
                 QStringLiteral(" collection files to the transfer folder....."),
             2);

        if (includeImages) copyPictures(pictLoc, staging);

        note(QStringLiteral("Almost finished creating transfer set for ") + collection +
                 QStringLiteral(" appraisal....Lets create the zip file"),
             3);
        // The zip goes straight to the chosen folder, not into staging, where it would become part
        // of its own input.
        zipPath = QDir(zipFolder).filePath(setFileName(collection, today));
        // Has its own handler so that the library's text is shown unaltered, without the closing
        // sentence that the outer handler adds.
        try {
            transfer::zipFolder(staging, zipPath, {kStagingLock}, m_progress);
        } catch (const ZipError& e) {
            // The zip library's own text, as the dealer's support knows it.
            m_ui.message(e.message());
            return {};
        }
        m_ui.message(QStringLiteral("Transfer Set Zip Created!"), QStringLiteral("Transfer Set Zip File Created"));
        // Failing to open the folder only brings a warning; the set exists by then and its path is
        // still returned.
        if (m_ui.yesNo(QStringLiteral("Do you want to open the folder where the transfer zip file was created?"),
                       QStringLiteral("Open folder")))
            if (!openFolder(m_desktop, zipFolder))
                m_ui.message(couldNotOpenText(QUrl::fromLocalFile(zipFolder)), title, Icon::Warning);
    } catch (const Error& e) {
        m_ui.message(e.message() + QStringLiteral("\n\nThe transfer set was not made."), title, Icon::Warning);
        // The collection comes back even when reopening failed while the error went out.
        if (!m_ws.isOpen(tables::items)) reopenCollection(m_ws, m_state, m_ui);
        return {};
    }
    return zipPath;
}

void SetMaker::writeHeader(const QString& folder, qint64 objects, const QString& desc, const QString& pictLoc,
                           const QDate& today) {
    const TableLayout& header = layout(kHeaderTable);
    // Removes each file belonging to the header table, not just the table itself, so that no
    // companion file of an earlier header is left beside the new one.
    for (const QString& f : tableFiles(header))
        if (QFileInfo::exists(folder + f) && !QFile::remove(folder + f))
            throw Error(QStringLiteral("Cannot replace the file %1.").arg(native(folder + f)));
    // The first of the table's files is the one created and opened. The work area ends with this
    // function, so the header is closed before copyCollection() copies it.
    const QString path = folder + tableFiles(header).first();
    WorkArea::create(path, header);
    auto t = WorkArea::open(path, OpenMode::Exclusive, kHeaderTable);
    // The field is as narrow as it always was; nothing reads it, so a count beyond what
    // it holds is written as the most it holds.
    t->append({{QStringLiteral("date"), today},
               {QStringLiteral("objects"), std::min(double(objects), 9.99)},
               {QStringLiteral("appraisal"), m_state.global},
               {QStringLiteral("desc"), desc.left(header.field(QStringLiteral("desc"))->width)},
               {QStringLiteral("pict"), pictLoc},
               {QStringLiteral("ver"), QString::fromLatin1(kProgramVersion)}});
    t->flush();
}

// The comparison uses the name up to the first dot and ignores case, so "database.dbf" and
// "Database.cdx" both stay out.
void SetMaker::copyShared(const QString& staging) {
    QStringList names;
    // The collections list stays on this computer: the other keeps its own.
    for (const QString& f : filesIn(m_state.sharedFolder()))
        if (QFileInfo(f).baseName().compare(QStringLiteral("database"), Qt::CaseInsensitive) != 0) names << f;
    copyFiles(m_state.sharedFolder(), names, staging + kSharedMembers, m_progress,
              QStringLiteral("Copying the shared files"));
}

// Collects all the copies before making the first, so a missing table stops the run before any
// collection file is copied, and the progress total is known from the start.
void SetMaker::copyCollection(const QString& folder, const QString& staging) {
    QList<std::pair<QString, QString>> copies;
    QStringList tables = collectionSetTables();
    // The header goes in after the preferences, as sets have always held it.
    tables.insert(tables.indexOf(tables::config) + 1, kHeaderTable);
    for (const QString& table : tables) {
        // The two lists are parallel: entry i of one is the same kind of file as entry i of the
        // other. Tables are renamed to their names in the set, except the header, which keeps its
        // own.
        const QStringList from = memberFiles(table, table);
        const QStringList to = memberFiles(table, table == kHeaderTable ? table : memberName(table));
        for (qsizetype i = 0; i < from.size(); ++i) {
            // A missing index is built again where the set is retrieved; a missing table or
            // memo file would make the set useless.
            if (!QFileInfo(folder + from[i]).isFile()) {
                if (from[i].endsWith(QStringLiteral(".cdx"))) continue;
                throw Error(QStringLiteral("Cannot find the file %1 of the collection %2.")
                                .arg(native(folder + from[i]), m_state.global));
            }
            copies.append({folder + from[i], staging + to[i]});
        }
    }
    m_progress.begin(QStringLiteral("Copying the collection's tables"), copies.size());
    qint64 done = 0;
    // Progress advances after each finished copy, so the count never includes a file that failed.
    for (const auto& [src, dst] : copies) {
        copyFile(src, dst);
        m_progress.advance(++done);
    }
    m_progress.end();
}

// Missing pictures do not stop the set: each obstacle checked here gives a note and returns, and
// make() goes on to the zip.
void SetMaker::copyPictures(const QString& pictLoc, const QString& staging) {
    note(QStringLiteral("Now checking for image files to add to the transfer set....."), 2);
    if (pictLoc.isEmpty()) {
        note(QStringLiteral("No folder specified for images in Report Preferences, cannot copy images...."), 2);
        return;
    }
    const QString target = staging + kPictureMembers + u'/';
    // Made before the remaining checks, so the folder for pictures exists in staging even when the
    // picture folder cannot be found or is empty.
    makeFolder(target);
    if (!QFileInfo(pictLoc).isDir()) {
        note(QStringLiteral("Cannot find the image folder specified in the Report Preferences screen...."), 3);
        return;
    }
    const QStringList pictures = filesIn(pictLoc);
    if (pictures.isEmpty()) {
        note(QStringLiteral("No image files in the folder specified in Report Preferences screen....."), 2);
        return;
    }
    note(QStringLiteral("Copying pictures to transfer set, this may take a few minutes......."), 2);
    copyFiles(pictLoc, pictures, target, m_progress, QStringLiteral("Copying the pictures"));
    note(QStringLiteral("Picture copying complete......."), 2);
}

} // namespace hl::transfer
