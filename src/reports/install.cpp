#include "reports/install.h"
#include "items/feature.h"
#include "reports/reportspage.h"

namespace hl {

void installReports(FeatureHost& host) {
    host.addMainWindowExtension([&host](ItemScreen& screen) {
        screen.installTopPage(QStringLiteral("pgReports"), new reports::ReportsPage(screen, host.services));
    });
}

} // namespace hl
