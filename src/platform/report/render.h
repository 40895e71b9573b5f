#pragma once
#include <QDateTime>
#include <QPointF>
#include <QString>
#include <functional>
#include "platform/report/document.h"
#include "platform/report/expr.h"
#include "platform/report/layout.h"
#include "platform/table/cursor.h"

namespace hl::report {

struct RenderOptions {
    bool summaryOnly = false;    // detail bands left out; group bands, sums and totals kept
    QDateTime printDate;         // the print date items show; invalid for now
    QPointF labelOffset;         // points, added to every label position of a label sheet
    QString pictureFolder;       // where a relative picture path is looked up
    // When set, each page goes here as soon as it is laid out, its page numbers filled in
    // ("{pages}" from pageTotal), and the document returned keeps no pages.
    std::function<void(const Document& doc, const Page& page)> pageDone;
    int pageTotal = 0;
};

// Whether any page of the layout shows the number of pages ("{pages}"): a run that writes
// its pages as they are laid out must count them first.
bool showsPageTotal(const Layout& layout);

// Lays out every page of a layout run over the rows, from the first row to the end (the
// rows are left at their end). Throws hl::Error when the layout names what the rows and
// values lack, or an amount overflows.
Document renderLayout(const Layout& layout, Cursor& rows, const ReportVars& vars, const RenderOptions& options = {});

} // namespace hl::report
