#pragma once
#include <QDate>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include "platform/core/money.h"
#include "platform/table/workspace.h"
#include "platform/ui/scriptedui.h"
#include "support/fakeservices.h"
#include "support/tempfolders.h"
#include "tables/layouts.h"
#include "tables/state.h"

namespace hl::test {

// A small open collection for the exports, made from the program's own layouts: the item
// table in its `id` order, the caption row, the lookup lists and the shared locations.
// Each table holds what a test puts in.
struct ExportWorld {
    TempFolders folders;
    State state;
    ScriptedUi ui;
    Workspace ws;
    FakeDesktop desktop;

    ExportWorld() {
        const QString dir = folders.path("coll/");
        for (const char* t : {"vaultix", "label", "category", "subcat", "manuf", "pattern", "location"}) {
            const QString path = dir + t + ".dbf";
            WorkArea::create(path, layout(t));
            ws.open(path, OpenMode::Exclusive);
        }
        ws["label"].appendBlank();
        state.datafolder = folders.root() + "/";
        state.global = QStringLiteral("Sample");
    }

    WorkArea& items() { return ws["vaultix"]; }

    // Appends an item with the fields given and answers its record number.
    qint64 addItem(const QString& id, const QString& name, const QList<std::pair<QString, Value>>& more = {}) {
        WorkArea& v = items();
        v.appendBlank();
        v.put("id", id);
        v.put("name", name);
        v.put("quantity", qint64(1));
        for (const auto& [field, value] : more) v.put(field, value);
        return v.recno();
    }

    // The names (trimmed) of a list's live rows, in record order.
    QStringList names(const QString& list, const QString& field) {
        QStringList out;
        WorkArea& t = ws[list];
        for (qint64 r : t.query([](const WorkArea&) { return true; })) out << t.valueAt(r, t.fieldIndex(field)).toText().trimmed();
        return out;
    }
};

// Runs a script of tests/exports with /usr/bin/python3 and answers what it printed as JSON.
inline QJsonObject runPython(const QString& script, const QStringList& args, QString* error) {
    QProcess p;
    p.start("/usr/bin/python3", QStringList{TempFolders::sourceDir() + "/tests/exports/" + script} + args);
    if (!p.waitForFinished(120000)) {
        *error = "python did not finish";
        return {};
    }
    *error = QString::fromUtf8(p.readAllStandardError());
    if (p.exitCode() != 0) return {};
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

} // namespace hl::test
