#include "reports/install.h"
#include "items/feature.h"
#include "items/screenservices.h"
#include "reports/labeldialogs.h"
#include "reports/printers.h"
#include "reports/reportspage.h"

namespace hl {

namespace {

reports::DefaultPrinter& userPrinter() {
    static reports::CupsDefaultPrinter printer;
    return printer;
}

int pickStart(reports::StartPicker::Kind kind, QWidget* parent) {
    reports::StartPicker picker(kind, parent);
    return picker.exec() == QDialog::Accepted ? picker.position() : 0;
}

} // namespace

void labelselect(ScreenServices& services, QWidget* parent) {
    reports::LabelSelectDialog dialog(services, userPrinter(), parent);
    dialog.exec();
}

void installReports(FeatureHost& host) {
    host.addMainWindowExtension([&host](ItemScreen& screen) {
        ScreenServices& services = host.services;
        screen.installTopPage(QStringLiteral("pgReports"), new reports::ReportsPage(screen, services));
        // The item screen's print buttons, on its current item.
        screen.setTool(QStringLiteral("cmdPrintItem"), [&services, &screen] {
            reports::PrintOneDialog dialog(services, &screen);
            dialog.exec();
        });
        screen.setTool(QStringLiteral("cmdPrintLabels"), [&services, &screen] {
            reports::SelectLabelDialog dialog(services, pickStart, &screen);
            dialog.exec();
        });
        screen.setTool(QStringLiteral("cmdBarcodeLabels"), [&services, &screen] {
            reports::DymoSelectDialog dialog(services, userPrinter(), &screen);
            dialog.exec();
        });
    });
}

} // namespace hl
