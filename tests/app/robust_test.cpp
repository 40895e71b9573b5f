// The program on bad input: damaged tables, read-only folders, a full disk, text that
// does not fit. Every case ends in a clear message and the tables whole.
#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include "app/screens.h"
#include "items/itemscreen.h"
#include "platform/table/tablefile.h"
#include "platform/table/workspace.h"
#include "platform/ui/scriptedui.h"
#include "shell/appwindow.h"
#include "upkeep/quickbackup.h"
#include "shell/commands.h"
#include "shell/errorlog.h"
#include "shell/startup.h"
#include "support/fulldisk.h"
#include "support/tempfolders.h"
#include "tables/state.h"
#include "../shell/fakes.h"

using namespace hl;

namespace {

// One run of the real program on a data folder that outlives it: the first run makes
// the data folder, a test damages it, the next run starts on it.
struct Run {
    // The plain members come before the owning pointers that are handed references to them.
    // Members are destroyed in reverse order, so the tables, log, screens and shell go while
    // state, workspace and ui still exist.
    State state;
    Workspace ws;
    ScriptedUi ui;
    std::unique_ptr<ShellTables> tables;
    std::unique_ptr<ErrorLog> log;
    test::RecordingDesktop desktop;
    test::RecordingMail mail;
    std::unique_ptr<AppScreens> screens;
    std::unique_ptr<Shell> shell;
    // Exit codes the shell asked to end with. An empty list means the program never asked to end,
    // a list of just 1 that it gave up once with code 1.
    QList<int> ended;
    QStringList errors;  // the messages of the error dialog
    bool ok = false;
    bool offerBackup = false;

    // Builds the program in the order its parts need each other and starts it at once. A test must
    // therefore damage files or set up a faulty disk before it makes a Run.
    explicit Run(const test::TempFolders& folders, bool backup = false) : offerBackup(backup) {
        state.programdir = folders.programDir();
        tables = makeWorkspaceTables(ws);
        log = makeErrorLogTable(ws, state);
        screens = std::make_unique<AppScreens>(AppScreens::Services{ws, state, ui, mail, *log, desktop, nullptr});
        Shell::Options o;
        o.splashMs = 0;
        o.noteMs = 0;
        // The process id keeps test processes running side by side apart. Runs within one process
        // share the key, so one has to be over before the next starts.
        o.instanceKey = QStringLiteral("hltest-robust-%1").arg(QCoreApplication::applicationPid());
        // Ending is only noted down. Really ending the process would take the remaining cases with
        // it.
        o.endProcess = [this](int code) { ended << code; };
        o.backupOffer = [this](const QString&) { return offerBackup; };
        // Stands in for the modal error dialog, which would wait for a click: the message is kept
        // and the program is told to go on.
        o.errorDialog = [this](const ErrorRow& row, QString*) {
            errors << row.message;
            return ErrorDialog::Continue;
        };
        o.screens = [this](Shell& s) { screens->install(s); };
        shell = std::make_unique<Shell>(state, Shell::Services{ui, *tables, *log, desktop, mail}, o);
        ok = shell->startUp();
        if (ok) {
            // Typing into a box needs keyboard focus, which only an active window gives. A window
            // that does not become active within the wait leaves ok false, just like a failed
            // start.
            shell->window()->activateWindow();
            ok = QTest::qWaitForWindowActive(shell->window());
        }
    }
    // Shuts down only when neither the test nor the program itself has done so, since several
    // cases call shutdown early to look at the files afterwards.
    ~Run() {
        if (shell && !shell->ended()) shell->shutdown();
    }
    // Joins both ways a message can reach the dealer, so a check need not know which one was used.
    // Clearing ui leaves errors as it is, so error dialog messages from before the clear still
    // show up here.
    QString all() const { return (ui.texts() + errors).join(QStringLiteral(" | ")); }
    ItemScreen* screen() const { return screens->mainWindow(); }
    // The path is a page and a control name. "pgItems/txtName" looks for pgItems under the item
    // screen and txtName under that, while "bar/Command8" starts from the record bar. A wrong name
    // aborts the whole test program, so callers use the result without a null check.
    template <typename T = QWidget>
    T* find(const QString& path) const {
        const QString page = path.section(u'/', 0, 0);
        QWidget* in = page == QStringLiteral("bar") ? static_cast<QWidget*>(screen()->recordBar())
                                                    : screen()->findChild<QWidget*>(page);
        T* w = in ? in->findChild<T*>(path.section(u'/', 1)) : nullptr;
        if (!w) qFatal("no control %s", qPrintable(path));
        return w;
    }
    // Types into a box of the item screen as the dealer does, then leaves it with Tab.
    void type(const QString& box, const QString& text) const {
        auto* e = find<QLineEdit>(box);
        // A box on a hidden tab page cannot take the focus, so its tab is brought to the front
        // first. Pages that are not item tabs leave the current tab alone.
        if (const auto tab = itemTabNamed(box.section(u'/', 0, 0))) screen()->activateItemTab(*tab);
        if (!shell->window()->isActiveWindow()) {
            shell->window()->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(shell->window()));
        }
        e->setFocus();
        // With everything selected, the first character typed replaces the old contents, so the
        // box ends up with the given text alone.
        e->selectAll();
        // Each character as the keyboard gives it, those beyond ASCII too.
        for (int i = 0; i < text.size(); i += text[i].isHighSurrogate() ? 2 : 1) {
            // A character beyond the basic plane is two QChars. U+1F600 goes out as one key event
            // with a text of length 2 and i moves on by 2; sent as halves, neither would be a
            // character.
            const QString ch = text.mid(i, text[i].isHighSurrogate() ? 2 : 1);
            QTest::sendKeyEvent(QTest::Press, e, Qt::Key_unknown, ch, Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, e, Qt::Key_unknown, ch, Qt::NoModifier);
        }
        QTest::keyClick(e, Qt::Key_Tab);
    }
};

