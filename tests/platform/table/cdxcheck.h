#pragma once
// Checks of a table's index file against the engine's own order, for the table tests.
#include <QFile>
#include "platform/core/cp1252.h"
#include "platform/table/workarea.h"
#include "support/indexdump.h"

namespace hl::test {

using Line = IndexDumpLine;

inline QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
inline void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}
inline QString cdxOf(const QString& dbf) { return dbf.left(dbf.size() - 4) + ".cdx"; }

// The key index_dump prints for the current row of a tag whose key is a field, or a text
// field upper-cased: the text without its trailing blanks, a number as Perl prints it
// (15 significant digits), a date as its Julian day.
inline QByteArray expectedKey(const WorkArea& w, const TagDef& t) {
    QString expr = t.key.trimmed();
    const bool upper = expr.startsWith("UPPER(", Qt::CaseInsensitive);
    if (upper) expr = expr.mid(6).chopped(1);
    const FieldDef* f = w.field(expr);
    if (!f) {
        ADD_FAILURE() << "no plain key: " << t.key.toStdString();
        return {};
    }
    const Value v = w.value(expr);
    switch (f->type) {
    case ftype::Char: {
        QByteArray b = cp1252::encode(upper ? v.toText().toUpper() : v.toText());
        while (b.endsWith(' ')) b.chop(1);
        return b;
    }
    case ftype::Date: return QByteArray::number(v.toDate().isValid() ? v.toDate().toJulianDay() : 0);
    case ftype::Currency: return QByteArray::number(v.toMoney().toDouble(), 'g', 15);
    default: return QByteArray::number(v.toDouble(), 'g', 15);
    }
}

// Every tag of the table as index_dump reads it from the index file, against the engine's
// walk of the same tag; the file must fit the table as it is. The file holds deleted rows
// too; the walk does not show them.
inline void expectIndexDumpMatches(const QString& dbf) {
    SCOPED_TRACE(dbf.toStdString());
    // The file is taken as it is: an open that wrote it anew would hide what was wrong.
    const QByteArray before = readAll(cdxOf(dbf));
    auto w = WorkArea::open(dbf, OpenMode::Exclusive);
    ASSERT_EQ(readAll(cdxOf(dbf)), before) << "the index file was not trusted";
    ASSERT_FALSE(w->tags().isEmpty());
    std::vector<bool> deleted(size_t(w->recCount()) + 1);
    for (qint64 r = 1; r <= w->recCount(); ++r) {
        w->go(r);
        deleted[size_t(r)] = w->isDeleted();
    }
    // Every tag's reader runs at once.
    std::vector<std::unique_ptr<QProcess>> readers;
    for (const TagDef& t : w->tags()) {
        const bool character = w->field(t.key.contains('(') ? t.key.section('(', 1).chopped(1) : t.key)->type == ftype::Char;
        readers.push_back(startIndexDump(cdxOf(dbf), t.name, character));
    }
    for (qsizetype i = 0; i < w->tags().size(); ++i) {
        const TagDef t = w->tags()[i];
        SCOPED_TRACE(t.name.toStdString());
        w->setOrder(t.name);
        std::vector<Line> ours;
        for (w->goTop(); !w->eof(); w->skip()) ours.push_back({expectedKey(*w, t), w->recno()});
        std::vector<Line> theirs = dumped(*readers[size_t(i)]);
        if (t.forExpr.isEmpty() && !t.unique) {
            EXPECT_EQ(qint64(theirs.size()), w->recCount());
        }
        std::vector<Line> shown;
        for (const Line& l : theirs)
            if (l.recno < 1 || l.recno >= qint64(deleted.size()) || !deleted[size_t(l.recno)]) shown.push_back(l);
        if (t.descending) std::reverse(shown.begin(), shown.end());
        EXPECT_EQ(shown, ours);
    }
}

} // namespace hl::test
