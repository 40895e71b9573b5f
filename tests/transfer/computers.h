#pragma once
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <memory>
#include "platform/table/workspace.h"
#include "platform/ui/scriptedui.h"
#include "support/tempfolders.h"
#include "tables/collection.h"
#include "tables/datafolder.h"
#include "tables/layouts.h"
#include "tables/state.h"
#include "transfer/progress.h"

namespace hl::test {

// One computer with Heirloft: its own data folder after the first run (the Sample
// collection and the shared tables), the Sample collection open.
struct Computer {
    State state;
    Workspace ws;
    ScriptedUi ui;

    Computer(const TempFolders& folders, const QString& name) {
        state.programdir = folders.programDir();
        state.datafolder = folders.path(name + "/data/");
        copydata(state);
        state.global = QStringLiteral("Sample");
        openCollection(ws, state, ui);
        ui.clear();
    }
    QString shared() const { return state.sharedFolder(); }
    QString folderOf(const QString& collection) const { return findCollectionFolder(state.datafolder, collection); }

    // Adds a collection `name` as a copy of Sample's tables with a row in the collections list.
    void addCollection(const QString& name, const QString& description) {
        ws.closeAll();
        const QString to = state.datafolder + name + "/";
        QDir().mkpath(to);
        const QString from = folderOf("Sample");
        for (const QString& f : QDir(from).entryList(QDir::Files)) QFile::copy(from + f, to + f);
        auto list = WorkArea::open(shared() + "database.dbf", OpenMode::Exclusive, "database", layout("database").tags);
        list->appendBlank();
        list->put("database", name);
        list->put("descript", description);
        list->flush();
        list.reset();
        state.global = name;
        openCollection(ws, state, ui);
    }
};

// Every file under `folder` (but the parts named in `leaveOut`) with a digest of its bytes.
inline QMap<QString, QByteArray> fingerprint(const QString& folder, const QStringList& leaveOut = {}) {
    QMap<QString, QByteArray> out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    const QDir root(folder);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = root.relativeFilePath(path);
        bool skip = false;
        for (const QString& l : leaveOut) skip = skip || rel.startsWith(l);
        if (skip) continue;
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        out.insert(rel, QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1));
    }
    return out;
}

// The rows of tables as python3-dbf reads them (deleted rows left out): {path: [rows]}.
inline QJsonObject readTables(const QStringList& dbfs) {
    QProcess p;
    p.start("/usr/bin/python3", QStringList{TempFolders::sourceDir() + "/tests/transfer/read_tables.py"} + dbfs);
    p.waitForFinished(120000);
    if (p.exitCode() != 0) qWarning() << p.readAllStandardError();
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

// The member names of a zip as Info-ZIP's unzip lists them.
inline QStringList zipMembers(const QString& zip) {
    QProcess p;
    p.start("unzip", {"-Z1", zip});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

// Runs a python script that writes zips; answers its exit code.
inline int runPython(const QString& script, const QStringList& args) {
    QProcess p;
    p.start("/usr/bin/python3", QStringList{TempFolders::sourceDir() + "/tests/transfer/" + script} + args);
    p.waitForFinished(120000);
    if (p.exitCode() != 0) qWarning() << p.readAllStandardError();
    return p.exitCode();
}

} // namespace hl::test