// A file that is missing or cannot be opened reads as empty, so comparing two reads treats a
// missing file and an empty one as the same.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
// Replaces the whole contents. False means that the file could not be opened or that fewer bytes
// were taken than given, so callers check it before relying on the damage.
bool writeAll(const QString& path, const QByteArray& b) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(b) == b.size();
}

// The disk under one folder of the data folder: full (a write that would make a file
// longer writes what fits in its present length and fails, as the system's write does;
// no file can be made) or read-only (files open for reading only).
struct FaultyDisk {
    enum Mode { Fine, Full, ReadOnly };
    // Mode and folder are static because the opener and every File already handed out look at
    // them. Changing them takes effect at once for files that are open.
    static inline Mode mode = Fine;
    static inline QString folder = QStringLiteral("/sample/");
    // Matches the folder name anywhere in the path, so it needs its slashes: "/sample/" covers the
    // collection's files and leaves sharedfiles alone.
    static bool under(const QString& path) { return mode != Fine && path.contains(folder); }

    // Passes every call on to the real file except growth on a full disk. Since reads, locks and
    // stamps are real, the table code meets nothing unusual until a write fails.
    struct File : table::TableFile {
        std::unique_ptr<table::TableFile> real;
        explicit File(std::unique_ptr<table::TableFile> f) : real(std::move(f)) { m_path = real->path(); }
        // Asked at each write and not once at the open, so a test can start the program on a
        // healthy disk and fill the disk afterwards.
        bool full() const { return mode == Full && under(m_path); }
        QByteArray read(qint64 o, qint64 n) override { return real->read(o, n); }
        bool readInto(qint64 o, char* out, qint64 n) override { return real->readInto(o, out, n); }
        void write(qint64 o, const char* data, qint64 n) override {
            // Room is what lies between the offset and the present end. In a full file of 1000
            // bytes, 30 bytes at 990 have room for 10: those are written, then the error is
            // thrown. At 1200 the difference is negative, room is 0 and nothing is written. 50
            // bytes at 100 fit and succeed.
            const qint64 room = full() ? qMax<qint64>(0, real->size() - o) : n;
            if (room > 0) real->write(o, data, qMin(room, n));
            if (room < n) throw TableError(QStringLiteral("Writing to %1 failed (No space left on device).").arg(m_path));
        }
        qint64 size() override { return real->size(); }
        void truncate(qint64 n) override {
            // Lengthening needs space and fails before the file is touched. Shortening still
            // works, so a failed append can be cut back on a full disk.
            if (full() && n > real->size()) throw TableError(QStringLiteral("Writing to %1 failed (No space left on device).").arg(m_path));
            real->truncate(n);
        }
        void sync() override { real->sync(); }
        void stamp(qint64* m, qint64* n) override { real->stamp(m, n); }
        bool lock(qint64 o, qint64 n, LockKind k) override { return real->lock(o, n, k); }
        void unlock(qint64 o, qint64 n) override { real->unlock(o, n); }
    };
    // Puts the settings back to their defaults, so a test sets mode and folder after making the
    // object. It has to exist before the Run, because only files opened from then on are wrapped.
    FaultyDisk() {
        mode = Fine;
        folder = QStringLiteral("/sample/");
        table::setFileOpener([](const QString& path, table::FileAccess a) -> std::unique_ptr<table::TableFile> {
            // Making a file fails in both faulty modes. Opening an existing one for writing fails
            // only when read-only; on a full disk the open succeeds and the trouble comes later,
            // in write or truncate.
            if (under(path) && (a == table::FileAccess::Create || (mode == ReadOnly && a == table::FileAccess::ReadWrite)))
                throw TableError(QStringLiteral("The file %1 cannot be opened (%2).")
                                     .arg(path, mode == Full ? QStringLiteral("No space left on device") : QStringLiteral("Permission denied")));
            return std::make_unique<File>(table::openRealFile(path, a));
        });
    }
    // The opener outlasts this object unless it is taken out, and the next case would then open
    // its tables through it.
    ~FaultyDisk() {
        table::setFileOpener({});
        mode = Fine;
    }
};

