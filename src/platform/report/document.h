#pragma once
#include <QColor>
#include <QFont>
#include <QImage>
#include <QLineF>
#include <QList>
#include <QPageLayout>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPagedPaintDevice;
class QPainter;

namespace hl::report {

// What a page shows, laid out in points from the page's top left corner. A run lays out
// every page first (so "Page 3 of 12" knows its total), then paints the pages onto a
// PDF file, the preview or a printer.
struct Op {
    enum Kind { Text, Line, Rect, Image } kind = Text;
    QRectF rect;                 // Text, Rect, Image
    QLineF line;                 // Line
    QString text;
    int font = 0;                // index into Document::fonts
    int flags = Qt::AlignLeft;   // Text: alignment in its rect
    QColor color = Qt::black;    // Text colour, Line and Rect border
    QColor fill;                 // Rect: invalid for none
    double width = 0;            // Line and Rect border width; 0 draws no border
    QString imagePath;           // Image: read when the page is painted, fitted to rect
    bool pageFields = false;     // Text: holds {page} or {pages}, filled in once all pages are laid out
};

struct Page {
    QList<Op> ops;
};

class Document {
public:
    QString title;               // the layout's caption, else its name: the print job's and the preview's title
    QSizeF pageSize;             // points
    QPageLayout pageLayout;
    QList<QFont> fonts;
    QList<Page> pages;

    int pageCount() const { return int(pages.size()); }
    int fontIndex(const QFont& f);

    // Paints every page onto a printer or PDF writer whose page layout has been set to
    // pageLayout with full-page painting; false when painting could not start.
    bool paint(QPagedPaintDevice* device) const;
    void paintPage(QPainter& p, int page, double scale) const;
    // Writes the document as a PDF file. Throws hl::Error naming the file when it cannot.
    void writePdf(const QString& path) const;
    // All the page texts in painting order (for checks).
    QStringList texts(int page) const;
};

} // namespace hl::report
