// Writes receipts in the Sample collection of a data folder in multi-user mode, one line
// each selling one of the item of the given serial number, and prints each receipt's
// number: the receipt test runs two of these at once.
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <cstdio>
#include "platform/table/workspace.h"
#include "platform/ui/scriptedui.h"
#include "sales/receiptbook.h"
#include "tables/collection.h"
#include "tables/state.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 4) return 2;
    hl::State st;
    st.datafolder = QDir::fromNativeSeparators(QString::fromLocal8Bit(argv[1]));
    if (!st.datafolder.endsWith('/')) st.datafolder += '/';
    st.multi = true;
    const int count = atoi(argv[2]);
    const qint64 serial = atoll(argv[3]);
    hl::Workspace ws;
    hl::ScriptedUi ui;
    try {
        hl::usemulti(ws, st, ui);
        hl::sales::ReceiptBook book(ws, st, ui);
        book.open();
        hl::WorkArea& items = ws["vaultix"];
        const QList<qint64> hit = items.query([serial](const hl::WorkArea& t) { return t.value("serialno").toInt() == serial; });
        if (hit.isEmpty()) return 3;
        for (int i = 0; i < count; ++i) {
            const auto n = book.newReceipt(QDate::currentDate());
            if (!n) {
                std::printf("refused\n");
                continue;
            }
            hl::sales::LineEntry e;
            e.quantity = 1;
            e.priceEach = hl::Money::fromUnits(10);
            if (!book.addLine(e, hit.first())) std::printf("stock refused\n");
            std::printf("%lld\n", static_cast<long long>(*n));
        }
        book.close();
    } catch (const hl::Error& e) {
        std::fprintf(stderr, "%s\n", e.message().toLocal8Bit().constData());
        return 1;
    }
    std::fflush(stdout);
    return 0;
}
