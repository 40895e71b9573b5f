/*
 * Runs poppler's command line tools on a written PDF and turns what they produce into text, page
 * counts, sizes, word boxes and images. The text readers go through runTool and parse its output;
 * findWords then filters a list such as pdfWords returns. Nothing is kept between calls.
 */
#include "pdfcheck.h"
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocumentFragment>

namespace hl::test {

// A tool that cannot start or prints nothing gives an empty string; pdfPages then returns -1 and
// pdfPageSize an empty size.
static QString runTool(const QString& tool, const QStringList& args) {
    QProcess p;
    p.start(tool, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString pdfText(const QString& pdf, int page) {
    QStringList args{"-layout"};
    if (page > 0) args << "-f" << QString::number(page) << "-l" << QString::number(page);
    args << pdf << "-";
    return runTool("pdftotext", args);
}

int pdfPages(const QString& pdf) {
    const QString info = runTool("pdfinfo", {pdf});
    const auto m = QRegularExpression("Pages:\\s+(\\d+)").match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QSizeF pdfPageSize(const QString& pdf, int page) {
    const QString info = runTool("pdfinfo", {"-f", QString::number(page), "-l", QString::number(page), pdf});
    // Asked for a page range, pdfinfo puts the page number into the size line, hence the digits in
    // the pattern.
    const auto m = QRegularExpression("Page\\s+\\d+\\s+size:\\s+([\\d.]+) x ([\\d.]+) pts").match(info);
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

QList<PdfWord> pdfWords(const QString& pdf) {
    const QString html = runTool("pdftotext", {"-bbox", pdf, "-"});
    QList<PdfWord> out;
    int page = 0;
    static const QRegularExpression tag(
        "<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>");
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        // A page tag comes before its words, so counting the tags gives each word its page, from
        // 1.
        if (m.captured(0).startsWith("<page")) { ++page; continue; }
        PdfWord w;
        w.page = page;
        w.box = QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                       QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()));
        // The tool writes characters such as the ampersand as HTML entities; this turns them back.
        w.text = QTextDocumentFragment::fromHtml(m.captured(5)).toPlainText();
        out << w;
    }
    return out;
}

QList<PdfWord> findWords(const QList<PdfWord>& words, const QString& text) {
    QList<PdfWord> out;
    for (const auto& w : words)
        if (w.text == text) out << w;
    return out;
}

QImage pdfPageImage(const QString& pdf, int page, int dpi) {
    QTemporaryDir dir;
    const QString base = dir.path() + "/p";
    QProcess p;
    // -singlefile makes the name exactly p.png, with no page number added. The image is loaded
    // before dir removes the folder on return.
    p.start("pdftoppm", {"-gray", "-png", "-r", QString::number(dpi), "-f", QString::number(page), "-l",
                         QString::number(page), "-singlefile", pdf, base});
    p.waitForFinished(60000);
    return QImage(base + ".png").convertToFormat(QImage::Format_Grayscale8);
}

} // namespace hl::test
