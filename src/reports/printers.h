#pragma once
#include <QString>
#include <QStringList>

namespace hl::reports {

// The user's default printer: the one label printing goes to and the dialogs show under
// "Current Printer:". The program keeps it in CUPS, this machine's printing system; tests
// put in their own.
class DefaultPrinter {
public:
    virtual ~DefaultPrinter() = default;
    // The default printer's name, empty when there is none (`cprinter`).
    virtual QString name() = 0;
    // Makes an installed printer the user's own default, kept after the program ends; an
    // empty or unknown name changes nothing (false).
    virtual bool setName(const QString& printer) = 0;
};

// Through libcups: the printers CUPS knows, the user's default read as libcups reads it,
// and a new default written to the user's own options file (~/.cups/lpoptions), never to
// the system-wide one.
class CupsDefaultPrinter : public DefaultPrinter {
public:
    QString name() override;
    bool setName(const QString& printer) override;
    // The queues CUPS lists.
    static QStringList printers();
    // The user's options file.
    static QString userOptionsFile();
};

} // namespace hl::reports
