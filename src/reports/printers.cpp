/*
 * Finds and changes the user's default printer through libcups and the user's options file.
 * `setName` writes the "Default" line that `userDefault` reads back, so the next `name()` finds
 * the new choice. Nothing is cached: each call asks CUPS again.
 */
#include "reports/printers.h"
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTextStream>
#include <cups/cups.h>

namespace hl::reports {

namespace {

// The name after "Default" in the user's options file, or empty.
QString userDefault() {
    // The first matching line wins, and options and instance are cut off: "Default Office/draft
    // media=A4" gives "Office". A file that cannot be opened counts as no choice.
    QFile f(CupsDefaultPrinter::userOptionsFile());
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(QLatin1String("Default "), Qt::CaseInsensitive))
            return line.mid(8).section(QLatin1Char(' '), 0, 0).section(QLatin1Char('/'), 0, 0);
    }
    return {};
}

} // namespace

QString CupsDefaultPrinter::userOptionsFile() {
    return QDir::homePath() + QStringLiteral("/.cups/lpoptions");
}

QStringList CupsDefaultPrinter::printers() {
    cups_dest_t* dests = nullptr;
    const int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    QStringList out;
    for (int i = 0; i < n; ++i)
        if (!dests[i].instance) out << QString::fromUtf8(dests[i].name);
    // The names were copied into `QString`s above, so the list can be freed here, with the same
    // count CUPS returned.
    cupsFreeDests(n, dests);
    return out;
}

QString CupsDefaultPrinter::name() {
    cups_dest_t* dests = nullptr;
    const int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    QString found;
    // The user's own choice where that printer is still installed, else the one CUPS
    // marks as default.
    const QString mine = userDefault();
    if (!mine.isEmpty() && cupsGetDest(mine.toUtf8().constData(), nullptr, n, dests)) found = mine;
    for (int i = 0; found.isEmpty() && i < n; ++i)
        if (dests[i].is_default) found = QString::fromUtf8(dests[i].name);
    cupsFreeDests(n, dests);
    return found;
}

bool CupsDefaultPrinter::setName(const QString& printer) {
    const QString wanted = printer.trimmed();
    // The name must match a listed queue exactly, including case. A line break is refused because
    // it would split the entry in the options file.
    if (wanted.isEmpty() || wanted.contains(QLatin1Char('\n')) || !printers().contains(wanted)) return false;
    // Keep the user's other lines (printer options) and put the new default first.
    QStringList lines;
    QFile old(userOptionsFile());
    if (old.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream in(&old);
        while (!in.atEnd()) {
            const QString line = in.readLine();
            if (!line.trimmed().startsWith(QLatin1String("Default "), Qt::CaseInsensitive)) lines << line;
        }
    }
    QDir().mkpath(QDir::homePath() + QStringLiteral("/.cups"));
    // `QSaveFile` replaces the old file only on `commit()`, so a failed write leaves the earlier
    // options in place.
    QSaveFile f(userOptionsFile());
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text)) return false;
    QTextStream out(&f);
    out << "Default " << wanted << "\n";
    for (const QString& l : lines) out << l << "\n";
    // Pushes the stream's buffered text into the file; without it, `commit()` could store an
    // incomplete file.
    out.flush();
    return f.commit();
}

} // namespace hl::reports