// Every row of a table as text, read by a fresh open, with what the open repaired.
struct TableRows {
    QStringList rows;
    // Part of the comparison, so two results are equal only when their opens also reported the
    // same repairs.
    QStringList repairs;
    bool operator==(const TableRows&) const = default;
};
// Only the given fields when there are any.
TableRows rowsOf(const QString& dbf, const QStringList& fields = {}) {
    // Record numbers run from 1 to recCount. Deleted rows are kept and marked with *, so a row
    // that merely changed its mark counts as a difference too.
    TableRows out;
    auto t = WorkArea::open(dbf, OpenMode::Shared);
    // Taken along because an open may mend a damaged table. The rows alone would then look right
    // although the program had left the file broken.
    out.repairs = t->repairs();
    for (qint64 r = 1; r <= t->recCount(); ++r) {
        t->go(r);
        QStringList row{t->isDeleted() ? QStringLiteral("*") : QStringLiteral(" ")};
        for (int i = 0; i < t->fields().size(); ++i)
            if (fields.isEmpty() || fields.contains(t->fields()[i].name, Qt::CaseInsensitive)) row << t->value(i).toText();
        out.rows << row.join(u'|');
    }
    return out;
}

// A data folder made by a first run of the program, left for the test to change.
struct DataFolder {
    test::TempFolders folders;
    bool ok = false;
    DataFolder() {
        if (!folders.copyProgramFiles()) return;
        // This run is local to the constructor, so it is shut down before a test touches the
        // files.
        Run first(folders);
        // The first run must have been silent. A message seen in a later run then comes from what
        // the test did to the folder.
        ok = first.ok && first.ui.shown().isEmpty() && first.errors.isEmpty();
    }
    QString file(const QString& relative) const { return folders.dataDir() + relative; }
};

} // namespace

