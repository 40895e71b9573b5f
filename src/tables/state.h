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

// The collection's settings values, set from the open collection's config row.
struct CollectionSettings {
    QString itemSortNote, soldSortNote;  // "Sort order is ..." notes of the item and sold-item lists
    QString labelPicture;                // config.labelimg
    bool hideCost = false, printMemo = false, printPrice = false, salestaxp = false;
    QString currencyAlign, color, collection;
};

// The user's captions of the item fields, set from the collection's label row.
struct FieldCaptions {
    QString category = QStringLiteral("Category"), manufacturer = QStringLiteral("Manufacturer"),
            pattern = QStringLiteral("Pattern"), subcategory = QStringLiteral("SubCategory"),
            acquisitionDate = QStringLiteral("Acquisition Date"), location = QStringLiteral("Location");
};

// The program-wide values, one object passed to whoever needs them (no globals): the
// folders, the open collection, the focus colours, the collection's settings and captions,
// the current item's pictures and the sale being entered.
struct State {
    // Folders. Both end in a separator.
    QString programdir;   // the executable's folder: templates, layouts, help, network.dbf
    QString datafolder;   // the root of all stored data
    QString datatop;      // the Documents folder the data folder lies in (empty when network.dbf names it)
    // The current and the former data folder and their parents, for the data-folder move.
    QString newdatafolder, newdatatop, olddatafolder, olddatatop;

    // The open collection.
    QString global = QStringLiteral("Sample");  // the open collection's name (also its folder)
    bool multi = false;                          // company.multi: multi-user mode
    QString ownername;                           // owner's first and last name
    QString autocomptablename;                   // the autocomplete table

    // Focus colours.
    QColor bcget = QColor(163, 230, 243);
    QColor bclost = QColor(255, 255, 255);

    CollectionSettings settings;
    FieldCaptions captions;

    // Trimmed picture paths of the current item (image1 first) and of the current sold row.
    QStringList itemPictures = QStringList(8, QString());
    QStringList soldPictures = QStringList(8, QString());

    SaleEntry sale;

    // `_pictloc`: the collection's picture folder as the transfer-set screen took it when
    // it loaded; the root that imagepathsfixformultiplefolders relinks to.
    QString pictloc;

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
