// Packs and reindexes the sold-items table of a folder over and over, until it is
// killed: the reindex test kills it at random moments.
#include <QCoreApplication>
#include "upkeep/reindex.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const hl::upkeep::ReindexStep step{QStringLiteral("disposed"), false, {}, true, true};
    for (;;) hl::upkeep::reindexTable(folder, step);
}