// Each test slot works in temporary folders of its own, and the loops make fresh ones for each
// round, so no damage carries over.
class RobustTest : public QObject {
    Q_OBJECT
private slots:
    void damagedTablesAtStartUpAreToldAndKeepEveryWholeRow() {
        struct Case {
            const char* name;
            std::function<void(const DataFolder&)> damage;
            // Whether the program is expected to start in spite of the damage. It also decides
            // which checks follow: the row count, or files left untouched and exit code 1.
            bool opens;
            QStringList told;  // the message names the file and what was found
            qint64 itemRows;   // rows the item table holds afterwards, -1: not opened
        };
        // Takes bytes off the end. In the item table 100 bytes reach into the sixth row but not
        // the fifth, so the header still says 6 while 5 whole rows remain.
        auto cut = [](const DataFolder& d, const char* file, int bytes) {
            const QByteArray b = readAll(d.file(file));
            QVERIFY(writeAll(d.file(file), b.left(b.size() - bytes)));
        };
        const QList<Case> cases{
            {"item table cut mid-row", [&](const DataFolder& d) { cut(d, "sample/vaultix.dbf", 100); }, true,
             {"sample/vaultix.dbf", "said it held 6 rows but only 5 whole rows are in the file", "The file was repaired."}, 5},
            {"item table with a garbage header", [](const DataFolder& d) {
                 QByteArray b = readAll(d.file("sample/vaultix.dbf"));
                 // Only the first 32 bytes are overwritten, which hold a dbf file's type, row
                 // count and lengths. The rows behind them are intact, but nothing tells where
                 // they start.
                 b.replace(0, 32, QByteArray(32, char(0xEE)));
                 QVERIFY(writeAll(d.file("sample/vaultix.dbf"), b));
             }, false, {"sample/vaultix.dbf", "is not a table this program can read"}, -1},
            {"memo file missing", [](const DataFolder& d) { QVERIFY(QFile::remove(d.file("sample/vaultix.fpt"))); }, false,
             {"sample/vaultix.fpt", "is missing"}, -1},
            {"memo file cut short", [](const DataFolder& d) {
                 // The first 600 bytes keep the memo file's header, so the table still opens and
                 // only pointers beyond the cut are reported. The case below keeps 3 bytes, too
                 // few for a header, and is refused.
                 QVERIFY(writeAll(d.file("sample/vaultix.fpt"), readAll(d.file("sample/vaultix.fpt")).left(600)));
             }, true, {"sample/vaultix.dbf", "memo pointer(s) past the end of its memo file"}, 6},
            {"memo file without a header", [](const DataFolder& d) { QVERIFY(writeAll(d.file("sample/vaultix.fpt"), "abc")); },
             false, {"sample/vaultix.fpt", "is damaged"}, -1},
            {"company table that is no table", [](const DataFolder& d) {
                 QVERIFY(writeAll(d.file("sharedfiles/company.dbf"), "this is not a table at all"));
             }, false, {"sharedfiles/company.dbf", "is not a table this program can read"}, -1},
            {"company table cut short", [&](const DataFolder& d) { cut(d, "sharedfiles/company.dbf", 30); }, true,
             {"sharedfiles/company.dbf", "The file was repaired."}, 6},
            {"item row with a deletion mark that is no mark", [](const DataFolder& d) {
                 QByteArray b = readAll(d.file("sample/vaultix.dbf"));
                 // A dbf header holds its own length in bytes 8 and 9 and the row length in 10 and
                 // 11, low byte first: 0x28 0x01 is 40 + 256 = 296. Without uchar, a byte from
                 // 0x80 up could turn negative.
                 const int header = int(uchar(b[8])) | (int(uchar(b[9])) << 8), recordLen = int(uchar(b[10])) | (int(uchar(b[11])) << 8);
                 // The deletion mark is the first byte of a row. Two row lengths past the header
                 // is row 3: with a header of 296 and rows of 200 that is byte 696.
                 b[header + 2 * recordLen] = 'x';
                 QVERIFY(writeAll(d.file("sample/vaultix.dbf"), b));
             }, true, {"sample/vaultix.dbf", "deletion mark is neither blank nor * (the first is row 3)", "read but not changed"}, 6},
        };
        for (const Case& c : cases) {
            DataFolder d;
            QVERIFY(d.ok);
            c.damage(d);
            QMap<QString, QByteArray> before;
            // Read after the damage and before the start, so the later comparison is with the
            // damaged bytes. The removed memo file reads as empty here and again afterwards.
            for (const char* f : {"sample/vaultix.dbf", "sample/vaultix.fpt", "sharedfiles/company.dbf"}) before[f] = readAll(d.file(f));
            Run r(d.folders);
            const QString told = r.all();
            QVERIFY2(r.ok == c.opens, c.name);
            for (const QString& want : c.told) QVERIFY2(told.contains(want), qPrintable(QString(c.name) + ": " + told));
            if (!c.opens) {
                QCOMPARE(r.ended, QList<int>{1});
                // A file that could not be read is never written.
                for (auto it = before.cbegin(); it != before.cend(); ++it)
                    QVERIFY2(readAll(d.file(it.key())) == it.value(), qPrintable(QString(c.name) + ": " + it.key()));
            } else {
                QCOMPARE(r.ws["vaultix"].recCount(), c.itemRows);
                QVERIFY2(r.screen(), c.name);
            }
        }
    }

