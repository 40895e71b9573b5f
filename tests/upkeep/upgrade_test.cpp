// The start-up upgrade on data folders of older versions that python3-dbf makes (one per
// family of steps): each is brought to the current layouts with its values kept, read back
// by python3-dbf, and a second run changes no byte.
#include <gtest/gtest.h>
#include <QDir>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include "fixture.h"
#include "tables/layouts.h"
#include "upkeep/upgrade.h"

using namespace hl;
using namespace hl::upkeep;

namespace {

// Tables whose layouts are handed to the fixture script. Four of them are read back and compared
// field by field below; "database" is only handed over.
const QStringList kTables{"vaultix", "disposed", "config", "company", "database"};

// Writes the layouts the program itself uses as JSON, keyed by table name, so a changed layout
// reaches the fixture script without a second copy to maintain. The file lies in the test's
// temporary folder.
QString writeLayouts(const test::TempFolders& t) {
    QJsonObject all;
    for (const QString& name : kTables) {
        QJsonArray fields;
        for (const FieldDef& f : layout(name).fields)
            fields.append(QJsonObject{{"name", f.name},
                                      {"type", QString(QLatin1Char(f.type))},
                                      {"width", f.width},
                                      {"dec", f.dec},
                                      {"autoinc", bool(f.flags & FieldDef::AutoInc)}});
        all[name] = QJsonObject{{"fields", fields}};
    }
    const QString path = t.path("layouts.json");
    test::writeAll(path, QJsonDocument(all).toJson());
    return path;
}

// Every table file of the data folder with its bytes.
QMap<QString, QByteArray> allFiles(const QString& data) {
    // Keys are paths relative to the data folder, so two snapshots compare equal only if the same
    // files exist with the same bytes; an added or removed file shows up as well as a changed one.
    QMap<QString, QByteArray> out;
    QDirIterator it(data, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        out[QDir(data).relativeFilePath(f)] = test::readAll(f);
    }
    return out;
}

// A field as python3-dbf reports it, comparable with the layout's.
QString fieldText(const QString& name, const QString& type, int width, int dec) {
    // Decimals count for N and F only. For other types they become 0 on both sides, so whatever
    // the reader reports there cannot cause a mismatch: type C, width 30, dec 5 gives "C(30,0)",
    // while type N, width 10, dec 2 gives "N(10,2)".
    const bool decimals = type == "N" || type == "F";
    return QStringLiteral("%1 %2(%3,%4)").arg(name, type).arg(width).arg(decimals ? dec : 0);
}
// The texts a table's fields must give once upgraded, without the names in `except`. Both sides
// are sorted, so the order of fields in the table is not compared.
QStringList layoutFields(const QString& table, const QStringList& except = {}) {
    QStringList out;
    for (const FieldDef& f : layout(table).fields)
        if (!except.contains(f.name)) out << fieldText(f.name, QString(QLatin1Char(f.type)), f.width, f.dec);
    out.sort();
    return out;
}

// One run of the test below. The name is passed to the fixture script, picks the special cases in
// the checks and becomes the suffix of the test's name, so it must be unique and hold only
// letters, digits and underscores.
struct Family {
    const char* name;
    QStringList notes;  // the status notes shown, in order
};

class Upgrade : public ::testing::TestWithParam<Family> {};

} // namespace

