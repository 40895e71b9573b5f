#pragma once
#include <QDate>
#include <QString>

namespace hl {

// The criteria shared by the three pages of the main window's reports tab (item reports,
// sale reports, item labels), so a choice made on one page shows on the others. Every
// load of the main window starts them again at these defaults (`setupreporttab`).
struct ReportCriteria {
    QString rcat, rscat, rpat, rman, rloc;       // chosen lookup values
    bool allcat = true, allscat = true, allpat = true, allman = true, allloc = true;
    bool alldate = true;                          // every acquisition date (item reports and labels)
    QDate bacqdate, eacqdate;
    bool alldat = true;                           // every sale date (sale reports)
    QDate bsdate, esdate;
    bool allcus = true, allsalc = true, allsellers = true;
    bool allqty = true;                           // items with zero or less quantity included
    QString ord = QStringLiteral("Item ID");
    bool newpage = false;
    QString repformat = QStringLiteral("Item Detail Report");
    QString repformat_s = QStringLiteral("Sales Report Detail");
    QString labformat = QStringLiteral("Avery 5160");
    QString dealerid;
    // Kept by the sale reports page.
    QString rcus, scode, rsel;
};

} // namespace hl