    void readOnlyCollectionOpensAndSaysSo() {
        DataFolder d;
        QVERIFY(d.ok);
        FaultyDisk disk;
        // Set before the start, since read-only takes effect when a file is opened.
        FaultyDisk::mode = FaultyDisk::ReadOnly;
        const QByteArray before = readAll(d.file("sample/vaultix.dbf"));
        Run r(d.folders);
        QVERIFY2(r.ok, qPrintable(r.all()));
        QVERIFY2(r.all().contains(d.file("sample/vaultix.dbf") + " is read-only: it can be looked at, but changes to it cannot be saved."),
                 qPrintable(r.all()));
        QCOMPARE(r.ui.shown().first().title, QStringLiteral("Some tables were damaged or are read-only"));
        // An edit is refused with a message, never reported as saved.
        r.ui.clear();
        QTest::mouseClick(r.find<QAbstractButton>("bar/Command8"), Qt::LeftButton);
        r.type("pgItems/txtName", "Changed");
        QTest::mouseClick(r.find<QAbstractButton>("bar/Command7"), Qt::LeftButton);
        QVERIFY2(!r.all().contains("Item Saved"), qPrintable(r.all()));
        QVERIFY2(r.all().contains("read-only"), qPrintable(r.all()));
        // Shutting down first brings in whatever the program still writes on its way out, so the
        // comparison covers that too.
        r.shell->shutdown();
        QCOMPARE(readAll(d.file("sample/vaultix.dbf")), before);
    }