TEST_P(Upgrade, BringsTheFolderToTheCurrentLayoutsKeepingItsValuesAndASecondRunChangesNothing) {
    const Family fam = GetParam();
    test::TempFolders t;
    // The trailing slash matters: folder and file names are appended to this string directly.
    const QString data = t.path("data") + "/";
    bool ok = false;
    test::python("make_fixtures.py", {writeLayouts(t), data, fam.name}, &ok);
    ASSERT_TRUE(ok);

    ScriptedUi ui;
    QStringList log;
    // The lambda holds `log` by reference, so `log` must outlive the context, which is used again
    // for the second run.
    UpgradeContext c{data, ui, [&log](const QString& l) { log << l; }, 0};
    // The v8 folder is taken through version8Steps directly; the other families go through the
    // start-up entry point. The second run below uses runupdates for v8 too.
    if (QLatin1String(fam.name) == QLatin1String("v8"))
        version8Steps(c);
    else
        runupdates(c);
    QStringList notes;
    for (const auto& s : ui.shown())
        if (s.kind == ScriptedUi::Kind::Note) notes << s.text;
    // Compares the whole list, so a missing, extra or reordered note fails. The loop after it
    // rejects anything shown that is not a note, such as a warning.
    EXPECT_EQ(notes, fam.notes);
    EXPECT_TRUE(log.isEmpty()) << "no step logs what it changed: " << log.join('\n').toStdString();
    for (const auto& s : ui.shown()) EXPECT_EQ(s.kind, ScriptedUi::Kind::Note) << s.text.toStdString();

    // Three folders with three tables each, plus three single files: twelve tables. The script's
    // answer is looked up by these same path strings, and a path it leaves out yields no fields
    // and fails the comparison.
    QStringList paths;
    for (const char* folder : {"default/", "one/", "two/"})
        for (const char* table : {"vaultix", "disposed", "config"}) paths << data + folder + table + ".dbf";
    for (const char* p : {"default/company.dbf", "sharedfiles/company.dbf", "sharedfiles/config.dbf"}) paths << data + p;
    const QByteArray json = test::python("read_tables.py", paths, &ok);
    ASSERT_TRUE(ok);
    const QJsonObject read = QJsonDocument::fromJson(json).object();
    for (const QString& p : paths) {
        const QJsonObject t = read[p].toObject();
        QStringList fields;
        for (const QJsonValue& f : t["fields"].toArray()) {
            const QJsonArray a = f.toArray();
            fields << fieldText(a[0].toString(), a[1].toString(), a[2].toInt(), a[3].toInt());
        }
        fields.sort();
        // The table name alone does not settle what is expected: config.dbf, for one, occurs in
        // four folders, so the exceptions also look at the folder.
        const QString table = QFileInfo(p).baseName();
        // The old text serial numbers are kept in collection folders only; 9.1.1 gives
        // `value` to the template's and the collections' config, not to the shared copy.
        const QLatin1String family(fam.name);
        QStringList except;
        if (p.contains("/default/") && table == "disposed" && family == QLatin1String("v923")) except << "stemp";
        if (p.contains("/sharedfiles/") && table == "config" && family == QLatin1String("v911")) except << "value";
        EXPECT_EQ(fields, layoutFields(table, except)) << p.toStdString();
        const QJsonArray rows = t["rows"].toArray();
        // Values arrive as text, so numbers are compared as strings such as "12.5". A wrong row
        // count ends the whole test here, before rows are indexed.
        if (table == "vaultix") {
            ASSERT_EQ(rows.size(), 2);
            EXPECT_EQ(rows[0].toObject()["name"].toString(), "Oil lamp");
            EXPECT_EQ(rows[0].toObject()["id"].toString(), "A-1");
            EXPECT_EQ(rows[0].toObject()["memo1"].toString(), "A brass lamp");
            EXPECT_EQ(rows[0].toObject()["barcode"].toString(), "123456");
            EXPECT_EQ(rows[1].toObject()["barcode"].toString(), "42");
            EXPECT_EQ(rows[0].toObject()["cost"].toString(), "12.5");
        } else if (table == "disposed") {
            ASSERT_EQ(rows.size(), 2);
            EXPECT_EQ(rows[0].toObject()["serialno"].toString(), "123");
            EXPECT_EQ(rows[1].toObject()["serialno"].toString(), "0");
            EXPECT_EQ(rows[0].toObject()["memo1"].toString(), "Blue vase");
            // Reached for the two collection folders only. The number drops leading zeros and the
            // text keeps them: "000123" becomes serialno 123 with stemp "000123", and an empty
            // text becomes 0.
            if (!except.contains("stemp") && QLatin1String(fam.name) == QLatin1String("v923")) {
                EXPECT_EQ(rows[0].toObject()["stemp"].toString(), "000123");
                EXPECT_EQ(rows[1].toObject()["stemp"].toString(), "");
            }
        } else if (table == "company") {
            EXPECT_EQ(rows[0].toObject()["orgname"].toString(), "Smith Antiques");
            if (QLatin1String(fam.name) == QLatin1String("v930")) {
                // As a new installation starts: maximised, 1022 x 651 at the top when made normal.
                const QJsonObject row = rows[0].toObject();
                EXPECT_EQ(row["wleft"].toString(), "0");
                EXPECT_EQ(row["wstate"].toString(), "2");
                EXPECT_EQ(row["wtop"].toString(), "1");
                EXPECT_EQ(row["wwidth"].toString(), "1022");
                EXPECT_EQ(row["wheight"].toString(), "651");
            }
        } else if (table == "config" && QLatin1String(fam.name) == QLatin1String("v8")) {
            EXPECT_EQ(rows[0].toObject()["sellprice"].toString(), "True");
            EXPECT_EQ(rows[0].toObject()["costprice"].toString(), "True");
        }
    }
    if (QLatin1String(fam.name) == QLatin1String("v8")) {
        EXPECT_TRUE(QFileInfo::exists(data + "sharedfiles/sellers.dbf"));
        EXPECT_TRUE(QFileInfo::exists(data + "sharedfiles/suppliers.dbf"));
    }

    // Once more, as the next start-up: nothing is due and no byte changes.
    const auto before = allFiles(data);
    // Forget the first run's notes, so that what is checked next comes from the second run alone.
    ui.clear();
    log.clear();
    runupdates(c);
    EXPECT_TRUE(ui.shown().isEmpty()) << ui.texts().join(" | ").toStdString();
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(allFiles(data), before);
}

