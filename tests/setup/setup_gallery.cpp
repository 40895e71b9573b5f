// Not a test: the setup forms on a Sample collection, for looking at them under Xvfb
// (import -window root). `--form=setup_preferences` (default), `company` or `label1`;
// `--tab=N` opens the setup dialog on tab N.
#include <QApplication>
#include <QTabWidget>
#include "../items/itemfixture.h"
#include "platform/ui/qtui.h"
#include "setup/setupdialogs.h"
#include "setup/setuppages.h"
#include "support/fakeservices.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QString form = QStringLiteral("setup_preferences");
    int tab = 0;
    for (const QString& a : QApplication::arguments().mid(1)) {
        if (a.startsWith("--form=")) form = a.mid(7);
        if (a.startsWith("--tab=")) tab = a.mid(6).toInt();
    }
    hl::test::OpenSample sample;
    if (!sample.ok) return 1;
    hl::QtUi ui;
    hl::test::FakeScreenServices services(sample.ws, sample.st, ui);
    if (form == QLatin1String("company")) {
        hl::CompanyScreen screen(services, {});
        return screen.exec();
    }
    if (form == QLatin1String("label1")) {
        hl::ChangeLabelsDialog dlg(services, {});
        return dlg.exec();
    }
    hl::SetupDialog dlg(services);
    dlg.pages()->frame()->setCurrentIndex(tab);
    return dlg.exec();
}