    void itemEntriesThatDoNotFitAreRefused() {
        struct Case {
            const char* box;
            QString typed;
            const char* field;
            QString told;  // empty: the box itself holds no more and the row takes what it shows
            // What the row holds after a successful save; used only where told is empty.
            QString kept;
        };
        // The first three fit in their boxes and are refused at the save. The last two are stopped
        // by the box: 70 letters leave 60 and "123456" leaves "1234", which then save normally.
        const QList<Case> cases{
            {"pgItems/txtName", QStringLiteral("Vase 中"), "name",
             QStringLiteral("The character \"中\" in the field name of vaultix cannot be stored"), {}},
            {"pgItems/txtName", QStringLiteral("Vase \U0001F600"), "name",
             QStringLiteral("The character \"\U0001F600\" in the field name of vaultix cannot be stored"), {}},
            {"pgMore/txtCost", QStringLiteral("999999999999999999999"), "cost", QStringLiteral("Please enter an amount, such as 12.50."), {}},
            {"pgItems/txtName", QString(70, u'x'), "name", {}, QString(60, u'x')},
            {"pgItems/txtQuantity", QStringLiteral("123456"), "quantity", {}, QStringLiteral("1234")},
        };
        for (const Case& c : cases) {
            test::TempFolders folders;
            QVERIFY(folders.copyProgramFiles());
            Run r(folders);
            QVERIFY(r.ok);
            WorkArea& v = r.ws["vaultix"];
            // Row and value are noted before the edit, to show that a refused save neither moves
            // to another row nor changes the field.
            const qint64 row = v.recno();
            const QString before = v.value(c.field).toText();
            r.ui.clear();
            QTest::mouseClick(r.find<QAbstractButton>("bar/Command8"), Qt::LeftButton);  // Edit Item
            r.type(c.box, c.typed);
            QTest::mouseClick(r.find<QAbstractButton>("bar/Command7"), Qt::LeftButton);  // Save
            QCOMPARE(v.recno(), row);
            if (c.told.isEmpty()) {
                // Comparing the whole list also rules out a second message beside the
                // confirmation.
                QCOMPARE(r.ui.texts(), QStringList{"Item Saved........."});
                QCOMPARE(v.trimmed(c.field), c.kept);
                continue;
            }
            QVERIFY2(r.all().contains(c.told), qPrintable(r.all()));
            QVERIFY2(!r.all().contains("Item Saved"), qPrintable(r.all()));
            QVERIFY(r.screen()->isEditing());  // the dealer corrects the box
            QCOMPARE(v.value(c.field).toText(), before);
            QCOMPARE(r.find<QLineEdit>(c.box)->text(), c.typed);
            // The refusal is an ordinary message to the dealer and must not arrive as a program
            // error.
            QVERIFY(r.errors.isEmpty());
        }
    }

    void fullDiskWhileAddingAnItemLeavesTheTablesWhole() {
        // The collection's disk, and the whole data folder's: then the error log cannot
        // be written either, and the program still goes on.
        for (const char* full : {"/sample/", "/vintari/"}) {
            DataFolder d;
            QVERIFY(d.ok);
            const TableRows before = rowsOf(d.file("sample/vaultix.dbf"));
            {
                FaultyDisk disk;
                // Has to follow the making of disk, whose constructor sets the folder back to
                // "/sample/".
                FaultyDisk::folder = QString::fromLatin1(full);
                Run r(d.folders);
                QVERIFY(r.ok);
                r.ui.clear();
                FaultyDisk::mode = FaultyDisk::Full;
                QTest::mouseClick(r.find<QAbstractButton>("bar/Command6"), Qt::LeftButton);  // Add New Item
                // The full disk may be met on the first click, when the new row is made, or only
                // at the save. Both are accepted, so the typing is done only if editing began.
                if (r.screen()->isEditing()) {
                    r.type("pgItems/txtName", "Full Disk Vase");
                    QTest::mouseClick(r.find<QAbstractButton>("bar/Command7"), Qt::LeftButton);
                }
                QVERIFY2(r.all().contains("No space left on device"), qPrintable(r.all()));
                QVERIFY2(!r.all().contains("Item Saved"), qPrintable(r.all()));
                QVERIFY2(r.ended.isEmpty(), full);
                // The disk is still full here, so the shutdown too has to leave the tables whole.
                // The block's end then brings back normal opening for the reads below.
                r.shell->shutdown();
            }
            const TableRows after = rowsOf(d.file("sample/vaultix.dbf"));
            // The rows could match merely because this open mended them, so an empty repair list
            // is asked for separately.
            QCOMPARE(after.repairs, QStringList());
            QCOMPARE(after.rows, before.rows);
        }
    }

