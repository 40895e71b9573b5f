/*
 * Brings a transfer set into the data folder. retrieve() unpacks the zip into the staging folder
 * and checks its header, version, name and tables before it touches the collection. Replacement
 * tables are prepared in one FileSwap, relinked to their pictures there, and go live at its
 * commit(). A Refusal on the way means the set was turned down; another Error means the retrieval
 * failed. m_safety and m_relinkProblems carry results from the steps to the closing messages.
 * Staging lock, clean-up, reopening and table hold are scope objects that end in reverse order, so
 * the order of their declarations matters.
 */
#include "transfer/retrieval.h"
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStorageInfo>
#include "hl_version.h"
#include "platform/core/error.h"
#include "platform/table/workspace.h"
#include "platform/ui/ui.h"
#include "tables/collection.h"
#include "tables/layouts.h"
#include "tables/state.h"
#include "transfer/progress.h"
#include "transfer/relink.h"
#include "transfer/setlayout.h"
#include "transfer/staging.h"
#include "transfer/zip.h"
#include "tables/names.h"

namespace hl::transfer {
namespace {

const QString kTitle = QStringLiteral("Retreive Collection Transfer Set");

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

// A set that is refused before anything outside the staging folder was touched.
class Refusal : public Error {
public:
    using Error::Error;
};

// The files of `folder` by their names in lower case (a set made on Windows may spell
// them otherwise).
QHash<QString, QString> filesByLowerName(const QString& folder) {
    // The key is the lower-case name, the value the spelling on disk that is needed to open the
    // file. Of two names differing only in case, the later one stays.
    QHash<QString, QString> out;
    for (const QString& f : filesIn(folder)) out.insert(f.toLower(), f);
    return out;
}

// Opens a table of the set to be sure it is one; the engine refuses a damaged file.
void checkTable(const QString& dbf, const QString& zipPath) {
    try {
        // The table closes again at the end of the try block, so the file is free when it is
        // staged later.
        auto t = WorkArea::open(dbf, OpenMode::Exclusive, QStringLiteral("settable"));
    } catch (const Error& e) {
        throw Refusal(QStringLiteral("The transfer set %1 cannot be used: its table %2 cannot be read (%3).")
                          .arg(native(zipPath), QFileInfo(dbf).fileName(), e.message()));
    }
}

// Empties the staging folder when it goes out of scope but spares the lock file, which the
// StagingLock declared before it still holds at that moment.
class EmptyAtEnd {
public:
    explicit EmptyAtEnd(QString folder) : m_folder(std::move(folder)) {}
    ~EmptyAtEnd() {
        // A destructor that lets an exception out during unwinding ends the program, so an Error
        // stops here.
        try {
            emptyFolder(m_folder, {kStagingLock});
        } catch (const Error&) {
            // What cannot go now goes at the next start.
        }
    }
    EmptyAtEnd(const EmptyAtEnd&) = delete;
    EmptyAtEnd& operator=(const EmptyAtEnd&) = delete;

private:
    QString m_folder;
};

struct TableNote {
    const char* note;
    const QString& table;
};
// The collection's tables in the order a retrieval takes them, each with its note.
const TableNote kTableNotes[] = {
    {"Updating custom field labels.....", tables::label}, {"Updating items.....", tables::items},
    {"Updating sold items.....", tables::sold},            {"Updating preferences.....", tables::config},
    {"Updating categories.....", tables::category},        {"Updating subcategories.....", tables::subcat},
    {"Updating manufacturers.....", tables::manuf},        {"Updating patterns.....", tables::pattern},
};

} // namespace

// Judges one zip member: answers why it is refused, or empty when it is accepted. Only then is
// *name set, to the path below the staging folder: members of the root in lower case, sub-folders
// in the set's own spelling, files within them as the zip spells them.
QString refusalOf(const ZipEntry& entry, QString* name) {
    const QString n = entry.name;
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    if (n.isEmpty()) return QStringLiteral("has no name");
    // Names leading outside are looked for before the general checks, so that the user gets the
    // more telling reason.
    if (n.startsWith(u'/') || drive.match(n).hasMatch()) return QStringLiteral("names a place outside the transfer set folder");
    QStringList parts = n.split(u'/');
    // A folder's name ends in a slash, so splitting "a/" gives "a" and an empty part; left in,
    // that part would get the folder refused below.
    if (entry.folder) parts.removeLast();
    for (const QString& p : parts)
        if (p == QLatin1String("..")) return QStringLiteral("names a place outside the transfer set folder");
    if (entry.link) return QStringLiteral("is a link");
    if (entry.controlBytes) return QStringLiteral("has a control character in its name");
    for (const QString& p : parts) {
        // An empty part comes from a doubled slash, as in "a//b".
        if (p.isEmpty() || p == QLatin1String(".")) return QStringLiteral("is not part of a transfer set");
        for (QChar c : p) {
            if (c.category() == QChar::Other_Control) return QStringLiteral("has a control character in its name");
            // On Windows a colon within a file name addresses a separate stream of the file and
            // not a file of that name.
            if (c == u':') return QStringLiteral("is not part of a transfer set");
        }
    }
    // Answers the set's own spelling of a sub-folder whatever case the zip uses, or empty for a
    // folder that sets do not have.
    const auto subFolder = [](const QString& p) -> QString {
        for (const QString& s : {kSharedMembers, kPictureMembers})
            if (p.compare(s, Qt::CaseInsensitive) == 0) return s;
        return {};
    };
    if (entry.folder) {
        // Sub-folders are one level deep: a folder entry may have one part, a file at most two.
        if (parts.size() == 1 && !subFolder(parts[0]).isEmpty()) {
            *name = subFolder(parts[0]) + u'/';
            return {};
        }
    } else if (parts.size() == 1) {
        // Lower case lets the later look-ups by fixed table names succeed on disks that tell case
        // apart.
        if (rootMembers().contains(parts[0].toLower())) {
            *name = parts[0].toLower();
            return {};
        }
    } else if (parts.size() == 2 && !subFolder(parts[0]).isEmpty()) {
        *name = subFolder(parts[0]) + u'/' + parts[1];
        return {};
    }
    return QStringLiteral("is not part of a transfer set");
}

// A note of 3 seconds at a scale of 1000 lasts 3000 ms.
void SetRetriever::note(const QString& text, int seconds) { m_ui.note(text, seconds * m_noteScale); }

void SetRetriever::unzip(const QString& zipPath, const QString& staging) {
    std::unique_ptr<ZipReader> zip;
    try {
        zip = std::make_unique<ZipReader>(zipPath);
    } catch (const ZipError& e) {
        // As a Refusal it makes retrieve() answer Refused and say that nothing was changed.
        throw Refusal(e.message());
    }
    // Every member is judged before anything is written.
    QList<std::pair<ZipEntry, QString>> members;
    // Keyed by the lower-case name, since two members differing only in case would be one file on
    // a disk that ignores case.
    QHash<QString, QString> seen;
    qint64 total = 0;
    for (const ZipEntry& e : zip->entries()) {
        QString name;
        const QString why = refusalOf(e, &name);
        if (!why.isEmpty())
            throw Refusal(QStringLiteral("The transfer set %1 cannot be used: its member \"%2\" %3.")
                              .arg(native(zipPath), e.name, why));
        const QString key = name.toLower();
        if (seen.contains(key)) {
            // A folder named twice does no harm; a second file of the same name would overwrite
            // the first.
            if (e.folder) continue;
            throw Refusal(QStringLiteral("The transfer set %1 cannot be used: it holds \"%2\" twice.")
                              .arg(native(zipPath), e.name));
        }
        seen.insert(key, name);
        members.append({e, name});
        // The sizes are those the zip's entries state, so the limit and the disk space can be
        // judged before unpacking.
        total += e.size;
    }
    if (!seen.contains(kHeaderTable + QStringLiteral(".dbf")))
        throw Refusal(QStringLiteral("The file %1 is not a transfer set: it holds no header %2.dbf.")
                          .arg(native(zipPath), kHeaderTable));
    // A set of exactly the permitted size passes. The message counts in units of 1,048,576 bytes,
    // so 1,572,864 bytes show as 1.5 MB.
    if (total > m_maxBytes)
        throw Refusal(QStringLiteral("The transfer set %1 cannot be used: its files would take %2 MB, more than a transfer "
                                     "set may hold (%3 MB).")
                          .arg(native(zipPath))
                          .arg(double(total) / (1 << 20), 0, 'f', 1)
                          .arg(double(m_maxBytes) / (1 << 20), 0, 'f', 1));
    const QStorageInfo disk(staging);
    // A volume that is not valid or reports a negative figure has unknown free space, and the
    // unpacking is tried. The message rounds upwards: 100 bytes give 0 + 1 = 1 MB.
    if (disk.isValid() && disk.bytesAvailable() >= 0 && disk.bytesAvailable() < total)
        throw Refusal(QStringLiteral("There is not enough space on the disk of %1 to unpack the transfer set %2 (%3 MB "
                                     "needed).")
                          .arg(native(staging), native(zipPath))
                          .arg((total >> 20) + 1));

    note(QStringLiteral("Deleting any previous transfer files in this folder....."), 2);
    // The staging folder holds this set alone afterwards: nothing an earlier set left is
    // taken for this one's.
    emptyFolder(staging, {kStagingLock});
    // Progress is counted in bytes here, not files; `done` is where the next member starts on that
    // scale.
    ProgressPiece piece(m_progress, QStringLiteral("Unpacking the transfer set"), total);
    qint64 done = 0;
    for (const auto& [entry, name] : members) {
        if (entry.folder) {
            makeFolder(staging + name);
            continue;
        }
        // A zip need not carry entries for its folders. The part before the first slash is the
        // whole folder, as refusalOf() lets no deeper path through.
        if (name.contains(u'/')) makeFolder(staging + name.section(u'/', 0, 0));
        try {
            zip->extract(entry, staging + name, m_progress, done);
        } catch (const ZipError& e) {
            throw Refusal(e.message());
        }
        done += entry.size;
    }
}

SetRetriever::Header SetRetriever::readHeader(const QString& staging, const QString& zipPath) {
    Header h;
    try {
        auto t = WorkArea::open(staging + kHeaderTable + QStringLiteral(".dbf"), OpenMode::Exclusive, kHeaderTable);
        // Thrown inside the try on purpose: the catch below wraps the short reason into the full
        // message, as it does for errors of the engine.
        if (!t->hasField(QStringLiteral("appraisal"))) throw Error(QStringLiteral("it names no collection"));
        // A set made before the version was stamped into it.
        if (!t->hasField(QStringLiteral("ver"))) t->addField(FieldDef::C(QStringLiteral("ver"), 10), QStringLiteral("Unknown"));
        t->goTop();
        if (t->eof()) throw Error(QStringLiteral("it holds no row"));
        h.appraisal = t->trimmed(QStringLiteral("appraisal"));
        // These two fields may be missing and then stay empty; an empty `pict` makes pictures()
        // end at once.
        if (t->hasField(QStringLiteral("desc"))) h.desc = t->trimmed(QStringLiteral("desc"));
        if (t->hasField(QStringLiteral("pict"))) h.pict = t->trimmed(QStringLiteral("pict"));
        h.ver = t->trimmed(QStringLiteral("ver"));
    } catch (const Error& e) {
        throw Refusal(QStringLiteral("The transfer set %1 cannot be used: its header %2.dbf cannot be read (%3).")
                          .arg(native(zipPath), kHeaderTable, e.message()));
    }
    return h;
}

// Opens the tables the set brings before anything live is touched. A new collection needs the
// complete list; for an existing one only the item table is required, because retrieve() leaves
// the collection's own table where the set has none.
void SetRetriever::checkTables(const QString& staging, bool newCollection, const QString& zipPath) {
    for (const QString& t : collectionSetTables()) {
        const QString dbf = staging + memberName(t) + QStringLiteral(".dbf");
        if (QFileInfo(dbf).isFile())
            checkTable(dbf, zipPath);
        else if (newCollection || t == tables::items)
            throw Refusal(QStringLiteral("The transfer set %1 cannot be used: it lacks the table %2.dbf.")
                              .arg(native(zipPath), memberName(t)));
    }
    const QString shared = staging + kSharedMembers + u'/';
    const QHash<QString, QString> files = filesByLowerName(shared);
    // Shared tables are optional, so a missing one is no reason to refuse.
    for (const QString& t : sharedSetTables())
        if (files.contains(t + QStringLiteral(".dbf"))) checkTable(shared + files[t + QStringLiteral(".dbf")], zipPath);
}

QString SetRetriever::makeSafetyCopy(const QString& collectionFolder) {
    const QDateTime now = m_now();
    // The number after the date is the seconds since midnight, padded to five digits so that names
    // sort by time: 01:02:03 is 3600 + 120 + 3 = 3723, written "03723".
    QString folder = collectionFolder + QStringLiteral("backup/Before Transfer Set %1-%2/")
                                            .arg(now.date().toString(QStringLiteral("yyyyMMdd")))
                                            .arg(now.time().msecsSinceStartOfDay() / 1000, 5, 10, QLatin1Char('0'));
    // A second retrieval within the same second must not mix its files into the first copy. The
    // suffix goes before the closing slash: "-03723/" becomes "-03723 (2)/".
    for (int n = 2; QFileInfo::exists(folder); ++n) folder.insert(folder.size() - 1, QStringLiteral(" (%1)").arg(n));
    copyFiles(collectionFolder, filesIn(collectionFolder), folder, m_progress,
              QStringLiteral("Making a safety copy of the collection"));
    QStringList tables = sharedSetTables();
    tables << QStringLiteral("database");
    QStringList shared;
    // The base name ends at the first dot, so index and memo files are copied along with their
    // .dbf.
    for (const QString& f : filesIn(m_state.sharedFolder()))
        if (tables.contains(QFileInfo(f).baseName().toLower())) shared << f;
    copyFiles(m_state.sharedFolder(), shared, folder + QStringLiteral("sharedfiles/"), m_progress,
              QStringLiteral("Making a safety copy of the shared tables"));
    return folder;
}

// Copies the set's pictures to a folder the user picks, then changes the staged item and config
// tables to match. It must run after the item table was staged and before the swap is committed.
// `existed` affects only the wording and number of the notes.
void SetRetriever::pictures(const Header& h, const QString& staging, bool existed, FileSwap& swap,
                            const QString& collectionFolder) {
    note(QStringLiteral("Beginning processing of any pictures....."), 2);
    if (h.pict.isEmpty()) {
        note(QStringLiteral("No pictures found in this transfer set....."), 2);
        return;
    }
    m_ui.message(QStringLiteral("Next you can select the folder to place the images in"),
                 QStringLiteral("Select Folder for Images"));
    const QString chosen = m_ui.pickFolder(QStringLiteral("Select folder"), QString(), true,
                                           QStringLiteral("Locate or create the folder where you wish to place the images..."));
    if (chosen.isEmpty()) {
        m_ui.message(QStringLiteral("No folder was chosen for the pictures: the pictures of the transfer set were not "
                                    "copied and the items keep the picture paths the set brought."),
                     QStringLiteral("Select Folder for Images"), Icon::Information);
        return;
    }
    // Has to be read before makeFolder(), after which the folder exists in either case; the
    // clean-up below relies on it.
    const bool made = !QFileInfo(chosen).isDir();
    makeFolder(chosen);
    const QString copying = QStringLiteral("Copying pictures from transfer set.  This may take a few minutes.......");
    const QString finished = QStringLiteral("Picture copying finished.......");
    if (!made)
        note(existed ? QStringLiteral("Checking to see if there are any pictures in this transfer set.......")
                     : QStringLiteral("Checking to see if there are any pictures in this transfer set......"),
             3);
    else
        note(copying, 3);
    const QString from = staging + kPictureMembers + u'/';
    const QStringList files = filesIn(from);
    // Leaving here skips the relink as well, so items and picture folder stay as the set brought
    // them.
    if (files.isEmpty()) {
        note(QStringLiteral("Found the folder but no picture files in this folder....."), 2);
        return;
    }
    note(copying, 3);
    try {
        // Pictures go straight into the chosen folder and not through the swap, so a failure in a
        // later step leaves them there.
        copyFiles(from, files, chosen, m_progress, QStringLiteral("Copying the pictures"));
    } catch (...) {
        if (made) QDir().rmdir(chosen);  // only when nothing else lies in it
        throw;
    }
    if (existed || !made) note(finished, 3);
    if (existed)
        note(made ? QStringLiteral("Relinking the objects to the images in the new folder......")
                  : QStringLiteral("Relinking the items to the images in the new folder......"),
             2);
    else
        note(made ? QStringLiteral("Relinking the items to the pictures......")
                  : QStringLiteral("Relinking the items to the images......"),
             2);
    {
        // This is the staged copy; the live item table keeps its paths until the commit. The
        // enclosing block closes the exclusive opening before the swap goes on.
        auto items = WorkArea::open(swap.stagingPath(collectionFolder + tables::items + QStringLiteral(".dbf")),
                                    OpenMode::Exclusive, tables::items);
        // A path too long for its field does not stop the retrieval. It is remembered with its
        // item and slot for the closing message.
        for (const RelinkProblem& p : relinkAll(*items, chosen))
            m_relinkProblems << QStringLiteral("%1 (item %2, picture %3)").arg(p.fileName, p.id).arg(p.slot);
    }
    note(QStringLiteral("Pictures relinked to the items..."), 2);
    if (!existed) note(finished, 3);
    // The collection's picture folder follows its pictures.
    if (!swap.targets().contains(QDir::cleanPath(collectionFolder + tables::config + QStringLiteral(".dbf"))))
        for (const QString& f : memberFiles(tables::config, tables::config))
            if (QFileInfo(collectionFolder + f).isFile()) swap.stage(collectionFolder + f, collectionFolder + f);
    // Either the set brought this table or the collection's own was staged just above, so the edit
    // is made on a staged copy and goes live with the rest.
    auto cfg = WorkArea::open(swap.stagingPath(collectionFolder + tables::config + QStringLiteral(".dbf")),
                              OpenMode::Exclusive, tables::config);
    for (cfg->goTop(); !cfg->eof(); cfg->skip()) cfg->put(QStringLiteral("img_loc"), chosen);
    cfg->flush();
}

void SetRetriever::addToCollectionsList(const Header& h) {
    const QString path = m_state.sharedFolder() + tables::database + QStringLiteral(".dbf");
    auto list = WorkArea::open(path, OpenMode::Exclusive, tables::database, layout(tables::database).tags);
    // The comparison ignores case, so a collection already listed in another spelling is not
    // entered a second time.
    for (list->goTop(); !list->eof(); list->skip())
        if (list->trimmed(QStringLiteral("database")).compare(h.appraisal, Qt::CaseInsensitive) == 0) return;
    list->appendBlank();
    list->put(QStringLiteral("database"), h.appraisal);
    // The description in the set's header may be longer than this column, so it is cut to the
    // width in the layout.
    list->put(QStringLiteral("descript"), h.desc.left(layout(tables::database).field(QStringLiteral("descript"))->width));
    list->flush();
}

Retrieved SetRetriever::retrieve(const QString& zipPath) {
    // Results of an earlier run must not show up in this one's messages; an empty m_safety also
    // tells the Error handler that no safety copy was finished.
    m_safety.clear();
    m_relinkProblems.clear();
    try {
        const QString staging = makeStagingFolder(m_state);
        StagingLock lock(staging);
        // The unpacked set goes when the retrieval ends, however it ended.
        const EmptyAtEnd emptied(staging);
        unzip(zipPath, staging);
        note(QStringLiteral("Transfer Set File Unzipped......"), 2);
        // The header's version is read trimmed, so this side is trimmed too before the two are
        // compared as text.
        const QString running = QString::fromLatin1(kProgramVersion).trimmed();
        note(QStringLiteral("Checking integrity of transfer set files......."), 3);

        // Stands before closeCollection() so that a throw from there on still reopens the
        // collection. The table hold and the swap are declared later and are gone by the time it
        // runs.
        ReopenAtEnd reopen(m_ws, m_state, m_ui);
        closeCollection(m_ws);
        const Header h = readHeader(staging, zipPath);
        // Any difference in the text counts. Only the staging folder has been written so far, and
        // the guards above clear it and reopen the collection.
        if (h.ver != running) {
            m_ui.message(QStringLiteral("The version of Heirloft which this transfer set was created is version ") + h.ver +
                             QStringLiteral("\n\nThe version of Heirloft on this computer is ") + running +
                             QStringLiteral("\n\nBoth computers must have the same version to retrieve the transfer "
                                            "set.\n\nPlease contact Heirloft technical support for assistance"),
                         QStringLiteral("Versions of Heirloft do not match"), Icon::Information);
            return Retrieved::VersionMismatch;
        }
        // The name comes from the set and becomes a folder name below, so it is checked before any
        // path is built from it.
        if (!isCollectionName(h.appraisal))
            throw Refusal(QStringLiteral("The transfer set %1 cannot be used: the collection it carries is named \"%2\", "
                                         "and a collection's name is made of letters only (at most 30).")
                              .arg(native(zipPath), h.appraisal));
        note(QStringLiteral("Checking to see if the collection already exists......."), 3);
        QString folder = findCollectionFolder(m_state.datafolder, h.appraisal);
        // A folder without an item table counts as a new collection: the set must then be
        // complete, but the folder is used as it is.
        const bool existed = !folder.isEmpty() && QFileInfo(folder + tables::items + QStringLiteral(".dbf")).isFile();
        // Done before the collection's folder is made, so an incomplete set leaves no empty folder
        // behind.
        checkTables(staging, !existed, zipPath);

        if (existed) {
            note(QStringLiteral("Collection does exist so now updating it with transfer set information....."), 2);
        } else {
            if (folder.isEmpty()) folder = m_state.datafolder + h.appraisal + u'/';
            makeFolder(folder);
            note(QStringLiteral("Collection does not exist, so now creating it and updating with transfer set "
                                "information....."),
                 2);
        }
        // The collection's tables and the shared tables the set replaces are held for
        // this desktop until they are in place: what another desktop wrote meanwhile
        // would go into files already replaced.
        QStringList sharedTables;
        {
            const QHash<QString, QString> setFiles = filesByLowerName(staging + kSharedMembers + u'/');
            for (const QString& t : sharedSetTables())
                if (setFiles.contains(memberFiles(t, t).first()))
                    sharedTables << m_state.sharedFolder() + memberFiles(t, t).first();
        }
        TablesHeld held;
        try {
            // A new collection passes an empty folder, as it has no item table yet; the shared
            // tables are held in both cases.
            held = holdCollection(h.appraisal, existed ? folder : QString(), sharedTables);
        } catch (const CollectionInUse& e) {
            throw Refusal(e.message());
        }
        // Taken after the tables are held and before any is replaced, so the copy shows one
        // settled state. m_safety is set only once both parts are copied; a failure in between
        // does not promise the user a copy.
        m_safety = makeSafetyCopy(folder);

        // Every table is prepared beside the live ones and all go into place together.
        FileSwap swap(m_state.datafolder + swapFolderPrefix + QStringLiteral("retrieval"));
        for (const TableNote& t : kTableNotes) {
            note(QString::fromLatin1(t.note), 2);
            const QString& table = t.table;
            // A table may have another name in the set than in the collection. Both lists run in
            // step: from[i] is the set's file for to[i].
            const QStringList from = memberFiles(table, memberName(table));
            const QStringList to = memberFiles(table, table);
            // A table the set lacks leaves the collection's own one in place.
            if (!QFileInfo(staging + from.first()).isFile()) continue;
            for (qsizetype i = 0; i < from.size(); ++i) {
                if (QFileInfo(staging + from[i]).isFile())
                    swap.stage(staging + from[i], folder + to[i]);
                else if (QFileInfo::exists(folder + to[i]))
                    swap.remove(folder + to[i]);  // no index or memo is left beside a table it does not fit
            }
        }
        // Follows the loop because it edits the staged item table, and comes before the commit so
        // that the new picture paths go live with the tables.
        pictures(h, staging, existed, swap, folder);
        if (existed)
            for (const QString& f : memberFiles(kHeaderTable, kHeaderTable))
                if (QFileInfo(staging + f).isFile()) swap.stage(staging + f, folder + f);

        note(QStringLiteral("Updating shared files......."), 3);
        if (!existed) note(QStringLiteral("Updating shared files......."), 3);
        const QString shared = staging + kSharedMembers + u'/';
        const QHash<QString, QString> setFiles = filesByLowerName(shared);
        for (const QString& t : sharedSetTables()) {
            const QStringList names = memberFiles(t, t);
            if (!setFiles.contains(names.first())) continue;
            for (const QString& f : names) {
                // The file is read under the spelling it has in the set but stored under the
                // lower-case name that was looked up.
                if (setFiles.contains(f))
                    swap.stage(shared + setFiles[f], m_state.sharedFolder() + f);
                else if (QFileInfo::exists(m_state.sharedFolder() + f))
                    swap.remove(m_state.sharedFolder() + f);
            }
        }
        // Up to here the live tables are as they were; what has been written outside staging is
        // the safety copy and any pictures.
        swap.commit();
        // Other desktops are kept out until the new files are in place, and no longer than that.
        held.release();
        // Only a new collection is entered, and only after its files are in place, so the list
        // does not offer one that failed to arrive.
        if (!existed) addToCollectionsList(h);
        note(QStringLiteral("Shared files updating finished......."), 3);
        note(QStringLiteral("Transfer set retreived for ") + h.appraisal + QStringLiteral(" collection...."), 3);
        QString done = QStringLiteral("The %1 collection was retrieved. The collection and the shared tables as they were "
                                      "before are kept in %2.")
                           .arg(h.appraisal, native(m_safety));
        if (!m_relinkProblems.isEmpty())
            done += QStringLiteral("\n\nThese pictures keep their old paths, the new ones being too long for the "
                                   "picture field: ") +
                    m_relinkProblems.join(QStringLiteral(", "));
        m_ui.message(done, QStringLiteral("Transfer Set Retrieved"), Icon::Information);
        return Retrieved::Done;
    } catch (const Refusal& e) {
        // Refusal derives from Error, so its handler has to stand before the general one, which
        // would otherwise answer Failed.
        m_ui.message(e.message() + QStringLiteral("\n\nNothing was changed."), kTitle, Icon::Warning);
        // The guard in retrieve() has normally reopened the collection during unwinding, and a set
        // refused while unzipping never had it closed; this tries once more if the item table is
        // still not open.
        if (!m_ws.isOpen(tables::items)) reopenCollection(m_ws, m_state, m_ui);
        return Retrieved::Refused;
    } catch (const Error& e) {
        QString text = e.message() + QStringLiteral("\n\nThe transfer set was not retrieved.");
        // Points to the safety copy only if one was completed before the error.
        if (!m_safety.isEmpty())
            text += QStringLiteral(" The collection and the shared tables as they were before are kept in %1.")
                        .arg(native(m_safety));
        m_ui.message(text, kTitle, Icon::Warning);
        if (!m_ws.isOpen(tables::items)) reopenCollection(m_ws, m_state, m_ui);
        return Retrieved::Failed;
    }
}

} // namespace hl::transfer
