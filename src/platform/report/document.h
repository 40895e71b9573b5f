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
#include <memory>

class QPagedPaintDevice;
class QPainter;
class QPdfWriter;

namespace hl::report {

// What a page shows, laid out in points from the page's top left corner. A run for the
// preview or a printer lays out every page first (so "Page 3 of 12" knows its total), then
// paints them; a run to a PDF file writes each page as it is laid out (PdfPageWriter).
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
    QString title;               // the report's own title: the print job's and the preview's title
    QSizeF pageSize;             // points
    QPageLayout pageLayout;
    bool labelStock = false;     // label stock: printed and saved on pages of exactly pageLayout
    QList<QFont> fonts;
    QList<Page> pages;

    int pageCount() const { return int(pages.size()); }
    int fontIndex(const QFont& f);

    // Paints every page onto a printer or PDF writer whose page layout has been set to
    // pageLayout with full-page painting; false when painting could not start.
    bool paint(QPagedPaintDevice* device) const;
    void paintPage(QPainter& p, int page, double scale) const { paintOps(p, pages[page], scale); }
    // Paints one page's ops with the document's fonts.
    void paintOps(QPainter& p, const Page& page, double scale) const;
    // Writes the document as a PDF file. Throws hl::Error naming the file when it cannot.
    void writePdf(const QString& path) const;
    // All the page texts in painting order (for checks).
    QStringList texts(int page) const;
};

// Writes a PDF file a page at a time, each page as soon as it is laid out: no page is kept
// once written, so the memory of a long report stays that of one page. The file is written
// beside its name and takes it only at finish(); a writer given up (an error, no finish)
// leaves no file.
class PdfPageWriter {
public:
    explicit PdfPageWriter(const QString& path);
    ~PdfPageWriter();
    PdfPageWriter(const PdfPageWriter&) = delete;
    PdfPageWriter& operator=(const PdfPageWriter&) = delete;

    // Paints `page` with the fonts of `doc` (whose title and page layout the first page
    // sets for the whole file) as the next page of the file.
    void add(const Document& doc, const Page& page);
    int pagesWritten() const { return m_pages; }
    // The file complete under its name. Throws hl::Error naming the file when it cannot be
    // written (nothing is left then).
    void finish(const Document& doc);

private:
    bool start(const Document& doc);
    void giveUp();
    QString m_path, m_part;
    std::unique_ptr<QPdfWriter> m_writer;
    std::unique_ptr<QPainter> m_painter;
    double m_scale = 1;
    int m_pages = 0;
    bool m_failed = false;
};

} // namespace hl::report
