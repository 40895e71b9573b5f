#pragma once
#include <QDate>
#include <QStringList>
#include "items/itemfixture.h"  // tests/items: the Sample collection open
#include "platform/core/money.h"

namespace hl::test {

// The Sample collection open, its six items replaced by rows the test adds.
struct ReportWorld : OpenSample {
    ReportWorld() {
        if (!ok) return;
        WorkArea& t = v();
        for (t.goTop(); !t.eof(); t.skip(1)) t.markDeleted();
        t.goTop();
    }
    struct Item {
        const char* id;
        const char* name;
        const char* category = "";
        const char* location = "";
        QDate acquired = {};
        double quantity = 1;
        qint64 costCents = 0;
        const char* pattern = "";
        const char* manuf = "";
        const char* scategory = "";
    };
    void add(const Item& i) {
        WorkArea& t = v();
        t.appendBlank();
        t.put("id", QString::fromUtf8(i.id));
        t.put("name", QString::fromUtf8(i.name));
        t.put("category", QString::fromUtf8(i.category));
        t.put("location", QString::fromUtf8(i.location));
        t.put("pattern", QString::fromUtf8(i.pattern));
        t.put("manuf", QString::fromUtf8(i.manuf));
        t.put("scategory", QString::fromUtf8(i.scategory));
        if (i.acquired.isValid()) t.put("acq_date", i.acquired);
        t.put("quantity", i.quantity);
        t.put("cost", Money::fromCents(i.costCents));
        t.put("sellprice", Money::fromCents(i.costCents * 2));
        t.put("value", Money::fromCents(i.costCents * 3));
        t.put("serialno", double(t.recno()));
    }
    // The IDs of the rows a walk of the item table shows now (under its filter, in its order).
    QStringList walk() {
        QStringList out;
        WorkArea& t = v();
        for (t.goTop(); !t.eof(); t.skip(1)) out << t.trimmed("id");
        return out;
    }
};

} // namespace hl::test
