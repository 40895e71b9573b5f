#pragma once
#include <QString>
#include <QList>
#include <QStringList>
#include <memory>

namespace hl {

struct State;
class Ui;
class Workspace;
class ErrorLog;

// The application window's stored state and size: `company.wstate` (0 normal,
// 1 minimised, 2 maximised), `wleft`, `wtop`, `wwidth`, `wheight`.
struct WindowGeometry {
    int state = 0;
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const WindowGeometry&) const = default;
};

// The first `company` row as the shell reads it.
struct CompanyRow {
    QString lastdb, firstname, lastname, orgname;
    bool multi = false;  // false too when the table is of an old layout without the field
    WindowGeometry geometry;
};

// What the shell reads and writes in the tables. The program's one works on the shared
// workspace; tests put their own in its place.
class ShellTables {
public:
    virtual ~ShellTables() = default;
    // `network.dbf` in the program folder: false when there is none, else true with its
    // trimmed `location` (empty when the field or the table is empty).
    virtual bool readNetwork(const QString& programdir, QString* location) = 0;
    // Whether the data folder holds sharedfiles/company.dbf.
    virtual bool companyExists(const State& state) = 0;
    // The first company row; the table is opened shared when it is not open.
    virtual CompanyRow company(const State& state) = 0;
    // The upgrade of the template tables, the collections and the shared tables.
    virtual void runupdates(State& state) = 0;
    // The first run when needed, the last collection, `config`, `mnu_lab`, the owner's
    // name; false (the user told why) when the program cannot go on.
    virtual bool openStartupCollection(State& state, Ui& ui) = 0;
    // config.startup of the open collection, and storing it.
    virtual bool startupTips() = 0;
    virtual void setStartupTips(bool on) = 0;
    // Tip 1 .. tip 10 (`tipsm.s1` .. `s9`, `s0`).
    virtual QStringList tips(const State& state) = 0;
    // Stores the window's geometry into the first company row.
    virtual void storeGeometry(const State& state, const WindowGeometry& g) = 0;
    virtual void flush() = 0;
    virtual void closeAll() = 0;
    // Makes an open table the one commands act on.
    virtual void select(const QString& alias) = 0;
    // Every visible row of the table file at `dbfPath` as texts, the field names first;
    // the table is opened and closed again.
    virtual QList<QStringList> readRows(const QString& dbfPath) = 0;
};

// The shell's tables in the shared workspace.
std::unique_ptr<ShellTables> makeWorkspaceTables(Workspace& ws);
// The error log `sharedfiles/errorlog.dbf` of the data folder in `state` (reachable once
// the data folder is known), opened in `ws` under the name `errorlog`.
std::unique_ptr<ErrorLog> makeErrorLogTable(Workspace& ws, const State& state);

} // namespace hl
