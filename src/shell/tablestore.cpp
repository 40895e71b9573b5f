// The shell's reads and writes in the open tables.
#include <QFileInfo>
#include <QDir>
#include <algorithm>
#include "platform/table/workspace.h"
#include "shell/errorlog.h"
#include "shell/network.h"
#include "shell/shelltables.h"
#include "tables/collection.h"
#include "tables/layouts.h"
#include "tables/state.h"
#include "tables/names.h"

namespace hl {
namespace {

// A field the table lacks gives `otherwise`, so tables with fewer columns can still be read.
// Unlike textOr there is no end-of-file test here; callers make sure first that the table stands
// on a row.
bool logicalOr(const WorkArea& t, const char* field, bool otherwise) {
    return t.hasField(QString::fromLatin1(field)) ? t.logical(QString::fromLatin1(field)) : otherwise;
}
int integerOr(const WorkArea& t, const char* field) {
    return t.hasField(QString::fromLatin1(field)) ? int(t.number(QString::fromLatin1(field))) : 0;
}
// The trimmed text of a field of the current row; empty at end of file or when the table lacks the field.
QString textOr(const WorkArea& t, const char* field) {
    return (!t.eof() && t.hasField(QString::fromLatin1(field))) ? t.trimmed(QString::fromLatin1(field)) : QString();
}

// Reaches the tables by alias through a shared Workspace: one that is open already is reused and
// its current row moves, so callers must not count on their position afterwards. The Workspace is
// only referenced and must outlive this object.
class WorkspaceTables : public ShellTables {
public:
    explicit WorkspaceTables(Workspace& ws) : m_ws(ws) {}

    bool readNetwork(const QString& programdir, QString* location) override {
        return readNetworkTable(programdir, location);
    }

    bool companyExists(const State& s) override { return QFileInfo(s.sharedFolder() + tables::company + QStringLiteral(".dbf")).isFile(); }

    // Opens the table on first use and leaves it open in the workspace for later calls. Each call
    // goes back to the top, so reading and storing both work on the first row; end of file right
    // after this call means there is no row.
    WorkArea& companyTable(const State& s) {
        WorkArea* t = m_ws.find(tables::company);
        if (!t)
            t = &m_ws.open(s.sharedFolder() + tables::company + QStringLiteral(".dbf"), OpenMode::Shared, tables::company,
                           layout(tables::company).tags);
        t->goTop();
        return *t;
    }

    CompanyRow company(const State& s) override {
        WorkArea& t = companyTable(s);
        CompanyRow r;
        // Without a company row the caller gets a default CompanyRow. The test must stay ahead of
        // the logicalOr and integerOr calls, which read the current row unchecked.
        if (t.eof()) return r;
        r.lastdb = textOr(t, "lastdb");
        r.firstname = textOr(t, "firstname");
        r.lastname = textOr(t, "lastname");
        r.orgname = textOr(t, "orgname");
        r.multi = logicalOr(t, "multi", false);
        r.geometry = {integerOr(t, "wstate"), integerOr(t, "wleft"), integerOr(t, "wtop"), integerOr(t, "wwidth"),
                      integerOr(t, "wheight")};
        return r;
    }

    void runupdates(State&) override {
        // The upgrade steps of older table layouts come with the data-maintenance
        // commands; until then every table is already of the current layout.
        m_ws.closeAll();
    }

    bool openStartupCollection(State& s, Ui& ui) override { return hl::openStartupCollection(m_ws, s, ui); }

    // Answers from the first config row. It never opens the table itself: with config not open,
    // without a row or without the `startup` field the answer is false.
    bool startupTips() override {
        WorkArea* c = m_ws.find(tables::config);
        if (!c) return false;
        c->goTop();
        return !c->eof() && logicalOr(*c, "startup", false);
    }

    // The choice is dropped silently when config is not open or has no row. Otherwise it is
    // flushed at once and does not wait for the tables to be closed.
    void setStartupTips(bool on) override {
        WorkArea* c = m_ws.find(tables::config);
        if (!c) return;
        c->goTop();
        if (c->eof()) return;
        c->put(QStringLiteral("startup"), on);
        c->flush();
    }

    QStringList tips(const State& s) override {
        WorkArea* t = m_ws.find(tables::tipsm);
        // Holds the table only when it was not open in the workspace already; it then closes on
        // return, while a table found there stays open.
        std::unique_ptr<WorkArea> own;
        if (!t) {
            const QString path = s.sharedFolder() + tables::tipsm + QStringLiteral(".dbf");
            // Ten empty texts keep the list at its full length for a caller that goes by position.
            // An empty table gives the same, as textOr answers empty at end of file.
            if (!QFileInfo(path).isFile()) return QStringList(10, QString());
            own = WorkArea::open(path, OpenMode::Shared, tables::tipsm);
            t = own.get();
        }
        t->goTop();
        QStringList out;
        // Field `s0` holds the tenth tip, not the first, so it must stay last: index 0 is `s1` and
        // index 9 is `s0`.
        for (const char* f : {"s1", "s2", "s3", "s4", "s5", "s6", "s7", "s8", "s9", "s0"})
            out << textOr(*t, f);
        return out;
    }

    void storeGeometry(const State& s, const WindowGeometry& g) override {
        WorkArea& t = companyTable(s);
        // Geometry only updates an existing row; without one nothing is stored and no row is
        // added.
        if (t.eof()) return;
        t.put(QStringLiteral("wstate"), g.state);
        t.put(QStringLiteral("wleft"), g.left);
        t.put(QStringLiteral("wtop"), g.top);
        t.put(QStringLiteral("wwidth"), g.width);
        t.put(QStringLiteral("wheight"), g.height);
        t.flush();
    }

