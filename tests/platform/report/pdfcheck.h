#pragma once
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

namespace hl::test {

// Reading a written PDF back with poppler's tools, as a user's viewer would show it.
struct PdfWord {
    int page = 0;        // 1-based
    QRectF box;          // points from the page's top left
    QString text;
};

// `pdftotext -layout` of one page (or all pages at 0).
QString pdfText(const QString& pdf, int page = 0);
int pdfPages(const QString& pdf);
// Page size in points of page 1 ("pdfinfo").
QSizeF pdfPageSize(const QString& pdf, int page = 1);
// Every word with its box (`pdftotext -bbox`).
QList<PdfWord> pdfWords(const QString& pdf);
// The words on one page whose text is `text`.
QList<PdfWord> findWords(const QList<PdfWord>& words, const QString& text);
// One page rasterised at `dpi` (pdftoppm), as a greyscale image.
QImage pdfPageImage(const QString& pdf, int page, int dpi);

} // namespace hl::test