    void fullDiskWhileRecordingASaleLeavesTheTablesWhole() {
        // The collection's disk, and the whole data folder's (the error log too).
        for (const char* full : {"/sample/", "/vintari/"}) {
            DataFolder d;
            QVERIFY(d.ok);
            // The sale being entered lives in the item's row; what the sale changes is its quantity.
            const QStringList itemFields{"serialno", "name", "quantity"};
            const TableRows items = rowsOf(d.file("sample/vaultix.dbf"), itemFields);
            const TableRows sold = rowsOf(d.file("sample/disposed.dbf"));
            {
                FaultyDisk disk;
                FaultyDisk::folder = QString::fromLatin1(full);
                Run r(d.folders);
                QVERIFY(r.ok);
                r.screen()->activateItemTab(ItemTab::Sell);
                QTest::mouseClick(r.find<QAbstractButton>("pgSellItem/Command1"), Qt::LeftButton);  // Start Sale
                r.type("pgSellItem/QTY_SOLD1", "1");
                r.type("pgSellItem/SOLDFOR1", "45.50");
                r.type("pgSellItem/SOLDNAME1", "Pat Buyer");
                r.ui.clear();
                // The sale is typed in on a healthy disk, so the first write to fail belongs to
                // recording it.
                FaultyDisk::mode = FaultyDisk::Full;
                QTest::mouseClick(r.find<QAbstractButton>("pgSellItem/cmdContinue"), Qt::LeftButton);  // Record Sale
                QVERIFY2(r.all().contains("No space left on device"), qPrintable(r.all()));
                QVERIFY2(!r.all().contains("Sale Recorded"), qPrintable(r.all()));
                QVERIFY2(r.ended.isEmpty(), full);
                r.shell->shutdown();
            }
            for (const auto& [file, rows] : {std::pair{"sample/vaultix.dbf", items}, std::pair{"sample/disposed.dbf", sold}}) {
                // Comparing with items tells which of the two tables this is. The item table is
                // read again with the same three fields as before the sale, the sold table with
                // all of its fields.
                const TableRows after = rowsOf(d.file(file), rows == items ? itemFields : QStringList());
                QVERIFY2(after.repairs.isEmpty(), qPrintable(after.repairs.join(' ')));
                QVERIFY2(after.rows == rows.rows, file);
            }
        }
    }

    void quickBackupIntoAFolderThatCannotBeWrittenIsToldNotCompleted() {
        DataFolder d;
        QVERIFY(d.ok);
        // The backup folder's place is taken by a file: no folder can be made there.
        QVERIFY(writeAll(d.file("sample/backup"), "not a folder"));
        const TableRows before = rowsOf(d.file("sample/vaultix.dbf"));
        {
            // True makes the run accept the offered backup, which is then attempted during the
            // shutdown below.
            Run r(d.folders, true);
            QVERIFY(r.ok);
            r.ui.clear();
            r.shell->shutdown();
            QCOMPARE(r.ended, QList<int>{1});
            QCOMPARE(r.ui.shown().size(), 1);
            QCOMPARE(r.ui.last().title, QStringLiteral("Oops, an error has occurred"));
            // The folder's name continues with a part that differs from run to run, so only the
            // beginning and the end of the message are compared.
            QVERIFY2(r.ui.last().text.startsWith("The backup folder " + d.file("sample/backup/Backup Created ")), qPrintable(r.all()));
            QVERIFY2(r.ui.last().text.endsWith(" cannot be made."), qPrintable(r.all()));
        }
        QCOMPARE(rowsOf(d.file("sample/vaultix.dbf")), before);
    }

    void quickBackupThatRunsOutOfDiskLeavesNoHalfBackup() {
        DataFolder d;
        QVERIFY(d.ok);
        const QString collection = d.file("sample");
        // As on a full disk, files may not grow past 4 KiB: the larger tables do not fit,
        // the small tables before them do.
        const int told = test::onFullDisk(4096, [&] {
            try {
                upkeep::quickbackup::make(collection, QDateTime(QDate(2026, 1, 2), QTime(10, 0)));
            } catch (const Error& e) {
                return e.message().contains("could not be copied") ? 0 : 3;
            }
            return 2;
        });
        QCOMPARE(told, 0);  // the copy failed and said so
        // An absent backup folder also gives an empty list, so it does not matter whether the
        // folder itself was made before the copy failed.
        QCOMPARE(QDir(collection + "/backup").entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }
};

// Supplies main with an application object and runs the private slots in turn. The moc include
// after it is needed because the Q_OBJECT class is declared in a cpp file.
QTEST_MAIN(RobustTest)
#include "robust_test.moc"
