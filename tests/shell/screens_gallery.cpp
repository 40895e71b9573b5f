// Shows one of the shell's screens with sample contents, for looking at it by eye
// (screenshots under Xvfb): screens_gallery error|log|about|cal <picture folder>, or help <help folder>
#include <QApplication>
#include <QTimer>
#include "platform/desktop/help.h"
#include "platform/ui/scriptedui.h"
#include "shell/about.h"
#include "shell/calendar.h"
#include "shell/errorhandler.h"
#include "shell/makerinfo.h"
#include "fakes.h"

using namespace hl;

// Without arguments the error dialog is shown; a word that matches none of the tests below, cal
// among them, falls through to the date picker. For the dialogs, what exec returns becomes the
// exit code.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString which = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("error");
    const QString pictures = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    const QDateTime now = QDateTime::currentDateTime();
    const ErrorRow row = makeErrorRow({1429, "Record is out of range.", "heirloft.cmdNext", "skip in vaultix"}, now);
    ScriptedUi ui;
    test::MemoryErrorLog log;
    test::RecordingMail mail;
    UnexpectedErrorHandler handler(log, ui, {});
    if (which == QLatin1String("error")) {
        ErrorDialog d(row, pictures + "/close.png");
        return d.exec();
    }
    if (which == QLatin1String("log")) {
        log.written = {row, makeErrorRow({12, "Variable is not found.", "sold.cmdPrint", "print disposed"}, now.addDays(-2))};
        log.written[1].what = QStringLiteral("printing the sold items");
        // The rows were assigned without append, so their marks are set here too: rows() reads
        // deleted at the index of each row and needs both lists equally long.
        log.deleted = {false, false};
        ErrorLogViewer v(log, mail, ui, handler, {"Ann", "Smith", "Smith Antiques"}, MakerInfo::defaults().supportMail,
                         pictures);
        return v.exec();
    }
    if (which == QLatin1String("about")) {
        AboutBox b(AboutTexts::make(MakerInfo::defaults(), "Ann", "Smith", "Smith Antiques", true), pictures + "/close.png");
        return b.exec();
    }
    if (which == QLatin1String("help")) {
        // The second argument is the help folder here, not a picture folder. No exec of a dialog
        // runs in this branch, so the application's own event loop is started.
        Help help(pictures);
        help.open(4700);
        return app.exec();
    }
    DatePicker p(QDate(2024, 3, 15));
    return p.exec();
}
