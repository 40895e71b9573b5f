// A second process for the lock, sharing and crash tests: it opens a table the way
// another copy of the program would and does one thing with it.
//   table_helper hold PATH exclusive|shared MS        open, say "ready", wait, close
//   table_helper lockrec PATH RECNO MS                lock a record, say "ready", wait
//   table_helper rename PATH SERIALNO NAME            find an item by serial number, rename it
//   table_helper append PATH COUNT                    append COUNT rows (shared)
//   table_helper churn PATH                           append and replace until killed
//   table_helper renameheld PATH SERIALNO NAME        rename an item (exclusive), say "ready", wait to be killed
//   table_helper packloop PATH                        append rows with memos, mark some deleted, pack, until killed
//   table_helper appendwhole PATH                     append rows with their values and memos (shared), until killed
#include <QCoreApplication>
#include <QThread>
#include <cstdio>
#include "platform/table/workarea.h"

using namespace hl;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 3) return 2;
    const QString cmd = a[1], path = a[2];
    try {
        if (cmd == "hold") {
            auto w = WorkArea::open(path, a[3] == "exclusive" ? OpenMode::Exclusive : OpenMode::Shared);
            std::printf("ready\n");
            std::fflush(stdout);
            QThread::msleep(a[4].toULong());
        } else if (cmd == "lockrec") {
            auto w = WorkArea::open(path, OpenMode::Shared);
            if (!w->lockRecord(a[3].toLongLong(), 1)) return 3;
            std::printf("ready\n");
            std::fflush(stdout);
            QThread::msleep(a[4].toULong());
        } else if (cmd == "rename") {
            auto w = WorkArea::open(path, OpenMode::Shared, {}, {{"serialno", "serialno"}});
            w->setOrder("serialno");
            if (!w->seek(a[3].toInt())) return 4;
            if (!w->lockRecord(20)) return 5;
            w->put("name", a[4]);
            w->flush();
            w->unlockAll();
        } else if (cmd == "append") {
            auto w = WorkArea::open(path, OpenMode::Shared);
            for (int i = 0; i < a[3].toInt(); ++i) {
                w->appendBlank();
                w->put("serialno", int(w->recno()));
                w->put("name", QString("appended %1").arg(w->recno()));
            }
        } else if (cmd == "renameheld") {
            auto w = WorkArea::open(path, OpenMode::Exclusive);
            w->setOrder("serialno");
            if (!w->seek(a[3].toInt())) return 4;
            w->put("name", a[4]);
            std::printf("ready\n");
            std::fflush(stdout);
            QThread::msleep(60000);
        } else if (cmd == "appendwhole") {
            auto w = WorkArea::open(path, OpenMode::Shared);
            std::printf("ready\n");
            std::fflush(stdout);
            for (qint64 n = w->recCount() + 1;; n = w->recCount() + 1)
                w->append({{"serialno", n},
                           {"name", QString("row %1").arg(n)},
                           {"notes", QString("memo %1 ").arg(n).repeated(1 + int(n % 13))}});
        } else if (cmd == "churn") {
            auto w = WorkArea::open(path, OpenMode::Shared);
            std::printf("ready\n");
            std::fflush(stdout);
            for (int i = 0;; ++i) {
                w->appendBlank();
                w->put("serialno", int(w->recno() % 999999));
                w->put("name", QString("row %1").arg(w->recno()));
                w->put("notes", QString("memo of row %1 ").arg(w->recno()).repeated(i % 40 + 1));
                w->go(1 + (i * 7919) % w->recCount());
                w->put("name", QString("changed %1").arg(i));
                w->put("notes", QString("changed memo %1").arg(i).repeated(i % 30 + 1));
            }
        } else if (cmd == "packloop") {
            auto w = WorkArea::open(path, OpenMode::Exclusive);
            std::printf("ready\n");
            std::fflush(stdout);
            for (int i = 0;; ++i) {
                for (int k = 0; k < 20; ++k) {
                    w->appendBlank();
                    const int serial = 1000 + (i * 20 + k) % 900000;
                    w->put("serialno", serial);
                    w->put("name", QString("row %1").arg(serial));
                    w->put("notes", QString("memo of %1 ").arg(serial).repeated(k % 9 + 1));
                    if (k % 3 == 0) w->markDeleted();
                }
                w->pack();
            }
        } else {
            return 2;
        }
    } catch (const Error& e) {
        std::fprintf(stderr, "%s\n", e.message().toUtf8().constData());
        return 1;
    }
    return 0;
}
