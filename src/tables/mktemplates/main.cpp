// mktemplates: writes the program folder's template tables.
//
//   mktemplates <templates folder> <output default/ folder>
//
// Every table of the collection and shared layouts is created empty and filled with the
// rows of <templates>/tables/<table>.json (an array of objects, field name to value),
// when that file exists; the Sample pictures in <templates>/pictures/ are copied beside
// them. The output is built in a sibling folder and put in place only when complete.
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include "platform/core/error.h"
#include "platform/core/money.h"
#include "platform/table/workarea.h"
#include "tables/layouts.h"

using namespace hl;

namespace {

// Every check in this tool reports through here: the exception unwinds to main, which prints its
// text and returns 1. Because it never returns, toValue can end its default branch without a
// value.
[[noreturn]] void fail(const QString& text) { throw Error(text); }

// Converts one JSON value by the type of the field it is meant for. A JSON null gives an empty
// Value whatever the type; `where` names the file, row and field for the error text.
Value toValue(const FieldDef& f, const QJsonValue& j, const QString& where) {
    if (j.isNull()) return {};
    switch (f.type) {
    case ftype::Char:
    case ftype::Memo:
        if (!j.isString()) fail(where + ": a text is expected");
        return j.toString();
    case ftype::Numeric:
    case ftype::Float:
    case ftype::Double:
        if (!j.isDouble()) fail(where + ": a number is expected");
        // A field without decimals is handed over as an integer, one with decimals, such as the
        // tax codes' rate (6, 2), as a double.
        if (f.dec == 0) return qint64(j.toDouble());
        return j.toDouble();
    case ftype::Integer:
        if (!j.isDouble()) fail(where + ": a whole number is expected");
        return qint64(j.toDouble());
    case ftype::Currency: {
        Money m;
        // Amounts are written as JSON strings, so Money parses the digits themselves and no binary
        // fraction comes between; a bare 12.5 is refused.
        if (!j.isString() || !Money::tryParse(j.toString(), &m)) fail(where + ": an amount such as \"12.50\" is expected");
        return m;
    }
    case ftype::Logical:
        if (!j.isBool()) fail(where + ": true or false is expected");
        return j.toBool();
    case ftype::Date: {
        // toString() gives an empty string for a value that is no string, so a number here ends in
        // the same error as a malformed date.
        const QDate d = QDate::fromString(j.toString(), Qt::ISODate);
        if (!d.isValid()) fail(where + ": a date YYYY-MM-DD is expected");
        return d;
    }
    case ftype::DateTime: {
        const QDateTime t = QDateTime::fromString(j.toString(), Qt::ISODate);
        if (!t.isValid()) fail(where + ": a date and time YYYY-MM-DDThh:mm:ss is expected");
        return t;
    }
    default:
        fail(where + ": this field type takes no template value");
    }
}

QJsonArray readRows(const QString& file) {
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) fail("cannot read " + file);
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(in.readAll(), &err);
    if (err.error != QJsonParseError::NoError) fail(file + ": " + err.errorString() + " at offset " + QString::number(err.offset));
    if (!doc.isArray()) fail(file + ": an array of rows is expected");
    return doc.array();
}

void writeTable(const TableLayout& l, const QString& rowsFile, const QString& out) {
    const QString path = out + l.name + ".dbf";
    // Created before the rows file is looked for, so a table without one is still delivered, with
    // no rows.
    WorkArea::create(path, l);
    if (!QFileInfo::exists(rowsFile)) return;
    const QJsonArray rows = readRows(rowsFile);
    auto t = WorkArea::open(path, OpenMode::Exclusive, l.name);
    int n = 0;
    for (const QJsonValue& r : rows) {
        ++n;
        if (!r.isObject()) fail(rowsFile + QString(": row %1 is no object").arg(n));
        const QJsonObject o = r.toObject();
        t->appendBlank();
        // Only the fields a row names are put; the others stay as appendBlank left them. An
        // unknown key stops the run, so a misspelt field name cannot go unnoticed.
        for (auto it = o.begin(); it != o.end(); ++it) {
            const QString where = QString("%1 row %2 field %3").arg(rowsFile).arg(n).arg(it.key());
            const FieldDef* f = l.field(it.key());
            if (!f) fail(where + ": the table has no such field");
            const Value v = toValue(*f, it.value(), where);
            try {
                t->put(f->name, v);
            } catch (const Error& e) {
                fail(where + ": " + e.message());
            }
        }
    }
    // An empty array leaves n at 0 and fails here too, as two rows do.
    if (l.oneRow && n != 1) fail(rowsFile + ": this table holds exactly one row");
    t->flush();
}

void run(const QString& templates, QString out) {
    // The sibling names are formed by appending to `out`, so the slash has to go first: "default/"
    // gives "default.new/" and "default.old", not folders inside default.
    if (out.endsWith('/')) out.chop(1);
    const QString work = out + ".new/";
    // Clears what a run that failed midway left behind.
    QDir(work).removeRecursively();
    if (!QDir().mkpath(work)) fail("cannot create " + work);

    QStringList known;
    for (const auto* list : {&collectionTables(), &sharedTables(), &sharedStarterTables()})
        for (const TableLayout& l : *list) {
            // writeTable accepts a missing rows file as an empty table, so a one-row table has to
            // be checked before the call.
            if (l.oneRow && !QFileInfo::exists(templates + "/tables/" + l.name + ".json"))
                fail(l.name + " holds exactly one row: templates/tables/" + l.name + ".json is missing");
            writeTable(l, templates + "/tables/" + l.name + ".json", work);
            known << l.name + ".json";
        }
    // A rows file is matched by exact name, case included. One for a table of otherTables(), such
    // as errorlog.json, is refused as well, since those tables are not built here.
    for (const QString& f : QDir(templates + "/tables").entryList({"*.json"}, QDir::Files))
        if (!known.contains(f)) fail("templates/tables/" + f + " names no table of the layouts");
    for (const char* pic : {"lamp1.jpg", "lamp2.jpg", "lamp3.jpg"}) {
        const QString src = templates + "/pictures/" + pic;
        if (!QFile::copy(src, work + pic)) fail("cannot copy " + src);
    }

    // The existing output is renamed aside rather than deleted, and removed only after the new
    // folder has taken its name. If the second rename fails, the previous tables still lie in the
    // ".old" folder.
    const QString old = out + ".old";
    QDir(old).removeRecursively();
    if (QFileInfo::exists(out) && !QDir().rename(out, old)) fail("cannot replace " + out);
    if (!QDir().rename(work, out)) fail("cannot put " + out + " in place");
    QDir(old).removeRecursively();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The program's own name counts as the first argument, so two folders make 3. Wrong usage
    // returns 2, a failed build 1.
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: mktemplates <templates folder> <output default folder>\n");
        return 2;
    }
    try {
        run(args[1], args[2]);
    } catch (const std::exception& e) {
        const auto* err = dynamic_cast<const Error*>(&e);
        std::fprintf(stderr, "mktemplates: %s\n", (err ? err->message() : QString::fromLocal8Bit(e.what())).toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
