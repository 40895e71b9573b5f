/*
 * Sorts stock rows into age bands and hands the counts and costs to a report. ageStock fills the
 * bands in one pass, asking bandOf for each row's place, and addTo then publishes them with their
 * totals.
 */
#include "reports/aging.h"
#include "platform/table/workarea.h"

namespace hl::reports {

int AgingBands::bandOf(const QDate& acquired, const QDate& today) {
    if (!acquired.isValid()) return kBands - 1;
    const qint64 age = acquired.daysTo(today);
    // Catches negative ages too, which could otherwise give a negative index.
    if (age <= 30) return 0;
    if (age > 360) return kBands - 1;
    // Taking off a day keeps the upper limit inside its band: 60 gives 59 / 30 = 1, 61 gives 2,
    // and 360 gives 11.
    return int((age - 1) / 30);
}

void AgingBands::addTo(report::ReportVars& v) const {
    int total = 0;
    Money sum;
    for (int i = 0; i < kBands; ++i) {
        const QString name = i == kBands - 1 ? QStringLiteral("o360") : QString::number(30 * (i + 1));
        v.set(name, Value(qint64(count[i])));
        v.set(name + QStringLiteral("cost"), Value(cost[i]));
        total += count[i];
        sum += cost[i];
    }
    v.set(QStringLiteral("agingcount"), Value(qint64(total)));
    v.set(QStringLiteral("agingcost"), Value(sum));
}

AgingBands ageStock(WorkArea& vaultix, const QDate& today) {
    AgingBands bands;
    const int qty = vaultix.fieldIndex(QStringLiteral("quantity"));
    const int acq = vaultix.fieldIndex(QStringLiteral("acq_date"));
    const int cost = vaultix.fieldIndex(QStringLiteral("cost"));
    for (vaultix.goTop(); !vaultix.eof(); vaultix.skip(1)) {
        const qint64 n = vaultix.value(qty).toInt();
        if (vaultix.value(qty).toDouble() <= 0) continue;
        const int band = AgingBands::bandOf(vaultix.value(acq).toDate(), today);
        // A row counts once whatever its quantity: 3 pieces at 10.00 add 1 here and 30.00 to the
        // cost.
        ++bands.count[band];
        bands.cost[band] += vaultix.value(cost).toMoney() * n;
    }
    vaultix.goTop();
    return bands;
}

} // namespace hl::reports