    void flush() override {
        m_ws.flushAll();
    }
    void closeAll() override { m_ws.closeAll(); }
    void select(const QString& alias) override { m_ws.select(alias); }

    // The first entry holds the field names and the data rows follow, so an empty table still
    // gives one entry. The table is opened outside the workspace and closes on return.
    QList<QStringList> readRows(const QString& dbfPath) override {
        auto t = WorkArea::open(dbfPath, OpenMode::Shared, QStringLiteral("logfile"));
        QList<QStringList> out;
        QStringList names;
        for (const FieldDef& f : t->fields()) names << f.name;
        out << names;
        for (t->goTop(); !t->eof(); t->skip()) {
            QStringList row;
            for (int i = 0; i < names.size(); ++i) row << t->value(i).toText().trimmed();
            out << row;
        }
        return out;
    }

private:
    Workspace& m_ws;
};

// The error log as a table opened on first use. The path is worked out from the state at each
// call, but a log that is open stays in use until it is closed, even if the shared folder has
// changed meanwhile.
class ErrorLogTable : public ErrorLog {
public:
    ErrorLogTable(Workspace& ws, const State& s) : m_ws(ws), m_state(s) {}

    bool available() const override { return !m_state.datafolder.isEmpty() && QFileInfo(m_state.sharedFolder()).isDir(); }

    QString path() const { return m_state.sharedFolder() + tables::errorlog + QStringLiteral(".dbf"); }

    // Every read and write comes through here, so the file is created when missing and opened when
    // closed. The `datetime` order is set only on opening; a caller that needs a certain order
    // sets it itself, as rows does.
    WorkArea& table() {
        if (WorkArea* t = m_ws.find(tables::errorlog)) return *t;
        const TableLayout& l = layout(tables::errorlog);
        if (!QFileInfo(path()).isFile()) {
            // A table left half-made is replaced: the log is created anew, without asking.
            for (const QString& ext : {QStringLiteral(".dbf"), QStringLiteral(".fpt"), QStringLiteral(".cdx")})
                QFile::remove(m_state.sharedFolder() + QStringLiteral("errorlog") + ext);
            WorkArea::create(path(), l);
        }
        WorkArea& t = m_ws.open(path(), OpenMode::Shared, tables::errorlog, l.tags);
        t.setOrder(QStringLiteral("datetime"));
        return t;
    }

    void append(const ErrorRow& r) override {
        WorkArea& t = table();
        t.append({{QStringLiteral("datetime"), r.datetime},
                  {QStringLiteral("error"), r.error},
                  {QStringLiteral("message"), r.message},
                  {QStringLiteral("message1"), r.message1},
                  {QStringLiteral("program"), r.program},
                  {QStringLiteral("lineno"), r.lineno}});
        t.flush();
        // Remembers the new row's record number so that setWhat can add the user's text to it
        // later, even if the current row has moved since.
        m_last = t.recno();
    }

    void setWhat(const QString& what) override {
        // Zero means no row was appended since the log was last closed through close; there is
        // then nothing to add the text to.
        if (m_last <= 0) return;
        WorkArea& t = table();
        t.go(m_last);
        t.put(QStringLiteral("what"), what);
        t.flush();
    }

    // Goes through the whole log and leaves it at end of file. Newest first takes the `datetime`
    // order and turns the list round at the end: rows of 9:00, 10:00 and 11:00 come out as 11:00,
    // 10:00, 9:00. Otherwise no index order is used.
    QList<ErrorRow> rows(bool newestFirst) override {
        WorkArea& t = table();
        t.setOrder(newestFirst ? QStringLiteral("datetime") : QString());
        QList<ErrorRow> out;
        for (t.goTop(); !t.eof(); t.skip()) {
            out << ErrorRow{t.value(QStringLiteral("datetime")).toDateTime(), t.trimmed(QStringLiteral("error")),
                            t.text(QStringLiteral("message")), t.text(QStringLiteral("message1")),
                            t.trimmed(QStringLiteral("program")), t.trimmed(QStringLiteral("lineno")),
                            t.text(QStringLiteral("what"))};
        }
        if (newestFirst) std::reverse(out.begin(), out.end());
        return out;
    }

    // Marks the rows as deleted and keeps the file, so the log stays open and usable.
    void clear() override {
        WorkArea& t = table();
        for (t.goTop(); !t.eof(); t.skip()) t.markDeleted();
        t.flush();
    }

    void close() override {
        if (m_ws.isOpen(tables::errorlog)) m_ws.close(tables::errorlog);
        // The remembered record number belongs to the table just closed; kept, it could point
        // setWhat at an unrelated row of a log opened later.
        m_last = 0;
    }

    // Gives full paths of just those parts of the log that exist, the .dbf first; the list is
    // empty before the log is first created.
    QStringList files() const override {
        QStringList out;
        for (const char* ext : {".dbf", ".cdx", ".fpt"}) {
            const QString f = m_state.sharedFolder() + QStringLiteral("errorlog") + QString::fromLatin1(ext);
            if (QFileInfo(f).isFile()) out << f;
        }
        return out;
    }

private:
    Workspace& m_ws;
    const State& m_state;
    qint64 m_last = 0;
};

} // namespace

std::unique_ptr<ShellTables> makeWorkspaceTables(Workspace& ws) { return std::make_unique<WorkspaceTables>(ws); }
std::unique_ptr<ErrorLog> makeErrorLogTable(Workspace& ws, const State& s) { return std::make_unique<ErrorLogTable>(ws, s); }

} // namespace hl
