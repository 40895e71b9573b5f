// Adds items to the Sample collection of a data folder in multi-user mode and prints
// "serial online" for each: the test runs two of these at once.
#include <QCoreApplication>
#include <QDir>
#include <cstdio>
#include "items/itemrecords.h"
#include "platform/ui/scriptedui.h"
#include "tables/collection.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 3) return 2;
    hl::State st;
    st.datafolder = QDir::fromNativeSeparators(QString::fromLocal8Bit(argv[1]));
    if (!st.datafolder.endsWith('/')) st.datafolder += '/';
    st.multi = true;
    const int count = atoi(argv[2]);
    hl::Workspace ws;
    hl::ScriptedUi ui;
    try {
        hl::usemulti(ws, st, ui);
        hl::ItemRecords records(ws, st, ui);
        for (int i = 0; i < count; ++i) {
            if (!records.addNew()) {
                std::printf("refused\n");
                continue;
            }
            hl::WorkArea& v = records.items();
            std::printf("%lld %lld\n", static_cast<long long>(v.value("serialno").toInt()),
                        static_cast<long long>(v.value("onlineid").toInt()));
            records.save();
        }
    } catch (const hl::Error& e) {
        std::fprintf(stderr, "%s\n", e.message().toLocal8Bit().constData());
        return 1;
    }
    std::fflush(stdout);
    return 0;
}
