#pragma once
// Debian's libdbd-xbase-perl index_dump, a reader of compound index files nobody here
// wrote: the keys and record numbers of one tag, as it prints them (character keys
// without their trailing blanks, numbers with 15 significant digits).
#include <gtest/gtest.h>
#include <QProcess>
#include <memory>
#include <ostream>
#include <vector>

namespace hl::test {

struct IndexDumpLine {
    QByteArray key;
    qint64 recno;
    bool operator==(const IndexDumpLine& o) const { return recno == o.recno && key == o.key; }
};
inline std::ostream& operator<<(std::ostream& os, const IndexDumpLine& l) { return os << l.key.toStdString() << " " << l.recno; }

// Starts index_dump on one tag; dumped() collects what it printed.
inline std::unique_ptr<QProcess> startIndexDump(const QString& cdx, const QString& tag, bool character) {
    auto p = std::make_unique<QProcess>();
    p->start("index_dump", {"-type", character ? "char" : "num", "-tag", tag.toUpper(), cdx});
    return p;
}

inline std::vector<IndexDumpLine> dumped(QProcess& p) {
    if (!p.waitForFinished(60000)) return {};
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    std::vector<IndexDumpLine> out;
    for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
        if (line.isEmpty()) continue;
        const qsizetype sp = line.lastIndexOf(' ');
        QByteArray key = line.left(sp);
        while (key.endsWith(' ')) key.chop(1);
        out.push_back({key, line.mid(sp + 1).toLongLong()});
    }
    return out;
}


} // namespace hl::test