// The texts must match to the letter, including the change from "Update to" to "Upgrade to" at
// 9.0.8. "current" expects no note because nothing is due, and the v8 chain opens with a
// completion note that has no starting note before it.
INSTANTIATE_TEST_SUITE_P(
    Families, Upgrade,
    ::testing::Values(
        Family{"current", {}},
        Family{"v911", {"Starting Upgrade to Version 9.1.1", "Upgrade to Heirloft 9.1.1 complete....."}},
        Family{"v912", {"Starting Upgrade to Version 9.1.2", "Upgrade to Heirloft 9.1.2 complete....."}},
        Family{"v914", {"Starting Upgrade to Version 9.1.4", "Upgrade to Heirloft 9.1.4 complete....."}},
        Family{"v923", {"Starting Upgrade to Version 9.2.3", "Upgrade to Heirloft 9.2.3 complete....."}},
        Family{"v927", {"Starting Upgrade to Version 9.2.7", "Upgrade to Heirloft 9.2.7 complete....."}},
        Family{"v930", {"Starting Upgrade to Version 9.3.0", "Upgrade to Heirloft 9.3.0 complete....."}},
        Family{"v8",
               {"Update to Heirloft 9.0.3 complete.....", "Starting Upgrade to Version 9.0.4", "Update to Heirloft 9.0.4 complete.....",
                "Starting Upgrade to Version 9.0.5", "Update to Heirloft 9.0.5 complete.....",
                "Starting Upgrade to Version 9.0.6", "Update to Heirloft 9.0.6 complete.....",
                "Starting Upgrade to Version 9.0.8", "Upgrade to Heirloft 9.0.8 complete.....",
                "Starting Upgrade to Version 9.1.1", "Upgrade to Heirloft 9.1.1 complete.....",
                "Starting Upgrade to Version 9.1.2", "Upgrade to Heirloft 9.1.2 complete....."}}),
    [](const auto& info) { return std::string(info.param.name); });

// The fixture holds a barcode that the new field type cannot keep, and the warning must name that
// number, 1234567.
TEST(Upgrade, ABarcodeRetypeThatWouldLoseANumberIsRefusedAndTheTableKept) {
    test::TempFolders t;
    const QString data = t.path("data") + "/";
    bool ok = false;
    test::python("make_fixtures.py", {writeLayouts(t), data, "v912big"}, &ok);
    ASSERT_TRUE(ok);
    // Taken before the upgrade runs, unlike the snapshot in the test above, because here the first
    // run itself must leave the files alone.
    const auto before = allFiles(data);
    ScriptedUi ui;
    QStringList log;
    UpgradeContext c{data, ui, [&log](const QString& l) { log << l; }, 0};
    runupdates(c);
    QStringList warnings;
    for (const auto& s : ui.shown())
        if (s.kind == ScriptedUi::Kind::Message) warnings << s.text;
    ASSERT_EQ(warnings.size(), 3);  // the template and both collections
    EXPECT_TRUE(warnings[0].contains("default/vaultix.dbf was not upgraded to 9.1.2 and is kept as it was"))
        << warnings[0].toStdString();
    EXPECT_TRUE(warnings[0].contains("1234567")) << warnings[0].toStdString();
    // A refusal does not break off the step: its completion note still comes last, after the three
    // warnings.
    EXPECT_EQ(ui.shown().last().text, "Upgrade to Heirloft 9.1.2 complete.....");
    EXPECT_EQ(log.size(), 3);
    // Covers the whole data folder, so neither a half-converted table nor a leftover working file
    // may remain beside the kept ones.
    EXPECT_EQ(allFiles(data), before);
}
