/*
 * Gives the report tests a world with known contents: the Sample collection is opened, its items
 * and sales are marked deleted, and the tests then append their own rows through add() and sell().
 * Both methods leave the new row as the current record, so a test can go on to fill fields they do
 * not cover. Settings, lookup tables and other data of the Sample collection stay as they are.
 * Tests must check ok before they use it, since the constructor leaves everything untouched when
 * opening failed.
 */
#pragma once
#include <QDate>
#include <QStringList>
#include "items/itemfixture.h"  // tests/items: the Sample collection open
#include "platform/core/money.h"

namespace hl::test {

// The Sample collection open, its six items and its sale replaced by rows the test adds.
struct ReportWorld : OpenSample {
    ReportWorld() {
        if (!ok) return;
        WorkArea& t = v();
        for (WorkArea* table : {&t, &ws["disposed"]}) {
            // Going back to the top afterwards keeps the table from being left past its end.
            for (table->goTop(); !table->eof(); table->skip(1)) table->markDeleted();
            table->goTop();
        }
    }
    // The trailing members have defaults, so a test can stop its braces after the last value it
    // cares about.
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
        // An item given no date keeps the blank date of the appended row.
        if (i.acquired.isValid()) t.put("acq_date", i.acquired);
        t.put("quantity", i.quantity);
        t.put("cost", Money::fromCents(i.costCents));
        // The three amounts differ on purpose: a cost of 10.00 gives a selling price of 20.00 and
        // a value of 30.00, so a report that takes the wrong field shows it.
        t.put("sellprice", Money::fromCents(i.costCents * 2));
        t.put("value", Money::fromCents(i.costCents * 3));
        t.put("serialno", double(t.recno()));
    }
    // The price is for one piece, while tax and shipping are for the whole sale.
    struct Sale {
        const char* id;
        const char* name;
        QDate sold;
        const char* customer;
        const char* buyer;
        const char* seller;
        const char* code;
        int qty;
        qint64 eachCents;
        qint64 taxCents = 0;
        qint64 shipCents = 0;
        const char* category = "";
    };
    // A recorded sale (a row of the sold-items table).
    void sell(const Sale& s) {
        WorkArea& d = ws["disposed"];
        d.appendBlank();
        d.put("id", QString::fromUtf8(s.id));
        d.put("name", QString::fromUtf8(s.name));
        d.put("category", QString::fromUtf8(s.category));
        d.put("dispdate", s.sold);
        d.put("soldid", QString::fromUtf8(s.customer));
        d.put("soldname", QString::fromUtf8(s.buyer));
        d.put("wheredisp", QString::fromUtf8(s.seller));
        d.put("salecode", QString::fromUtf8(s.code));
        d.put("qty_sold", double(s.qty));
        d.put("soldfor", Money::fromCents(s.eachCents));
        d.put("tax_collec", Money::fromCents(s.taxCents));
        d.put("shipping", Money::fromCents(s.shipCents));
        // Half the price of one piece, in whole cents: 27.50 gives 13.75, and an odd cent is
        // dropped.
        d.put("cost", Money::fromCents(s.eachCents / 2));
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
