#pragma once
#include <QColor>
#include <QDate>
#include <QString>
#include <QStringList>
#include "platform/core/money.h"

namespace hl {

// The sale being entered on the sell tab: created by Start Sale, consumed when the sale
// is recorded.
struct SaleEntry {
    QString custid, company, name, address, address2, city, state, zip;
    Money shipping;
    QString shiptype, tracking, taxcode;
    Money taxcollected;
    QDate saledate;      // kept from sale to sale while "Lock Date" is set
    bool lockdate = false;
};

// The program-wide values, one object passed to whoever needs them (no globals). Named as
// the program has always named them, without the leading underscore.
struct State {
    // Folders. Both end in a separator.
    QString programdir;   // the executable's folder: templates, layouts, help, network.dbf
    QString datafolder;   // the root of all stored data
    QString datatop;      // the Documents folder the data folder lies in (empty when network.dbf names it)
    // The current and the former data folder and their parents, for the data-folder move.
    QString newdatafolder, newdatatop, olddatafolder, olddatatop;

    QString global = QStringLiteral("Sample");  // the open collection's name (also its folder)
    bool multi = false;                          // company.multi: multi-user mode
    QString ownername;                           // owner's first and last name
    QString autocomptablename;                   // the autocomplete table

    // Focus colours.
    QColor bcget = QColor(163, 230, 243);
    QColor bclost = QColor(255, 255, 255);

    // Collection settings values, set from the open collection's config row.
    QString sort_items, sort_ditem;
    QString img_lab;
    bool hide = false, prim = false, pri = false, salestaxp = false;
    QString cur, color, collection;

    // Field caption values, set from the collection's label row.
    QString cat = QStringLiteral("Category"), mfg = QStringLiteral("Manufacturer"),
            pat = QStringLiteral("Pattern"), sub = QStringLiteral("SubCategory"),
            acq = QStringLiteral("Acquisition Date"), loc = QStringLiteral("Location");

    // Trimmed picture paths of the current item (p[0] is _p1) and of the current sold row.
    QStringList p = QStringList(8, QString());
    QStringList dp = QStringList(8, QString());

    // Search hand-off: the serial number chosen in a search dialog; -1 when nothing was chosen.
    qint64 sn = -1;

    SaleEntry sale;

    // The open collection's folder (ends in a separator), found ignoring case; empty when
    // `global` is no plain collection name or no such folder lies in the data folder.
    QString collectionFolder() const;
    QString sharedFolder() const { return datafolder + QStringLiteral("sharedfiles/"); }
    QString templateFolder() const { return datafolder + QStringLiteral("default/"); }
    // The caption of the application window.
    QString caption() const {
        return QStringLiteral("Welcome ") + ownername +
               QStringLiteral(" to Heirloft for Vintari-The current active collection is ") + global;
    }
};

// A collection name that may become a path: 1 to 30 letters, nothing else (the rule of
// the create dialog). Names from tables, transfer sets or old installations that break
// it are treated as missing collections.
bool isCollectionName(const QString& name);

// The folder of collection `name` directly inside `datafolder`, found ignoring case
// (an exact match first, then the lower-case name, then any other spelling); ends in a
// separator. Empty when the name is refused or no such folder exists.
QString findCollectionFolder(const QString& datafolder, const QString& name);

} // namespace hl
