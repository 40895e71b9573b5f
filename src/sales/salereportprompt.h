#pragma once
#include <QString>
#include <functional>

namespace hl {
class Cursor;
class Workspace;
class Ui;
}

namespace hl::sales {

// Runs the layout `salereport` on the one sold row in `salerep`, in preview with the printer
// dialog; `salerepimage` is the picture the layout shows (the row's first picture, or
// "noimage.bmp"). Tests put a recorder in its place.
using SaleReportRun = std::function<void(Cursor& salerep, const QString& salerepimage)>;

// The prompt after a recorded sale, captioned "Print Sale Report": "Yes" prints the sale
// report of the current row of `disposed` and turns the prompt into the reprint question,
// where "Reprint" prints the same row again, any number of times; "No" (or Esc) on either
// question closes it.
class SaleReportPrompt {
public:
    SaleReportPrompt(Workspace& ws, Ui& ui, SaleReportRun run) : m_ws(ws), m_ui(ui), m_run(std::move(run)) {}

    void run();

    static QString title() { return QStringLiteral("Print Sale Report"); }
    // The picture of the sold row: its trimmed first picture path, or "noimage.bmp".
    static QString pictureOf(const QString& image1);

private:
    void print(qint64 rdisp);
    Workspace& m_ws;
    Ui& m_ui;
    SaleReportRun m_run;
};

} // namespace hl::sales
