#pragma once
#include <QDir>
#include <QFile>
#include <QProcess>
#include <ostream>
#include "platform/table/workspace.h"
#include "platform/ui/scriptedui.h"
#include "support/tempfolders.h"
#include "tables/collection.h"
#include "tables/state.h"

// Texts as gtest prints them in a failure.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace hl::test {

// A data folder made by the program's own first run (the Sample collection, the shared
// and template tables), with every table closed again.
struct UpkeepData {
    TempFolders folders;
    Workspace ws;
    ScriptedUi ui;
    State state;
    bool ok = false;

    UpkeepData() {
        if (!folders.copyProgramFiles()) return;
        state.programdir = folders.programDir();
        ok = openStartupCollection(ws, state, ui);
        closeCollection(ws);
    }
    QString data() const { return state.datafolder; }
    QString sample() const { return state.datafolder + QStringLiteral("sample/"); }
    QString shared() const { return state.sharedFolder(); }
    void open() { openCollection(ws, state, ui); }
};

inline QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
inline bool writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}
// Every file of a folder (no subfolders) with its bytes.
inline QMap<QString, QByteArray> snapshot(const QString& folder) {
    QMap<QString, QByteArray> out;
    for (const QString& f : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot))
        out[f] = readAll(QDir(folder).filePath(f));
    return out;
}

// Runs a python3 script of this folder (with python3-dbf) and answers what it printed;
// `ok` false when it failed.
inline QByteArray python(const QString& script, const QStringList& args, bool* ok) {
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            QStringList{TempFolders::sourceDir() + QStringLiteral("/tests/upkeep/") + script} + args);
    const bool done = p.waitForFinished(120000);
    *ok = done && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!*ok) qWarning("%s", p.readAllStandardError().constData());
    return p.readAllStandardOutput();
}

} // namespace hl::test
